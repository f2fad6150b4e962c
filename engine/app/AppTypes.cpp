/*
 * Registers the types of the engine's modules in one fixed order, from reflection to audio, and
 * the windowed UI systems last.
 */
#include "engine/app/AppTypes.h"

#include "engine/anim/AnimTypes.h"
#include "engine/app/WindowedUiPass.h"
#include "engine/audio/AudioTypes.h"
#include "engine/camera/CameraTypes.h"
#include "engine/content/ContentTypes.h"
#include "engine/input/InputTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/reflect/ReflectTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/SceneTypes.h"
#include "engine/tween/TweenTypes.h"
#include "engine/ui/UiTypes.h"

namespace engine {

void RegisterAppTypes() {
    // Set before the first registration, so a repeated call, even one made from inside a
    // registration, returns at once instead of registering twice.
    static bool done = false;
    if (done) return;
    done = true;
    RegisterReflectTypes();
    RegisterContentTypes();
    RegisterSceneTypes();
    RegisterInputTypes();
    RegisterTweenTypes();
    RegisterPhysicsTypes();
    RegisterRenderTypes();
    RegisterUiTypes();
    RegisterAnimTypes();
    RegisterCameraTypes();
    RegisterAudioTypes();
    WindowedUiPass::RegisterSystems();
}

}  // namespace engine
