#include "engine/app/FramePacer.h"

#include <algorithm>

namespace engine {

double FramePacer::WaitSeconds(int targetFrameRate, double vsyncInterval, double frameStart, double now) {
    if (targetFrameRate <= 0) return 0;
    const double interval = 1.0 / targetFrameRate;
    // A refresh within half a percent of the target counts as holding it: a 59.94 Hz display
    // for a target of 60 must not add a wait on top of every swap.
    if (vsyncInterval > 0 && vsyncInterval >= interval * 0.995) return 0;
    return std::max(0.0, frameStart + interval - now);
}

}  // namespace engine
