// The homing mover: its three kinds of flight, arrival, moving destinations and restarts.

#include <gtest/gtest.h>

#include "engine/anim/Curve.h"
#include "engine/core/Destroy.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "game/fx/FXMoveTo.h"

using engine::Vec3;
using game::FXMoveTo;
using Move = game::FXMoveTo::MoveType;

namespace {

constexpr float DT = 1.0f / 60.0f;

class FXMoveToTest : public ::testing::Test {
protected:
    // A mover at `from`, disabled, with an arrival counter.
    FXMoveTo* Mover(const Vec3& from, Move type) {
        engine::SceneObject* o = engine::SceneObject::Create("Mover");
        o->transform.SetPosition(from);
        auto* move = o->AddComponent<FXMoveTo>();
        move->SetEnabled(false);
        move->moveType = type;
        move->onReachTarget.AddListener([this] { ++arrivals; });
        return move;
    }
    // Enables the flight to `to` and runs frames until arrival; the frames it took, or -1.
    int Fly(FXMoveTo* move, const Vec3& to, int limit = 600) {
        move->targetPos = to;
        move->SetEnabled(true);
        for (int i = 1; i <= limit; ++i) {
            rt.RunFrames(1, DT);
            if (move->Reached()) return i;
        }
        return -1;
    }
    engine::Runtime rt;
    int arrivals = 0;
};

TEST_F(FXMoveToTest, LinearMovesAtItsSpeedAndStopsWithinTheThreshold) {
    FXMoveTo* move = Mover(Vec3(0), Move::Linear);
    const int frames = Fly(move, Vec3(0.5f, 0, 0));
    // 0.4 m at 1 m/s: 24 frames (0.1 m short of the point).
    EXPECT_NEAR(frames, 24, 1);
    EXPECT_NEAR(move->GetTransform().Position().x, 0.4f, 0.02f);
    EXPECT_FALSE(move->Enabled()) << "arrival switches it off";
    EXPECT_EQ(arrivals, 1);
    rt.RunFrames(10, DT);
    EXPECT_EQ(arrivals, 1) << "idle until enabled again";
}

TEST_F(FXMoveToTest, LerpNeverOvershoots) {
    FXMoveTo* move = Mover(Vec3(0), Move::Lerp);
    move->lerpSpeed = 40;  // two thirds of the way each frame
    move->threshold = 0.001f;
    move->targetPos = Vec3(5, 0, 0);
    move->SetEnabled(true);
    float last = 0;
    for (int i = 0; i < 60 && !move->Reached(); ++i) {
        rt.RunFrames(1, DT);
        const float x = move->GetTransform().Position().x;
        EXPECT_GE(x, last);
        EXPECT_LE(x, 5.0f);
        last = x;
    }
    EXPECT_TRUE(move->Reached());
}

TEST_F(FXMoveToTest, ABezierFlightTakesASecondWhateverTheDistance) {
    for (float distance : {2.0f, 20.0f}) {
        SCOPED_TRACE(distance);
        FXMoveTo* move = Mover(Vec3(0), Move::Bezier);
        const int frames = Fly(move, Vec3(distance, 0, 0));
        EXPECT_GE(frames, 58);
        EXPECT_LE(frames, 61);
        EXPECT_LE(glm::length(move->GetTransform().Position() - Vec3(distance, 0, 0)),
                  move->threshold + 1e-4f);
    }
}

TEST_F(FXMoveToTest, ABezierFlightWhoseParameterPassesOneStillArrives) {
    // At 7 per second the parameter steps by 0.117: from 0.933 it jumps past 1 while still
    // 0.9 m short, and the curve beyond 1 leads away from the point.
    FXMoveTo* move = Mover(Vec3(0), Move::Bezier);
    move->bezierSpeed = 7;
    move->bezierOffset = Vec3(0, 5, 0);
    const int frames = Fly(move, Vec3(10, 0, 0), 60);
    EXPECT_EQ(frames, 9) << "the frame its parameter reaches 1";
    EXPECT_EQ(move->GetTransform().Position(), Vec3(10, 0, 0)) << "landed on the point";
    EXPECT_EQ(arrivals, 1);
}

TEST_F(FXMoveToTest, ItChasesAMovingDestinationAndAMovingTargetWins) {
    FXMoveTo* move = Mover(Vec3(0), Move::Linear);
    move->linearSpeed = 10;
    move->targetPos = Vec3(5, 0, 0);
    move->SetEnabled(true);
    for (int i = 0; i < 120 && !move->Reached(); ++i) {
        move->targetPos += Vec3(0, 0, 2 * DT);  // the cart slot drives on
        rt.RunFrames(1, DT);
    }
    ASSERT_TRUE(move->Reached());
    EXPECT_LE(glm::length(move->GetTransform().Position() - move->targetPos), move->threshold + 1e-4f);

    // A target object wins over targetPos; once it is gone the flight turns to targetPos.
    engine::SceneObject* target = engine::SceneObject::Create("Target");
    target->transform.SetPosition(Vec3(-3, 0, 0));
    FXMoveTo* chaser = Mover(Vec3(0), Move::Linear);
    chaser->target = target;
    chaser->targetPos = Vec3(3, 0, 0);
    chaser->SetEnabled(true);
    rt.RunFrames(30, DT);
    EXPECT_NEAR(chaser->GetTransform().Position().x, -0.5f, 0.02f) << "towards the target";
    engine::DestroyImmediate(target);
    const int frames = Fly(chaser, chaser->targetPos);
    EXPECT_GT(frames, 0);
    EXPECT_NEAR(chaser->GetTransform().Position().x, 2.9f, 0.02f);
}

TEST_F(FXMoveToTest, EnablingAgainRestartsFromWhereItIs) {
    FXMoveTo* move = Mover(Vec3(0), Move::Bezier);
    move->targetPos = Vec3(4, 0, 0);
    move->SetEnabled(true);
    rt.RunFrames(30, DT);  // half way along the curve
    const Vec3 midway = move->GetTransform().Position();
    EXPECT_GT(midway.y, 0.4f) << "raised by the curve";
    move->SetEnabled(false);
    rt.RunFrames(10, DT);
    EXPECT_EQ(move->GetTransform().Position(), midway) << "disabled, it holds";
    // A new flight from here: another full second.
    const int frames = Fly(move, Vec3(4, 0, 0));
    EXPECT_GE(frames, 58);
    EXPECT_LE(frames, 61);
}

TEST_F(FXMoveToTest, TheScaleCurveFollowsProgress) {
    FXMoveTo* move = Mover(Vec3(0), Move::Linear);
    move->linearSpeed = 2;
    move->threshold = 0.01f;
    move->enableScaleCurve = true;
    move->scaleCurve = engine::Curve::Linear(0, 1, 1, 0);  // shrinks on the way
    move->targetPos = Vec3(2, 0, 0);
    move->SetEnabled(true);
    rt.RunFrames(30, DT);  // half way
    EXPECT_NEAR(move->T(), 0.5f, 0.02f);
    EXPECT_NEAR(move->GetTransform().LocalScale().x, 0.5f, 0.02f);
    // Starting at the destination counts as arrived: full progress, scale at curve time 1.
    FXMoveTo* there = Mover(Vec3(1, 1, 1), Move::Linear);
    there->enableScaleCurve = true;
    there->scaleCurve = engine::Curve::Linear(0, 1, 1, 0.25f);
    EXPECT_EQ(Fly(there, Vec3(1, 1, 1)), 1);
    EXPECT_FLOAT_EQ(there->T(), 1.0f);
    EXPECT_FLOAT_EQ(there->GetTransform().LocalScale().x, 0.25f);
}

}  // namespace
