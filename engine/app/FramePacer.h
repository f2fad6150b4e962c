#pragma once

namespace engine {

// Holds a windowed loop to Time's target frame rate. Headless runs are never paced: they step
// a fixed delta as fast as they can, so tests and automatic play stay quick and repeatable.
class FramePacer {
public:
    // Seconds to wait after a frame that started at `frameStart` and ended at `now`, so the
    // next one starts one target interval after it. 0 when the target is 0 or negative
    // (unlimited), when vsync already holds the loop at or below the target (its interval
    // `vsyncInterval` is at least the target's; 0 means no vsync), or when the frame took the
    // whole interval or more (a late frame starts the next at once; there is no catching up).
    static double WaitSeconds(int targetFrameRate, double vsyncInterval, double frameStart, double now);
};

}  // namespace engine
