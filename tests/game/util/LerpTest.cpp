/*
 * Checks interpolation helpers that take their time step from the running frame, so each call is
 * made from inside a frame of a chosen length. A test hands a lambda to the fixture, which stores
 * it in a probe component and advances the runtime; the probe runs it once and clears it. The
 * timed helpers advance the caller's timer by reference and limit the resulting factor. The Dis
 * helpers keep no timer and add difference times speed times delta, without a limit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "game/util/Lerp.h"

using engine::Vec2;
using game::Lerp;

namespace {

// Runs a step inside a real frame, where the helpers read that frame's delta time.
struct FrameProbe : engine::Component {
    std::function<void()> step;
    void OnFrame() override {
        if (step) step();
        // Clearing makes the step run once, and gives InFrame its proof that the frame really
        // reached the probe.
        step = nullptr;
    }
};

class LerpTest : public ::testing::Test {
protected:
    // The lambda runs before this returns, so callers may capture locals by reference. The
    // assertion catches a frame that never called the probe, which would leave the caller's result
    // at its initial value.
    void InFrame(float dt, std::function<void()> fn) {
        probe->step = std::move(fn);
        rt.Frame(dt);
        ASSERT_EQ(probe->step, nullptr);
    }
    // Members initialise in declaration order, so the runtime exists before the probe's object is
    // created and outlives the pointer to it.
    engine::Runtime rt;
    FrameProbe* probe = engine::SceneObject::Create("Probe")->AddComponent<FrameProbe>();
};

// The timer is advanced first and the factor taken from the new value: timer 0, time 2 and dt 1
// give factor 0.5 and result 5. The limit applies to the factor, not the timer, which runs on to
// 1.1 in the first case.
TEST_F(LerpTest, LinearAddsTheFrameAndLimitsTheFactor) {
    struct Case {
        float timer, time, dt;
        float timerAfter, result;  // LerpLinear(0, 10, ...)
    };
    const Case cases[] = {
        {0.9f, 1.0f, 0.2f, 1.1f, 10.0f},  // past the end: limited to b
        {0.0f, 1.0f, 0.25f, 0.25f, 2.5f}, {0.0f, 2.0f, 1.0f, 1.0f, 5.0f},
        {-1.0f, 1.0f, 0.5f, -0.5f, 0.0f},  // before the start: limited to a
        {0.0f, 0.0f, 0.1f, 0.1f, 10.0f},   // no duration: over at once
    };
    for (const Case& c : cases) {
        // A copy, because the helper writes the advanced time back through its reference.
        float timer = c.timer;
        float result = 0;
        InFrame(c.dt, [&] { result = Lerp::LerpLinear(0.0f, 10.0f, timer, c.time); });
        EXPECT_NEAR(timer, c.timerAfter, 1e-6f);
        EXPECT_NEAR(result, c.result, 1e-5f);
    }
    float timer = 0.0f;
    Vec2 v;
    InFrame(0.5f, [&] { v = Lerp::LerpLinear(Vec2(0, 10), Vec2(10, 20), timer, 1.0f); });
    EXPECT_NEAR(v.x, 5.0f, 1e-5f);
    EXPECT_NEAR(v.y, 15.0f, 1e-5f);
}

// The factor is the sine of a quarter turn scaled by progress: at half time sin(pi/4) is about
// 0.707, giving 7.07 of 10.
TEST_F(LerpTest, SinStartsFastAndEndsSoft) {
    float timer = 0.0f;
    float half = 0, end = 0;
    Vec2 v;
    InFrame(0.5f, [&] { half = Lerp::LerpSin(0.0f, 10.0f, timer, 1.0f); });
    EXPECT_NEAR(half, 10.0f * std::sin(engine::Mathf::PI / 4), 1e-4f);
    EXPECT_GT(half, 5.0f);
    // Carries on with the same timer, now 0.5, so this frame brings it to exactly 1.
    InFrame(0.5f, [&] { end = Lerp::LerpSin(0.0f, 10.0f, timer, 1.0f); });
    EXPECT_NEAR(end, 10.0f, 1e-5f);
    timer = 0.0f;
    InFrame(0.5f, [&] { v = Lerp::LerpSin(Vec2(0, 0), Vec2(10, -10), timer, 1.0f); });
    EXPECT_NEAR(v.x, half, 1e-4f);
    EXPECT_NEAR(v.y, -half, 1e-4f);
}

// Exact comparison works because the polynomial is exact in floats at these points: at 0.5 it is
// 0.125 * (1.5 - 7.5 + 10) = 0.5, which gives (7, 1). A timer of 3 is limited to the end.
TEST_F(LerpTest, SmootherstepHitsBothEndsAndTheMiddle) {
    const Vec2 a(2, -4), b(12, 6);
    struct Case {
        float timerBefore, dt;
        Vec2 expected;
    };
    const Case cases[] = {
        {0.0f, 0.0f, a},
        {0.0f, 0.5f, (a + b) * 0.5f},
        {0.5f, 0.5f, b},
        {3.0f, 0.5f, b},
    };
    for (const Case& c : cases) {
        float timer = c.timerBefore;
        Vec2 v;
        InFrame(c.dt, [&] { v = Lerp::LerpSmootherstep(a, b, timer, 1.0f); });
        EXPECT_EQ(v, c.expected) << c.timerBefore << " + " << c.dt;
    }
    float timer = 0.0f;
    Vec2 quarter;
    InFrame(0.25f, [&] { quarter = Lerp::LerpSmootherstep(Vec2(0), Vec2(1), timer, 1.0f); });
    EXPECT_NEAR(quarter.x, 0.103515625f, 1e-6f);  // 0.25^3 (6 * 0.25^2 - 15 * 0.25 + 10)
}

TEST_F(LerpTest, DisMovesBySpeedTimesDeltaWithoutLimit) {
    float f = 0;
    Vec2 v;
    InFrame(0.5f, [&] {
        f = Lerp::LerpDis(0.0f, 10.0f, 4.0f);
        v = Lerp::LerpDis(Vec2(0, 0), Vec2(2, -2), 1.0f);
    });
    EXPECT_FLOAT_EQ(f, 20.0f);  // overshoots: no limit
    EXPECT_EQ(v, Vec2(1, -1));
}

// The step is cut toward zero, not rounded: from 0 to -10 at dt 0.15 it is -1.5 and moves by -1.
// Steps smaller than one therefore do not move the value at all.
TEST_F(LerpTest, DisOfWholeNumbersTruncatesInSinglePrecision) {
    struct Case {
        int64_t a, b;
        float speed, dt;
        int64_t expected;
    };
    const Case cases[] = {
        {0, 10, 1.0f, 0.05f, 0},  // 0.5 truncated
        {0, 10, 1.0f, 0.1f, 1},
        {0, -10, 1.0f, 0.05f, 0},  // -0.5 truncated toward zero
        {0, -10, 1.0f, 0.15f, -1},
        {100, 0, 2.0f, 0.25f, 50},
        // 2^24 + 1 is not a float: the difference rounds to 2^24 before the step is taken.
        {0, 16777217, 1.0f, 1.0f, 16777216},
        // Extreme ends neither overflow nor wrap.
        {std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), 1.0f, 1.0f,
         std::numeric_limits<int64_t>::max()},
        {5, 5, 1e30f, 1.0f, 5},
    };
    for (const Case& c : cases) {
        int64_t result = 0;
        InFrame(c.dt, [&] { result = Lerp::LerpDis(c.a, c.b, c.speed); });
        EXPECT_EQ(result, c.expected) << c.a << " -> " << c.b << " dt " << c.dt;
    }
}

// The result is not wrapped back into a range: half a second from 170 toward -170 gives 180, and
// from 350 toward 10 gives 360. Whole turns in the difference drop out, so 540 counts as 180.
TEST_F(LerpTest, DisAngleTakesTheShortestSignedWay) {
    struct Case {
        float a, b, expectedStep;  // per second at speed 1
    };
    const Case cases[] = {
        {170, -170, 20},                  // through 180, not -340
        {-170, 170, -20}, {0, 180, 180},  // exactly half a turn goes the positive way
        {0, -180, 180},   {10, 10, 0},   {0, 540, 180}, {350, 10, 20}, {0, 190, -170},
    };
    for (const Case& c : cases) {
        float result = 0;
        InFrame(0.5f, [&] { result = Lerp::LerpDisAngle(c.a, c.b, 1.0f); });
        EXPECT_NEAR(result, c.a + c.expectedStep * 0.5f, 1e-4f) << c.a << " -> " << c.b;
    }
}

}  // namespace
