#include "engine/camera/CameraDamping.h"

#include <cmath>

namespace engine {

float CameraDamping::Applied(float seconds, float dt) {
    if (seconds <= 0.0f) return 1.0f;
    if (dt <= 0.0f) return 0.0f;
    // ln(100): what is left after `seconds` is 1% of the step.
    constexpr float LN_100 = 4.605170186f;
    return 1.0f - std::exp(-LN_100 * dt / seconds);
}

}  // namespace engine
