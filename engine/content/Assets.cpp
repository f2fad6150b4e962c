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

// Builds the document as nlohmann's own parser does, but keeps the place and text of the
// first error of any kind (a malformed token, a number too large for a double) instead of
// throwing, and refuses nesting deeper than MAX_JSON_DEPTH, so nothing that recurses over
// the document later (copies, comparisons) can run out of stack.
class BoundedDomParser {
public:
    explicit BoundedDomParser(nlohmann::json& root) : dom_(root, false) {}
    bool null() { return dom_.null(); }
    bool boolean(bool v) { return dom_.boolean(v); }
    bool number_integer(nlohmann::json::number_integer_t v) { return dom_.number_integer(v); }
    bool number_unsigned(nlohmann::json::number_unsigned_t v) { return dom_.number_unsigned(v); }
    bool number_float(nlohmann::json::number_float_t v, const std::string& s) {
        return dom_.number_float(v, s);
    }
    bool string(std::string& v) { return dom_.string(v); }
    bool binary(nlohmann::json::binary_t& v) { return dom_.binary(v); }
    bool start_object(std::size_t n) { return Deeper() && dom_.start_object(n); }
    bool key(std::string& k) { return dom_.key(k); }
    bool end_object() {
        depth_--;
        return dom_.end_object();
    }
    bool start_array(std::size_t n) { return Deeper() && dom_.start_array(n); }
    bool end_array() {
        depth_--;
        return dom_.end_array();
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) {
        if (error.empty()) {
            error = e.what();
            errorAt = position;
        }
        return false;
    }

    std::string error;
    size_t errorAt = 0;  // bytes read when the error was found
    bool tooDeep = false;

private:
    bool Deeper() {
        if (++depth_ <= Assets::MAX_JSON_DEPTH) return true;
        if (error.empty()) {
            error = "nested deeper than " + std::to_string(Assets::MAX_JSON_DEPTH) +
                    " levels of lists and objects";
            tooDeep = true;
        }
        return false;
    }
    nlohmann::detail::json_sax_dom_parser<nlohmann::json> dom_;
    int depth_ = 0;
};

// Where the nesting first goes deeper than the limit (the parser does not say where it is
// when it is told to stop).
size_t TooDeepAt(const std::string& text) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > Assets::MAX_JSON_DEPTH) return i;
        } else if (c == ']' || c == '}') {
            depth--;
        }
    }
    return text.size();
}

// Line and column (from 1) of a byte offset.
std::string PlaceOf(const std::string& text, size_t offset) {
    offset = std::min(offset, text.size());
    size_t line = 1, column = 1;
    for (size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            line++;
            column = 1;
        } else {
            column++;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}
}  // namespace

std::unique_ptr<nlohmann::json> Assets::Parse(const std::string& text, std::string& error) {
    auto doc = std::make_unique<nlohmann::json>();
    BoundedDomParser sax(*doc);
    bool ok = false;
    try {
        ok = nlohmann::json::sax_parse(text, &sax, nlohmann::json::input_format_t::json, true, true);
    } catch (const std::exception& e) {
        // The parser reports through parse_error; this is only a safety net.
        if (sax.error.empty()) sax.error = e.what();
    }
    if (ok && sax.error.empty()) return doc;
    error = sax.error.empty() ? std::string("not valid JSON") : sax.error;
    // "[json.exception.parse_error.101] parse error at ...": the tag says nothing to a designer.
    if (error.rfind("[json.exception.", 0) == 0 && error.find("] ") != std::string::npos)
        error = error.substr(error.find("] ") + 2);
    if (sax.tooDeep) sax.errorAt = TooDeepAt(text);
    // nlohmann's parse errors name their place already; the others (a number too large for
    // a double) get it here.
    if (error.find(" at line ") == std::string::npos) error += " (at " + PlaceOf(text, sax.errorAt) + ")";
    return nullptr;
}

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
    std::string error;
    auto doc = Parse(text, error);
    if (!doc) {
        Log::Error(file, ": ", error);
        db.ioErrors++;
        return nullptr;
    }
    auto* out = doc.get();
    db.files[contentPath] = std::move(doc);
    return out;
}

const nlohmann::json* Assets::AddJsonText(const std::string& contentPath, const std::string& text) {
    Forget(contentPath);
    std::string error;
    auto doc = Parse(text, error);
    if (!doc) {
        Log::Error(FileOf(contentPath).empty() ? contentPath : FileOf(contentPath), ": ", error);
        D().ioErrors++;
    }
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
            codec::ReadField(*field, type->Self(raw), f.value(), ctx);
        }
        {
            // What OnLoaded finds wrong (two groups of one name) is a problem of this file.
            ReadContext::Activation active(ctx);
            raw->OnLoaded();
        }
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
