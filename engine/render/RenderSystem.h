#pragma once

#include "engine/render/RenderView.h"

namespace engine {

// The render room's part of the frame, in the runtime's render phase:
//   ORDER_BATCHES    static batches marked dirty rebuild their merged meshes (when a backend draws)
//   ORDER_PARTICLES  particle systems advance by the frame's delta time
//   ORDER_SCENE      the render world files what keeps still; the installed backend begins the
//                    frame and draws the scene
//   ORDER_OVERLAY    (other rooms: the UI canvas draws here)
//   ORDER_PRESENT    the backend ends the frame
// When the runtime shuts down the backend is uninstalled and the screen size reset.
class RenderSystem {
public:
    // Plugs particles and drawing into the frame (the render room's registration).
    static void RegisterSystems();
    static constexpr int ORDER_BATCHES = -100;
    static constexpr int ORDER_PARTICLES = 0;
    static constexpr int ORDER_SCENE = 100;
    static constexpr int ORDER_OVERLAY = 500;
    static constexpr int ORDER_PRESENT = 900;

    // Advances every live particle system.
    static void SimulateParticles(float dt);
    // The view of the main camera at the current quality level.
    static RenderView BuildView();
};

}  // namespace engine
