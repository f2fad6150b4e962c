// The content loader on one document: a data asset, a scene or a template, read through the
// real asset database and tree builder into a throwaway runtime (scenes are loaded and
// brought to life, templates spawned). Whatever the document, problems are reported, never
// crashes or undefined behaviour.

#include <cstdint>
#include <string>

#include "engine/content/Spawn.h"
#include "engine/core/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {
constexpr const char* PATH = "fuzz/input";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::LogCapture quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    {
        engine::Runtime rt;
        const nlohmann::json* doc = engine::Assets::AddJsonText(PATH, text);
        if (doc && doc->is_object()) {
            if (doc->contains("type")) {
                engine::Assets::LoadAsset(PATH);
            } else if (doc->contains("objects")) {
                engine::SceneManager::LoadNow(PATH);
            } else if (const engine::Template* t = engine::Assets::LoadTemplate(PATH)) {
                engine::Spawn(t);
            }
        }
    }
    // The shipped assets stay cached between inputs; the document goes.
    engine::Assets::Forget(PATH);
    return 0;
}
