// The curve players (opacity, light intensity, position, scale) and the line circle, through
// the frame loop.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/Curve.h"
#include "engine/core/Mathf.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/fx/FXAlphaCurve.h"
#include "game/fx/FXIntensityCurve.h"
#include "game/fx/FXLineRendererCircle.h"
#include "game/fx/FXPositionCurve.h"
#include "game/fx/FXScaleCurve.h"

using engine::Curve;
using engine::Vec3;

namespace {

constexpr float DT = 1.0f / 60.0f;

class CurvePlayersTest : public ::testing::Test {
protected:
    void Frames(int n) { rt.RunFrames(n, DT); }
    engine::Runtime rt;
};

// Rising from 0 at time 0 to 1 at time 1.
Curve Ramp() {
    return Curve::Linear(0, 0, 1, 1);
}

TEST_F(CurvePlayersTest, APassCountsPastItsEndOnceThenLoopsOrHolds) {
    // Both rounds share one runtime, so the object of the first round keeps running beside the
    // second.
    for (bool loop : {true, false}) {
        SCOPED_TRACE(loop ? "looping" : "once");
        engine::SceneObject* o = engine::SceneObject::Create("Light");
        o->AddComponent<engine::Light>();
        auto* fx = o->AddComponent<game::FXIntensityCurve>();
        fx->curve = Ramp();
        fx->loop = loop;
        // With the default length of one second, sixty frames leave the timer just short of the
        // end, so the pass is still running.
        Frames(60);
        EXPECT_NEAR(fx->Timer(), 1.0f, 1e-5f);
        EXPECT_LT(fx->Timer(), 1.0f) << "sixty sixtieths are a hair under one";
        // Frame 61 carries the timer to about 1.017. The end is acted upon a frame later, so the
        // overshoot is visible for one frame.
        Frames(1);
        EXPECT_NEAR(fx->Timer(), 61 * DT, 1e-5f) << "one frame past the end";
        Frames(1);
        // Frame 62 settles the pass. A loop drops the overshoot and restarts at exactly 0, not at
        // the 0.017 left over; a single pass is put back to exactly 1.
        EXPECT_EQ(fx->Timer(), loop ? 0.0f : 1.0f);
        Frames(1);
        EXPECT_NEAR(fx->Timer(), loop ? DT : 1.0f, 1e-6f);
    }
}

TEST_F(CurvePlayersTest, AlphaScalesTheGroupAndTheImageTheImageSettingTheOrigin) {
    struct Case {
        bool group, image, multiplier;
        float origin;  // expected originValue
    };
    // The group has alpha 0.8 and the image 0.5, so the origin shows which of them it was read
    // from. Where both exist, it is the image's.
    const Case cases[] = {{true, false, true, 0.8f},
                          {false, true, true, 0.5f},
                          {true, true, true, 0.5f},
                          {true, true, false, 0.5f}};
    for (const Case& c : cases) {
        engine::SceneObject* o = engine::SceneObject::Create("Panel");
        engine::CanvasGroup* group = nullptr;
        engine::Image* image = nullptr;
        if (c.group) {
            group = o->AddComponent<engine::CanvasGroup>();
            group->SetAlpha(0.8f);
        }
        if (c.image) {
            image = o->AddComponent<engine::Image>();
            image->SetColor(engine::Color(0.2f, 0.4f, 0.6f, 0.5f));
        }
        auto* fx = o->AddComponent<game::FXAlphaCurve>();
        fx->curve = Ramp();
        fx->mutiplier = c.multiplier;
        // Read before any frame has run, so the origin must be available before playback writes
        // its own alpha over the components.
        EXPECT_FLOAT_EQ(fx->OriginValue(), c.origin);
        Frames(1);  // starts at curve time 0, then the first frame of the pass
        Frames(29);
        // Thirty frames reach the middle of the ramp, 0.5. An origin of 0.8 gives 0.4 and one of
        // 0.5 gives 0.25; without the multiplier the result is the plain 0.5.
        const float expected = (c.multiplier ? c.origin : 1.0f) * 0.5f;
        if (group) {
            EXPECT_NEAR(group->Alpha(), expected, 1e-4f);
        }
        if (image) {
            EXPECT_NEAR(image->GetColor().a, expected, 1e-4f);
            EXPECT_FLOAT_EQ(image->GetColor().g, 0.4f) << "colour kept";
        }
    }
}

TEST_F(CurvePlayersTest, AlphaWithoutATargetChangesNothingAndMayDestroyItsObject) {
    engine::SceneObject* o = engine::SceneObject::Create("Empty");
    auto* fx = o->AddComponent<game::FXAlphaCurve>();
    fx->curve = Ramp();
    // Chosen to lie between 30 frames (0.5 s) and 31 (0.517 s), so rounding in the timer can't
    // move the end to another frame.
    fx->duration = 0.51f;
    fx->destroyWhenComplete = true;
    // The Ref reads as empty once the object is destroyed, which the plain pointer could not tell.
    engine::Ref<engine::SceneObject> ref(o);
    Frames(31);  // 0.517 s
    ASSERT_TRUE(ref.Get()) << "one frame past the end, still there";
    // The timer is past the duration here, yet the value stays at the ramp's end instead of
    // running on beyond 1.
    EXPECT_FLOAT_EQ(fx->CurValue(), 1.0f);
    Frames(1);
    EXPECT_FALSE(ref.Get()) << "gone when the pass ends";

    engine::SceneObject* looping = engine::SceneObject::Create("Looping");
    auto* loop = looping->AddComponent<game::FXAlphaCurve>();
    loop->loop = true;
    loop->destroyWhenComplete = true;
    engine::Ref<engine::SceneObject> kept(looping);
    // More than three passes of the default one second, so the end is reached several times with
    // destroyWhenComplete set.
    Frames(200);
    EXPECT_TRUE(kept.Get()) << "a looping pass never ends";
}

TEST_F(CurvePlayersTest, IntensityFollowsTheCurveTimesTheOriginalIntensity) {
    for (bool multiplier : {true, false}) {
        engine::SceneObject* o = engine::SceneObject::Create("Lamp");
        auto* light = o->AddComponent<engine::Light>();
        // Set before the player is added, so the origin it takes is 2.
        light->intensity = 2;
        auto* fx = o->AddComponent<game::FXIntensityCurve>();
        // A constant curve makes the result independent of the timer: 2 * 0.25 = 0.5 with the
        // multiplier, 0.25 without.
        fx->curve = Curve::Constant(0.25f);
        fx->mutiplier = multiplier;
        Frames(1);
        EXPECT_FLOAT_EQ(light->intensity, multiplier ? 0.5f : 0.25f);
    }
}

TEST_F(CurvePlayersTest, PositionDrivesOnlyItsAxes) {
    for (bool relative : {true, false}) {
        SCOPED_TRACE(relative);
        engine::SceneObject* o = engine::SceneObject::Create("Bobbing");
        o->transform.SetLocalPosition(Vec3(1, 2, 3));
        auto* fx = o->AddComponent<game::FXPositionCurve>();
        fx->y = true;
        fx->curveY = Ramp();
        fx->curveX = Curve::Constant(100);  // not driven
        fx->relative = relative;
        Frames(1);
        // The origin stays the starting position even though the player has already written y in
        // this frame.
        EXPECT_EQ(fx->OriginValue(), Vec3(1, 2, 3));
        // Current y is kept so that just x and z change. The player must leave those two as it
        // finds them; writing back its origin would return them to 1 and 3.
        o->transform.SetLocalPosition(Vec3(7, o->transform.LocalPosition().y, -4));  // others move x and z
        Frames(29);
        const Vec3 p = o->transform.LocalPosition();
        EXPECT_FLOAT_EQ(p.x, 7);
        EXPECT_FLOAT_EQ(p.z, -4);
        // Relative adds the curve to the original y, 2 + 0.5 = 2.5. Otherwise the curve value
        // replaces it, giving 0.5.
        EXPECT_NEAR(p.y, (relative ? 2.0f : 0.0f) + 0.5f, 1e-4f);
        EXPECT_EQ(fx->Pos(), p);
    }
}

TEST_F(CurvePlayersTest, ScaleSwitchedOffFinishesItsPassOrStopsAtOnce) {
    // A pulse: 1 at both ends, 2 at the middle.
    const Curve pulse({{0, 1, 0, 0}, {0.5f, 2, 0, 0}, {1, 1, 0, 0}});
    struct Case {
        bool completeLoop;
        float restingFactor;  // where it ends up after being switched off at 0.25 s
    };
    // The -1 is a filler that is not read: without completeLoop the scale is compared with the one
    // at the moment of stopping.
    for (const Case& c : {Case{true, 1.0f}, Case{false, -1}}) {
        SCOPED_TRACE(c.completeLoop);
        engine::SceneObject* o = engine::SceneObject::Create("Pulse");
        o->transform.SetLocalScale(Vec3(2));
        auto* fx = o->AddComponent<game::FXScaleCurve>();
        fx->curve = pulse;
        fx->loop = true;
        fx->completeLoop = c.completeLoop;
        Frames(1);
        EXPECT_TRUE(fx->IsPlaying()) << "plays on start";
        // Fifteen frames in all, 0.25 s, which is partway up the pulse, so a finished pass and an
        // immediate stop leave different scales.
        Frames(14);
        fx->SetIsPlaying(false);
        const Vec3 atStop = o->transform.LocalScale();
        // Two seconds are ample for the remaining 0.75 s of the pass, and would show a loop that
        // went on playing.
        Frames(120);
        if (c.completeLoop) {
            EXPECT_FLOAT_EQ(fx->Timer(), 0.0f) << "wrapped and stopped";
            // The wrap to time 0 also applies the curve there: the original scale 2 times the
            // factor 1.
            EXPECT_NEAR(o->transform.LocalScale().x, 2 * c.restingFactor, 1e-4f);
        } else {
            EXPECT_EQ(o->transform.LocalScale(), atStop) << "stopped where it was";
        }
    }
}

TEST_F(CurvePlayersTest, ScaleWithoutMultiplierIgnoresTheOriginalScale) {
    engine::SceneObject* o = engine::SceneObject::Create("Pop");
    o->transform.SetLocalScale(Vec3(3));
    auto* fx = o->AddComponent<game::FXScaleCurve>();
    fx->curve = Curve::Constant(0.5f);
    // With the multiplier the scale would be 3 * 0.5 = 1.5, so the 0.5 expected below shows that
    // the original is left out.
    fx->mutiplier = false;
    fx->playOnStart = false;
    Frames(5);
    EXPECT_FALSE(fx->IsPlaying());
    EXPECT_EQ(o->transform.LocalScale(), Vec3(0.5f)) << "applied at time 0 before the first frame";
}

TEST_F(CurvePlayersTest, APassWithoutLengthHoldsItsEnd) {
    engine::SceneObject* o = engine::SceneObject::Create("Instant");
    auto* fx = o->AddComponent<game::FXScaleCurve>();
    fx->curve = Ramp();
    // Dividing the timer by this length would give 0 / 0. The pass counts as complete instead, so
    // the ramp is read at its end, 1, and not at its start, 0.
    fx->duration = 0;
    Frames(3);
    EXPECT_EQ(o->transform.LocalScale(), Vec3(1)) << "curve time 1, never NaN";
}

TEST_F(CurvePlayersTest, TheLineCircleLiesFlatWithEvenlySpacedPoints) {
    engine::SceneObject* o = engine::SceneObject::Create("Ring");
    auto* circle = o->AddComponent<game::FXLineRendererCircle>();
    // No frame is run in this test: the renderer and its points must be ready as soon as they are
    // asked for.
    engine::LineRenderer* line = circle->LineRenderer();
    ASSERT_NE(line, nullptr) << "made when missing";
    EXPECT_EQ(line, o->GetComponent<engine::LineRenderer>());
    EXPECT_TRUE(line->loop);
    EXPECT_FALSE(line->useWorldSpace);
    EXPECT_FLOAT_EQ(line->widthMultiplier, 0.2f);
    ASSERT_EQ(line->PositionCount(), 40);
    // Forty points are 9 degrees apart, so point 10 is a quarter turn from point 0: (0, 0, 2) at
    // the default radius of 2.
    const Vec3 p10 = line->GetPosition(10);
    EXPECT_NEAR(p10.x, 0, 1e-5f);
    EXPECT_EQ(p10.y, 0);
    EXPECT_NEAR(p10.z, 2, 1e-5f);
    EXPECT_EQ(line->GetPosition(0), Vec3(2, 0, 0));
    // The setters rebuild the line at once. Six points are 60 degrees apart, so point 3 lies
    // opposite point 0, at x = -1 for radius 1.
    circle->SetVertexCount(6);
    circle->SetRadius(1);
    circle->SetLineWitdh(0.5f);
    EXPECT_EQ(line->PositionCount(), 6);
    EXPECT_NEAR(line->GetPosition(3).x, -1, 1e-5f);
    EXPECT_FLOAT_EQ(line->widthMultiplier, 0.5f);
    // A count of zero is accepted and empties the line.
    circle->SetVertexCount(0);
    EXPECT_EQ(line->PositionCount(), 0);
}

}  // namespace
