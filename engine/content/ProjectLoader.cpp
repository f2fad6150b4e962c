#include "engine/content/ProjectLoader.h"

#include "engine/content/Assets.h"
#include "engine/content/SceneRef.h"
#include "engine/core/Layers.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Time.h"
#include "engine/reflect/Codec.h"

namespace engine {

namespace {
class ProjectContext : public ReadContext {
public:
    SceneObject* ResolveObject(const std::string&) override { return nullptr; }
    Object* LoadAsset(const std::string&, const TypeInfo*) override { return nullptr; }
    const Template* LoadTemplate(const std::string&) override { return nullptr; }
};
}  // namespace

bool ProjectLoader::Load() {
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
        if (!layers.is_array() || layers.size() > 32) {
            ctx.Error("expected a list of at most 32 layer names");
        } else {
            for (size_t i = 0; i < layers.size(); ++i) {
                PathScope q(ctx, i);
                std::string name;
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
        if (Codec<SceneRef>::Read((*doc)["startScene"], start, ctx)) s.startScene = start.path;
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
            if (q.contains("levels")) s.qualityLevels = std::make_shared<const nlohmann::json>(q["levels"]);
            if (q.contains("default")) {
                PathScope r(ctx, "default");
                Codec<int>::Read(q["default"], s.defaultQuality, ctx);
            }
        } else {
            ctx.Error("expected {\"default\": 2, \"levels\": [...]}");
        }
    }
    Time::SetFixedDeltaTime(s.fixedStep);
    return ctx.ErrorCount() == before;
}

}  // namespace engine
