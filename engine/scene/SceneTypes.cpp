/*
 * Registers content types before scene systems, with a static flag turning repeat calls into
 * no-ops.
 */
#include "engine/scene/SceneTypes.h"

#include "engine/content/ContentTypes.h"
#include "engine/scene/SceneManager.h"

namespace engine {

void RegisterSceneTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterContentTypes();
    SceneManager::RegisterSystems();
}

}  // namespace engine
