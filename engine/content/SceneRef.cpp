/*
 * Reads, checks and writes scene references. Read takes null as an empty reference, and Write
 * turns an empty one back into null. The output is replaced only once the scene's file has been
 * found, so a failed read keeps the old value.
 */
#include "engine/content/SceneRef.h"

#include <filesystem>
#include <system_error>

#include "engine/content/Assets.h"
#include "engine/reflect/Codec.h"

namespace engine {

bool SceneRef::Exists() const {
    const std::string file = Assets::FileOf(path);
    // With an error code, a path that cannot be examined counts as absent instead of throwing.
    std::error_code ec;
    return !file.empty() && std::filesystem::is_regular_file(file, ec);
}

bool Codec<SceneRef>::Read(const Json& v, SceneRef& out, ReadContext& ctx) {
    if (v.is_null()) {
        out = SceneRef();
        return true;
    }
    if (!v.is_string() || v.get_ref<const std::string&>().empty()) {
        ctx.Error("expected a scene path such as \"scenes/map_1\", got " + codec::Describe(v));
        return false;
    }
    SceneRef ref(v.get<std::string>());
    if (!ref.Exists()) {
        const std::string file = Assets::FileOf(ref.path);
        ctx.Error(
            "no scene at \"" + ref.path + "\"" +
            (file.empty() ? " (not a path inside the content folder)" : " (" + file + " does not exist)"));
        return false;
    }
    out = std::move(ref);
    return true;
}

Json Codec<SceneRef>::Write(const SceneRef& v, const WriteContext&) {
    return v.Empty() ? Json(nullptr) : Json(v.path);
}

}  // namespace engine
