#pragma once

namespace engine {

// Frame-rate independent damping shared by the rigs and the brain.
struct CameraDamping {
    // Fraction of the remaining distance to cover in dt seconds so that a step is 99%
    // covered after `seconds`; 1 (rigid) for seconds <= 0.
    static float Applied(float seconds, float dt);
};

}  // namespace engine
