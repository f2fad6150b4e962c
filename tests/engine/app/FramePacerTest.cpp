/*
 * Checks how long to wait after a frame: what is left of the target interval, or nothing when the
 * frame has used it up or vsync already holds the rate.
 */
#include <gtest/gtest.h>

#include "engine/app/FramePacer.h"

using engine::FramePacer;

TEST(FramePacer, WaitsOutTheTargetIntervalUnlessVsyncOrTheFrameAlreadyDid) {
    struct Case {
        const char* what;
        int target;
        double vsync;  // 0: no vsync
        double frameStart, now;
        double wait;
    };
    // At a target of 60 on a 144 Hz display, the 1 ms of work and 6.94 ms of vsync leave 16.67 -
    // 7.94 = 8.72 ms. At 59.94 Hz the display's interval is already slightly longer than the
    // target's, so the wait is zero.
    const Case cases[] = {
        {"unlimited", 0, 0, 10.0, 10.001, 0},
        {"negative is unlimited", -1, 0, 10.0, 10.001, 0},
        {"a quick frame at 60 waits the rest", 60, 0, 10.0, 10.004, 1.0 / 60 - 0.004},
        {"a quick frame at 30", 30, 0, 10.0, 10.010, 1.0 / 30 - 0.010},
        {"a frame that took the interval", 60, 0, 10.0, 10.0 + 1.0 / 60, 0},
        {"a late frame does not catch up", 60, 0, 10.0, 10.050, 0},
        {"vsync at 60 holds a target of 60", 60, 1.0 / 60, 10.0, 10.001, 0},
        {"a 59.94 Hz display holds a target of 60", 60, 1.0 / 59.94, 10.0, 10.001, 0},
        {"vsync at 60 holds a target of 120 lower than asked", 120, 1.0 / 60, 10.0, 10.001, 0},
        {"vsync at 144 does not hold a target of 60", 60, 1.0 / 144, 10.0, 10.001 + 1.0 / 144,
         1.0 / 60 - 0.001 - 1.0 / 144},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(FramePacer::WaitSeconds(c.target, c.vsync, c.frameStart, c.now), c.wait, 1e-9);
    }
}
