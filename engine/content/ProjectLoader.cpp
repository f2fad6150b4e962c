/*
 * Puts the settings and layer names back to their defaults, then lays the sections found in
 * project.json over them one by one. A bad section is reported at its place in the JSON and the
 * later ones are still read, so one run can list several problems. Layers are read before
 * collisions because collision pairs are looked up by layer name. The result is true only when the
 * context gained no error.
 */
#include "engine/content/ProjectLoader.h"

#include "engine/content/Assets.h"
#include "engine/content/SceneRef.h"
#include "engine/core/Layers.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Time.h"
#include "engine/reflect/Codec.h"

namespace engine {

namespace {
// The codecs need a ReadContext, but settings are read with no object tree to resolve against, so
// these lookups give null.
class ProjectContext : public ReadContext {
public:
    SceneObject* ResolveObject(const std::string&) override { return nullptr; }
    Object* LoadAsset(const std::string&, const TypeInfo*) override { return nullptr; }
    const Template* LoadTemplate(const std::string&) override { return nullptr; }
};

// A name that is one folder name: no separators, not "." or "..", printable, not too long.
bool IsFolderName(const std::string& s) {
    if (s.empty() || s.size() > 64 || s == "." || s == "..") return false;
    // Taken as unsigned so that UTF-8 bytes from 0x80 up pass; as negative signed values they
    // would fail the test against 0x20.
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\') return false;
    return true;
}

// A header magic: one printable ASCII word starting with '#', so it cannot be mistaken for JSON.
bool IsMagic(const std::string& s) {
    if (s.size() < 2 || s.size() > 32 || s[0] != '#') return false;
    // Allows 0x21 to 0x7E, which leaves out spaces, control characters and bytes beyond ASCII.
    // "#rubble-doc", 11 characters long, passes.
    for (unsigned char c : s)
        if (c <= 0x20 || c >= 0x7F) return false;
    return true;
}

void ReadApplication(const nlohmann::json& a, ProjectSettings::Application& out, ReadContext& ctx) {
    if (!a.is_object()) {
        ctx.Error("expected {\"name\", \"title\", \"dataFolder\", \"saveMagic\"}, got " + codec::Describe(a));
        return;
    }
    // One row for each accepted key: where the value goes, the test it must pass and the wording
    // of that rule for the error. A new key needs a row below and a mention in the two messages
    // that list the keys.
    struct Key {
        const char* name;
        std::string* field;
        bool (*valid)(const std::string&);
        const char* rule;
    };
    const Key keys[] = {
        {"name", &out.name, [](const std::string& v) { return !v.empty() && v.size() <= 64; },
         "1 to 64 characters"},
        {"title", &out.title, [](const std::string& v) { return v.size() <= 200; }, "at most 200 characters"},
        {"dataFolder", &out.dataFolder, &IsFolderName, "one folder name without '/' (not \".\" or \"..\")"},
        {"saveMagic", &out.saveMagic, &IsMagic, "one word of 2 to 32 printable characters starting with '#'"},
    };
    // Walks the keys in the file instead of the table, so a misspelt key is reported. Keys the
    // file leaves out keep their defaults.
    for (auto it = a.begin(); it != a.end(); ++it) {
        PathScope p(ctx, it.key());
        const Key* key = nullptr;
        for (const Key& k : keys)
            if (it.key() == k.name) key = &k;
        if (!key) {
            ctx.Error("unknown key (expected name, title, dataFolder, saveMagic)");
            continue;
        }
        // Read into a local first, so a value that fails its rule never reaches the setting.
        std::string value;
        if (!Codec<std::string>::Read(it.value(), value, ctx)) continue;
        if (!key->valid(value)) {
            ctx.Error(std::string("expected ") + key->rule + ", got " + codec::Describe(it.value()));
            continue;
        }
        *key->field = value;
    }
}

}  // namespace

bool ProjectLoader::Load() {
    // A second load starts from the defaults again and keeps nothing of the first.
    ProjectSettings::Reset();
    Layers::ResetNames();
    const nlohmann::json* doc = Assets::ReadJson("project");
    if (!doc) return false;
    ProjectContext ctx;
    ctx.SetFile(Assets::FileOf("project"));
    const int before = ctx.ErrorCount();
    if (!doc->is_object()) {
        ctx.Error("expected an object");
        return false;
    }
    ProjectSettings& s = ProjectSettings::Get();
    if (doc->contains("layers")) {
        PathScope p(ctx, "layers");
        const auto& layers = (*doc)["layers"];
        // Nodes accept layer numbers 0 to 31, hence at most 32 names.
        if (!layers.is_array() || layers.size() > 32) {
            ctx.Error("expected a list of at most 32 layer names");
        } else {
            for (size_t i = 0; i < layers.size(); ++i) {
                PathScope q(ctx, i);
                std::string name;
                // The position in the list is the layer number: in ["Default", "Debris"], "Debris"
                // is layer 1. An entry that fails is skipped without shifting those after it.
                if (Codec<std::string>::Read(layers[i], name, ctx))
                    Layers::SetName(static_cast<int>(i), name);
            }
        }
    }
    if (doc->contains("collisions")) {
        PathScope p(ctx, "collisions");
        const auto& c = (*doc)["collisions"];
        if (c.is_object() && c.contains("ignore") && c["ignore"].is_array()) {
            PathScope q(ctx, "ignore");
            for (size_t i = 0; i < c["ignore"].size(); ++i) {
                PathScope r(ctx, i);
                const auto& pair = c["ignore"][i];
                if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
                    ctx.Error("expected a pair of layer names");
                    continue;
                }
                // Looked up among the names set above; an unknown name gives a negative number.
                // Both names of a pair may be the same, which turns off collisions within that
                // layer.
                int a = Layers::NameToLayer(pair[0]), b = Layers::NameToLayer(pair[1]);
                if (a < 0 || b < 0) {
                    ctx.Error("unknown layer in " + pair.dump());
                    continue;
                }
                s.SetLayersCollide(a, b, false);
            }
        } else {
            ctx.Error("expected {\"ignore\": [[\"LayerA\", \"LayerB\"], ...]}");
        }
    }
    if (doc->contains("gravity")) {
        PathScope p(ctx, "gravity");
        Codec<glm::vec3>::Read((*doc)["gravity"], s.gravity, ctx);
    }
    if (doc->contains("fixedStep")) {
        PathScope p(ctx, "fixedStep");
        // The codec writes straight into the setting, so a value out of range has to be put back
        // to the default by hand. The range is tested in negated form so that NaN fails too. Both
        // ends are excluded: 0.5 is accepted, 1 is not.
        if (Codec<float>::Read((*doc)["fixedStep"], s.fixedStep, ctx) &&
            !(s.fixedStep > 0.0005f && s.fixedStep < 1)) {
            ctx.Error("fixed step must be between 0.0005 and 1 seconds");
            s.fixedStep = 0.02f;
        }
    }
    if (doc->contains("startScene")) {
        PathScope p(ctx, "startScene");
        // Checked as a scene reference, kept as its path (the core room knows no references).
        SceneRef start;
        // A null reads as an empty reference and sets an empty path; a scene that does not exist
        // fails the read and leaves the setting alone.
        if (Codec<SceneRef>::Read((*doc)["startScene"], start, ctx)) s.startScene = start.path;
    }
    if (doc->contains("palette")) {
        PathScope p(ctx, "palette");
        Codec<std::string>::Read((*doc)["palette"], s.palette, ctx);
    }
    if (doc->contains("canvas")) {
        PathScope p(ctx, "canvas");
        const auto& c = (*doc)["canvas"];
        if (c.is_object() && c.contains("referenceResolution")) {
            PathScope q(ctx, "referenceResolution");
            Codec<glm::vec2>::Read(c["referenceResolution"], s.canvasReference, ctx);
        }
    }
    if (doc->contains("quality")) {
        PathScope p(ctx, "quality");
        const auto& q = (*doc)["quality"];
        if (q.is_object()) {
            // The levels are stored as their own copy of the JSON and not interpreted here, so
            // they do not depend on the document staying loaded.
            if (q.contains("levels")) s.qualityLevels = std::make_shared<const nlohmann::json>(q["levels"]);
            if (q.contains("default")) {
                PathScope r(ctx, "default");
                Codec<int>::Read(q["default"], s.defaultQuality, ctx);
            }
            if (q.contains("softwareDefault")) {
                PathScope r(ctx, "softwareDefault");
                Codec<int>::Read(q["softwareDefault"], s.softwareDefaultQuality, ctx);
            }
        } else {
            ctx.Error("expected {\"default\": 2, \"softwareDefault\": 1, \"levels\": [...]}");
        }
    }
    if (doc->contains("application")) {
        PathScope p(ctx, "application");
        ReadApplication((*doc)["application"], s.application, ctx);
    }
    // Comes after the range check, so Time receives either an accepted step or the default.
    Time::SetFixedDeltaTime(s.fixedStep);
    return ctx.ErrorCount() == before;
}

}  // namespace engine
