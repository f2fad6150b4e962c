/*
 * Registers the render types, then the camera types with the brain's blend record, at most once
 * however often it is called.
 */
#include "engine/camera/CameraTypes.h"

#include "engine/camera/CameraBrain.h"
#include "engine/camera/ImpulseSource.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/render/RenderTypes.h"

namespace engine {

void RegisterCameraTypes() {
    static bool done = false;
    if (done) return;
    // Set before the calls below, so a nested call returns at once.
    done = true;
    RegisterRenderTypes();
    CameraBrain::Blend::RegisterType();
    CameraBrain::RegisterType();
    ImpulseSource::RegisterType();
    VirtualCamera::RegisterType();
}

}  // namespace engine
