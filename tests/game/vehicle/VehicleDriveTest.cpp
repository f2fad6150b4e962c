// Driving under joystick events: speed, absolute steering, stopping, the engine sounds, the
// reversing beeper, the forced position of the base zones, and the slowing of the vehicle
// while its drum crushes tough fragments.
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Destroy.h"
#include "engine/core/Log.h"
#include "game/audio/AudioData.h"
#include "game/audio/AudioUnit.h"
#include "tests/game/vehicle/VehicleFixture.h"

namespace {

using namespace vehicle_test;
using engine::Mathf;
using engine::Quat;

constexpr float EPS = 1e-3f;

class VehicleDriveTest : public VehicleTest {
protected:
    void Stick(const Vec2& direction) {
        game::EventBus::SetPayload(game::Events::INPUT_JOYSTICK_MOVE, direction);
        game::EventBus::Emit(game::Events::INPUT_JOYSTICK_MOVE);
    }
    Vec3 Position() const { return vehicle->GetTransform().Position(); }
    Vec3 Forward() const { return vehicle->GetTransform().Forward(); }
    // Heading in degrees from +Z towards +X.
    float Heading() const { return Mathf::ToEuler(vehicle->GetTransform().Rotation()).y; }
};

TEST_F(VehicleDriveTest, FullDeflectionSpeedsUpAtAccToTopSpeedAlongTheStick) {
    MakeVehicle();
    Frames(1);
    Stick(Vec2(0, 1));
    Frames(30);  // 0.5 s at 5 units/s^2
    EXPECT_NEAR(vehicle->CurSpeed(), 2.5f, EPS);
    EXPECT_NEAR(vehicle->TargetSpeed(), 6, EPS);
    Run(1);
    EXPECT_NEAR(vehicle->CurSpeed(), 6, EPS);
    EXPECT_NEAR(vehicle->SpeedPercent(), 1, EPS);
    // Straight up the world's +Z, the way it faced.
    EXPECT_NEAR(Position().x, 0, EPS);
    EXPECT_GT(Position().z, 4);
    EXPECT_NEAR(Forward().z, 1, 1e-5f);
}

TEST_F(VehicleDriveTest, TopSpeedFollowsTheDeflection) {
    struct Case {
        Vec2 stick;
        float speed;
    } cases[] = {{{0, 0.5f}, 3}, {{0.3f, 0.4f}, 3}, {{0, 0.25f}, 1.5f}, {{0, 1}, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        MakeVehicle();
        Stick(c.stick);
        Run(3);
        EXPECT_NEAR(vehicle->CurSpeed(), c.speed, EPS);
        engine::DestroyImmediate(&vehicle->Owner());
    }
}

TEST_F(VehicleDriveTest, SteeringIsAbsoluteAndTurnsAtRotSpeed) {
    MakeVehicle();
    Frames(1);
    // Right on the stick is world +X, whatever the heading: a quarter turn at 90 degrees/s.
    Stick(Vec2(1, 0));
    Run(0.5f);
    EXPECT_NEAR(Heading(), 45, 0.5f);
    Run(0.6f);
    EXPECT_NEAR(Heading(), 90, EPS);
    EXPECT_NEAR(Forward().x, 1, EPS);
    // Up from there is +Z again, not "ahead".
    Stick(Vec2(0, 1));
    Run(1.1f);
    EXPECT_NEAR(Forward().z, 1, 1e-5f);
}

TEST_F(VehicleDriveTest, FacingNorthGivenSouthItTurnsWhileMovingOnAndNeverReverses) {
    MakeVehicle();
    Stick(Vec2(0, 1));
    Run(2);
    ASSERT_NEAR(vehicle->CurSpeed(), 6, EPS);
    Stick(Vec2(0, -1));
    const Vec3 before = Position();
    Run(1);
    // Half way round after one second at 90 degrees/s, still at top speed.
    EXPECT_NEAR(Mathf::Angle(vehicle->GetTransform().Rotation(), Quat(1, 0, 0, 0)), 90, 0.5f);
    EXPECT_NEAR(vehicle->CurSpeed(), 6, EPS);
    EXPECT_GT(Position().z, before.z + 2);  // carried on its arc, never backwards
    Run(1.1f);
    EXPECT_NEAR(Forward().z, -1, EPS);
    EXPECT_GE(vehicle->TargetSpeed(), 0);
}

TEST_F(VehicleDriveTest, ReleaseOrADeflectionOfOneHundredthStopsAndKeepsTheHeading) {
    for (const Vec2 stop : {Vec2(0), Vec2(0.01f, 0), Vec2(0, -0.01f)}) {
        SCOPED_TRACE(stop.x + stop.y);
        MakeVehicle();
        Stick(Vec2(0.6f, 0.8f));
        Run(2);
        const Quat heading = vehicle->GetTransform().Rotation();
        ASSERT_NEAR(vehicle->CurSpeed(), 6, EPS);
        Stick(stop);
        EXPECT_EQ(vehicle->MoveInput(), stop);
        Run(0.5f);
        EXPECT_NEAR(vehicle->TargetSpeed(), 0, EPS);
        EXPECT_NEAR(vehicle->CurSpeed(), 3.5f, EPS);  // down at 5 units/s^2
        EXPECT_NEAR(Mathf::Angle(vehicle->GetTransform().Rotation(), heading), 0, 0.01f);
        Run(1);
        EXPECT_EQ(vehicle->CurSpeed(), 0);
        const Vec3 rest = Position();
        Run(0.5f);
        EXPECT_EQ(Position(), rest);
        engine::DestroyImmediate(&vehicle->Owner());
    }
}

TEST_F(VehicleDriveTest, JoystickDataThatIsNoVectorIsRefused) {
    MakeVehicle();
    Stick(Vec2(0, 1));
    engine::LogCapture log;
    game::EventBus::SetPayload(game::Events::INPUT_JOYSTICK_MOVE, true);
    game::EventBus::Emit(game::Events::INPUT_JOYSTICK_MOVE);
    EXPECT_TRUE(log.Contains("input_joystick_move"));
    EXPECT_EQ(vehicle->MoveInput(), Vec2(0, 1));
}

TEST_F(VehicleDriveTest, EngineLoopFollowsTheVehicleAndRisesWithSpeed) {
    MakeVehicle();
    Frames(1);
    game::AudioUnit* loop = vehicle->EngineLoopUnit();
    ASSERT_NE(loop, nullptr);
    EXPECT_TRUE(loop->IsPlaying());
    EXPECT_EQ(loop->Target(), &vehicle->GetTransform());
    EXPECT_NEAR(loop->Volume(), 0.2f, EPS);
    EXPECT_NEAR(loop->Pitch(), 0.8f, EPS);
    Stick(Vec2(0, 0.5f));
    Run(2);
    EXPECT_NEAR(loop->Volume(), 0.6f, EPS);
    EXPECT_NEAR(loop->Pitch(), 1.2f, EPS);
    EXPECT_NEAR(glm::distance(loop->Position(), Position()), 0, 0.2f);
    // The start sound was played once, where the vehicle stood.
    int starts = 0;
    for (SceneObject* survivor : rt->SurvivorScene().Roots())
        for (auto* unit : survivor->GetComponentsInChildren<game::AudioUnit>(true))
            starts += unit->AudioData() == vehicle->audioEngineStart;
    EXPECT_EQ(starts, 1);
    // Gone with the vehicle: the loop fades out and goes back to the pool.
    engine::Destroy(&vehicle->Owner());
    Run(0.5f);
    EXPECT_FALSE(loop->InUse());
}

TEST_F(VehicleDriveTest, ReverseBeeperSoundsOnlyWhileTheAimedSpeedIsBelowATenth) {
    // With a non-negative top speed the aimed speed is never negative: no beep at all.
    MakeVehicle();
    for (const Vec2 stick : {Vec2(0, 1), Vec2(0, -1), Vec2(-1, 0), Vec2(0)}) {
        Stick(stick);
        Run(0.5f);
        EXPECT_EQ(vehicle->ReverseWarningUnit(), nullptr);
    }
    engine::DestroyImmediate(&vehicle->Owner());
    // A template whose top speed is negative drives backwards, and beeps while it does.
    MakeVehicle([](nlohmann::json& v) { v["components"][0]["speedMax"] = -4; });
    Frames(1);
    Stick(Vec2(0, 1));
    Frames(1);
    game::AudioUnit* beeper = vehicle->ReverseWarningUnit();
    ASSERT_NE(beeper, nullptr);
    EXPECT_TRUE(beeper->IsPlaying());
    EXPECT_EQ(beeper->Target(), &vehicle->GetTransform());
    Run(1);
    EXPECT_EQ(vehicle->ReverseWarningUnit(), beeper);  // one beeper, not one per frame
    EXPECT_LT(Position().z, -1);
    Stick(Vec2(0, 0.02f));  // aims at -0.08: above -0.1
    Frames(1);
    EXPECT_EQ(vehicle->ReverseWarningUnit(), nullptr);
    EXPECT_FALSE(beeper->InUse());
}

TEST_F(VehicleDriveTest, ForcedPositionStopsTurnsAndGlidesToTheMark) {
    MakeVehicle();
    SceneObject* mark = SceneObject::Create("Mark");
    mark->transform.SetPosition(Vec3(4, 0, 2));
    mark->transform.SetRotation(Mathf::Euler(0, 90, 0));
    Stick(Vec2(0, 1));
    Run(1);
    Stick(Vec2(0));  // resting in the zone (a held stick would keep turning it back)
    vehicle->SetForcePosTrans(mark);
    vehicle->SetEnableForcePos(true);
    Frames(1);
    EXPECT_EQ(vehicle->TargetSpeed(), 0);
    Run(4);
    EXPECT_EQ(vehicle->CurSpeed(), 0);
    EXPECT_NEAR(glm::distance(Position(), Vec3(4, 0, 2)), 0, 0.05f);
    EXPECT_NEAR(Heading(), 90, 0.01f);
    vehicle->SetEnableForcePos(false);
    Stick(Vec2(0, 1));
    Run(1);
    EXPECT_GT(vehicle->CurSpeed(), 4);
}

TEST_F(VehicleDriveTest, AnimSpeedMulReachesTheAnimatorsFloatWithItsOwnSpelling) {
    MakeVehicle();
    vehicle->SetAnimSpeedMul(0.5f);  // no animator: only stored
    EXPECT_EQ(vehicle->AnimSpeedMul(), 0.5f);
    auto* animator = vehicle->Owner().AddComponent<engine::Animator>();
    animator->parameters.push_back({"AnimSpeddMul", engine::Animator::ParameterType::Float, 1});
    vehicle->animator = animator;
    vehicle->SetAnimSpeedMul(1.75f);
    EXPECT_EQ(animator->GetFloat("AnimSpeddMul"), 1.75f);
}

// A row of fragments in the drum's path, every 0.5 units from z = 2.5.
class CrushTest : public VehicleDriveTest {
protected:
    void Row(int hp, int count = 14) {
        for (int i = 0; i < count; ++i) MakeFrag(Vec3(0, 0.5f, 2.5f + 0.5f * i), hp, Vec3(0.45f));
    }
    // Drives up the row for `seconds`; the lowest applied multiplier seen.
    float Drive(float seconds) {
        Stick(Vec2(0, 1));
        float lowest = 1;
        for (int i = 0; i < std::lround(seconds / DT); ++i) {
            Frames(1);
            lowest = std::min(lowest, vehicle->CurSpeedMul());
        }
        return lowest;
    }
};

TEST_F(CrushTest, ToughFragmentsSlowTheVehicleSmoothlyAndItRecovers) {
    MakeVehicle();
    Row(40);  // four times the drum's damage of 10
    const float lowest = Drive(2.5f);
    game::Hitbox* drum = vehicle->efficiencySource->CurHitbox();
    ASSERT_NE(drum, nullptr);
    EXPECT_LT(lowest, 0.6f);
    EXPECT_GT(lowest, 0.25f - EPS);
    const float crushedTo = Position().z;
    // Past the row the efficiency returns to 1 and the speed follows at its own rate.
    Stick(Vec2(0, 1));
    Run(2);
    EXPECT_EQ(drum->Efficiency(), 1);
    EXPECT_NEAR(vehicle->CurSpeedMul(), 1, 0.01f);
    EXPECT_GT(Position().z, crushedTo + 8);

    // The same drive through weak fragments is not slowed at all.
    engine::DestroyImmediate(&vehicle->Owner());
    MakeVehicle();
    Row(5);
    EXPECT_EQ(Drive(2.5f), 1);
    EXPECT_GT(Position().z, crushedTo + 1);
}

TEST_F(CrushTest, TheAppliedMultiplierApproachesTheEfficiencyAtSpeedMulLerp) {
    MakeVehicle();
    Frames(1);
    MakeFrag(Vec3(0, 0.5f, 1.5f), 40);  // inside the drum's volume
    // Enter on the next physics step, break on the first tick past 0.1 s.
    for (int i = 0; i < 12 && vehicle->SpeedMul() == 1; ++i) Frames(1);
    ASSERT_NEAR(vehicle->SpeedMul(), 0.25f, EPS);
    const float before = vehicle->CurSpeedMul();
    Frames(1);
    ASSERT_NEAR(vehicle->SpeedMul(), 0.25f, EPS);
    // One frame of lerp from there, with the factor 3 x dt.
    EXPECT_NEAR(vehicle->CurSpeedMul(), before + (0.25f - before) * 3 * DT, 1e-4f);
}

}  // namespace
