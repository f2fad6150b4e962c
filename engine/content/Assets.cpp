#include "engine/content/Assets.h"

#include <algorithm>
#include <deque>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/reflect/Codec.h"

namespace engine {

namespace {
struct Db {
    std::string root = RUBBLE_CONTENT_DIR;
    // Keyed by path; std::map so nothing depends on hash order.
    std::map<std::string, std::unique_ptr<nlohmann::json>> files;
    std::map<std::string, std::unique_ptr<DataAsset>> assets;
    std::vector<DataAsset*> loadOrder;
    std::map<std::string, std::unique_ptr<Template>> templates;
    // Paths whose asset or template failed to load: reported once, not at every use.
    std::set<std::string> failedAssets, failedTemplates;
    int ioErrors = 0;
};
Db& D() {
    static Db db;
    return db;
}

// Data assets may refer to other assets and templates, never to scene objects.
// Bad references are reported where they are written (the field's codec checks types).
class AssetReadContext : public ReadContext {
public:
    SceneObject* ResolveObject(const std::string&) override { return nullptr; }
    Object* LoadAsset(const std::string& path, const TypeInfo*) override {
        DataAsset* a = Assets::LoadAsset(path);
        if (!a) Error("no usable data asset at \"" + path + "\"");
        return a;
    }
    const Template* LoadTemplate(const std::string& path) override {
        const Template* t = Assets::LoadTemplate(path);
        if (!t) Error("no template at \"" + path + "\"");
        return t;
    }
};

constexpr size_t MAX_CONTENT_FILE = 64u << 20;
}  // namespace

namespace {
// Null (logged, counted) when the text is not valid JSON.
std::unique_ptr<nlohmann::json> ParseText(const std::string& text, const std::string& file) {
    auto doc = std::make_unique<nlohmann::json>(nlohmann::json::parse(text, nullptr, false, true));
    if (!doc->is_discarded()) return doc;
    // Parse again with exceptions only to get the position of the fault.
    std::string detail = "not valid JSON";
    try {
        nlohmann::json again = nlohmann::json::parse(text, nullptr, true, true);
        (void)again;
    } catch (const nlohmann::json::exception& e) {
        // Not only parse_error: a number too large for a double throws out_of_range.
        detail = e.what();
    }
    Log::Error(file, ": ", detail);
    D().ioErrors++;
    return nullptr;
}
}  // namespace

void Assets::SetContentRoot(std::string dir) {
    D().root = std::move(dir);
}
const std::string& Assets::ContentRoot() {
    return D().root;
}

std::string Assets::FileOf(const std::string& contentPath) {
    if (contentPath.empty() || contentPath[0] == '/' || contentPath.find('\\') != std::string::npos)
        return {};
    std::stringstream ss(contentPath);
    std::string part;
    while (std::getline(ss, part, '/'))
        if (part == ".." || part == ".") return {};
    std::string file = D().root + "/" + contentPath;
    if (file.size() < 5 || file.compare(file.size() - 5, 5, ".json") != 0) file += ".json";
    return file;
}

const nlohmann::json* Assets::ReadJson(const std::string& contentPath) {
    Db& db = D();
    auto it = db.files.find(contentPath);
    if (it != db.files.end()) return it->second.get();  // null: failed before, already reported
    // Failures are remembered as null entries so each is reported once.
    db.files[contentPath] = nullptr;
    std::string file = FileOf(contentPath);
    if (file.empty()) {
        Log::Error("Content path \"", contentPath, "\" is not a path inside the content folder");
        db.ioErrors++;
        return nullptr;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Error(file, ": cannot open (content path \"", contentPath, "\")");
        db.ioErrors++;
        return nullptr;
    }
    in.seekg(0, std::ios::end);
    auto size = static_cast<size_t>(in.tellg());
    in.seekg(0);
    if (size > MAX_CONTENT_FILE) {
        Log::Error(file, ": larger than ", MAX_CONTENT_FILE >> 20, " MiB, refused");
        db.ioErrors++;
        return nullptr;
    }
    std::string text(size, '\0');
    in.read(text.data(), static_cast<std::streamsize>(size));
    auto doc = ParseText(text, file);
    auto* out = doc.get();
    db.files[contentPath] = std::move(doc);
    return out;
}

const nlohmann::json* Assets::AddJsonText(const std::string& contentPath, const std::string& text) {
    Forget(contentPath);
    auto doc = ParseText(text, FileOf(contentPath).empty() ? contentPath : FileOf(contentPath));
    auto* out = doc.get();
    D().files[contentPath] = std::move(doc);
    return out;
}

void Assets::Forget(const std::string& contentPath) {
    Db& db = D();
    db.files.erase(contentPath);
    db.templates.erase(contentPath);
    db.failedAssets.erase(contentPath);
    db.failedTemplates.erase(contentPath);
    auto it = db.assets.find(contentPath);
    if (it == db.assets.end()) return;
    db.loadOrder.erase(std::remove(db.loadOrder.begin(), db.loadOrder.end(), it->second.get()),
                       db.loadOrder.end());
    db.assets.erase(it);
}

DataAsset* Assets::LoadAsset(const std::string& contentPath, const TypeInfo* expected) {
    Db& db = D();
    auto it = db.assets.find(contentPath);
    DataAsset* asset = nullptr;
    if (it != db.assets.end()) {
        asset = it->second.get();
    } else {
        if (db.failedAssets.count(contentPath)) return nullptr;
        db.failedAssets.insert(contentPath);  // until it has loaded
        const nlohmann::json* doc = ReadJson(contentPath);
        if (!doc) return nullptr;
        std::string file = FileOf(contentPath);
        AssetReadContext ctx;
        ctx.SetFile(file);
        if (!doc->is_object() || !doc->contains("type") || !(*doc)["type"].is_string()) {
            ctx.Error("expected a data asset {\"type\": \"...\", ...}");
            return nullptr;
        }
        std::string typeName = (*doc)["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::Find(typeName);
        if (!type || !type->factory) {
            PathScope s(ctx, "type");
            ctx.Error("unknown data asset type \"" + typeName + "\"");
            return nullptr;
        }
        std::unique_ptr<Object> made = type->factory();
        auto* raw = dynamic_cast<DataAsset*>(made.get());
        if (!raw) {
            PathScope s(ctx, "type");
            ctx.Error("\"" + typeName + "\" is not a data asset type");
            return nullptr;
        }
        made.release();
        db.failedAssets.erase(contentPath);
        raw->SetAssetPath(contentPath);
        // Cached before its fields are read, so assets that refer to each other resolve.
        db.assets[contentPath] = std::unique_ptr<DataAsset>(raw);
        db.loadOrder.push_back(raw);
        for (auto f = doc->begin(); f != doc->end(); ++f) {
            if (f.key() == "type") continue;
            PathScope s(ctx, f.key());
            const FieldInfo* field = type->FindField(f.key());
            if (!field) {
                ctx.Error(typeName + " has no field \"" + f.key() + "\"");
                continue;
            }
            field->read(type->Self(raw), f.value(), ctx);
        }
        raw->OnLoaded();
        asset = raw;
    }
    if (expected) {
        const TypeInfo* actual = TypeRegistry::Of(*asset);
        if (!actual || !actual->IsA(expected)) {
            Log::Error(FileOf(contentPath), ": is a ", actual ? actual->name : std::string("?"),
                       ", expected a ", expected->name);
            db.ioErrors++;
            return nullptr;
        }
    }
    return asset;
}

const Template* Assets::LoadTemplate(const std::string& contentPath) {
    Db& db = D();
    auto it = db.templates.find(contentPath);
    if (it != db.templates.end()) return it->second.get();
    if (db.failedTemplates.count(contentPath)) return nullptr;
    const nlohmann::json* doc = ReadJson(contentPath);
    if (!doc) return nullptr;
    if (!doc->is_object()) {
        Log::Error(FileOf(contentPath),
                   ": /: expected an object node {\"name\": ..., \"components\": [...]}");
        db.ioErrors++;
        db.failedTemplates.insert(contentPath);
        return nullptr;
    }
    auto t = std::make_unique<Template>(contentPath, FileOf(contentPath), *doc);
    auto* out = t.get();
    db.templates[contentPath] = std::move(t);
    return out;
}

// Template fields are written as their content path. Defined here, beside the templates,
// because the codec's room does not know what a template is.
Json Codec<const Template*>::Write(const Template* v, const WriteContext&) {
    return v ? Json(v->Path()) : Json(nullptr);
}

void Assets::AddAsset(const std::string& contentPath, std::unique_ptr<DataAsset> asset) {
    asset->SetAssetPath(contentPath);
    D().loadOrder.push_back(asset.get());
    D().assets[contentPath] = std::move(asset);
}

std::vector<DataAsset*> Assets::Loaded() {
    return D().loadOrder;
}

int Assets::ErrorCount() {
    return D().ioErrors + ReadContext::TotalErrors();
}
void Assets::CountError() {
    D().ioErrors++;
}
void Assets::ResetErrorCount() {
    D().ioErrors = 0;
    ReadContext::ResetTotalErrors();
}

void Assets::Clear() {
    Db& db = D();
    db.files.clear();
    db.templates.clear();
    db.loadOrder.clear();
    db.assets.clear();
    db.failedAssets.clear();
    db.failedTemplates.clear();
}

}  // namespace engine
