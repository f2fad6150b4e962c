// A turret turns its driven world angles towards its target at its speed, within its limits,
// and is on target once within about 36 degrees of its aim rotation.
#include "game/vehicle/VehicleTurret.h"
#include "tests/game/vehicle/WeaponsFixture.h"

namespace {

using namespace vehicle_test;
using engine::Mathf;

class TurretTest : public WeaponsTest {
protected:
    game::VehicleTurret* MakeTurret(bool x, bool y, Vec2 limit, float speed = 30,
                                    engine::Transform* parent = nullptr) {
        SceneObject* o = SceneObject::Create("Turret", parent);
        auto* turret = o->AddComponent<game::VehicleTurret>();
        turret->x = x;
        turret->y = y;
        turret->limit = limit;
        turret->speed = speed;
        turret->target = aim;
        return turret;
    }
    // The aim point in the horizontal plane at `yaw` degrees (clockwise from +Z), 10 units out.
    void AimAt(float yaw, float height = 0) {
        const Vec3 dir = Mathf::AngleAxis(yaw, Vec3(0, 1, 0)) * Vec3(0, 0, 10);
        aim->transform.SetPosition(dir + Vec3(0, height, 0));
    }
    static float Yaw(const game::VehicleTurret* t) { return t->GetTransform().EulerAngles().y; }
    static float Pitch(const game::VehicleTurret* t) {
        const float x = t->GetTransform().EulerAngles().x;
        return x > 180 ? x - 360 : x;
    }

    SceneObject* aim = nullptr;
    void SetUp() override {
        WeaponsTest::SetUp();
        aim = SceneObject::Create("Aim");
    }
};

TEST_F(TurretTest, TurnsAtItsSpeedUntilItFacesTheTarget) {
    game::VehicleTurret* turret = MakeTurret(false, true, Vec2(-360, 360), 30);
    AimAt(90);
    Run(1);
    EXPECT_NEAR(Yaw(turret), 30, 0.6f);
    Run(2.2f);
    EXPECT_NEAR(Yaw(turret), 90, 1e-3f);
    EXPECT_TRUE(turret->Aimed());
    EXPECT_NEAR(glm::length(turret->TargetDir()), 10, 1e-4f);
}

TEST_F(TurretTest, FollowsAnyHorizontalDirectionWithoutLimits) {
    for (float yaw : {45.0f, 135.0f, 200.0f, 270.0f, 350.0f}) {
        SCOPED_TRACE(yaw);
        game::VehicleTurret* turret = MakeTurret(false, true, Vec2(-360, 360), 360);
        AimAt(yaw);
        Run(1);
        EXPECT_NEAR(Mathf::DeltaAngle(Yaw(turret), yaw), 0, 1e-2f);
        // The short way round may leave it on the negated aim quaternion: still on target.
        EXPECT_TRUE(turret->Aimed());
    }
}

TEST_F(TurretTest, LimitsHoldTheDrivenAngleAndAimsJustLeftStayAtTheLowerLimit) {
    struct Case {
        float aim;
        float expected;
    } cases[] = {{45, 45}, {100, 90}, {270, 0}, {350, 0}, {5, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.aim);
        game::VehicleTurret* turret = MakeTurret(false, true, Vec2(0, 90), 360);
        AimAt(c.aim);
        Run(1);
        // Never to the left of its zero heading; a target a little to the left does not send
        // it round to the upper limit.
        EXPECT_NEAR(Mathf::DeltaAngle(Yaw(turret), c.expected), 0, 1e-2f);
        // Held at a limit it has reached its aim rotation, the clamped one: on target.
        EXPECT_TRUE(turret->Aimed());
    }
}

TEST_F(TurretTest, ElevationUnderASwingKeepsTheSwingsHeadingAndItsOwnLimits) {
    game::VehicleTurret* swing = MakeTurret(false, true, Vec2(-360, 360), 360);
    game::VehicleTurret* elevation = MakeTurret(true, false, Vec2(-20, 10), 360, &swing->GetTransform());
    struct Case {
        float height;  // at 10 units out
        float pitch;   // negative: the barrel rises
    } cases[] = {{1.7633f, -10}, {10, -20}, {-1.7633f, 10}, {-5, 10}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        AimAt(60, c.height);
        Run(1);
        EXPECT_NEAR(Mathf::DeltaAngle(Yaw(swing), 60), 0, 1e-2f);
        EXPECT_NEAR(Mathf::DeltaAngle(Yaw(elevation), 60), 0, 1e-2f);
        EXPECT_NEAR(Pitch(elevation), c.pitch, 0.05f);
    }
}

TEST_F(TurretTest, OnTargetWithinAboutThirtySixDegrees) {
    game::VehicleTurret* turret = MakeTurret(false, true, Vec2(-360, 360), 30);
    AimAt(90);
    Frames(1);
    EXPECT_FALSE(turret->Aimed());
    // 90 - 30 t degrees are left after t seconds; the dot product reaches 0.95 at 36.4.
    int firstAimed = -1;
    for (int frame = 1; frame < 240 && firstAimed < 0; ++frame) {
        Frames(1);
        if (turret->Aimed()) firstAimed = frame;
    }
    const float left = 90 - Yaw(turret);
    EXPECT_NEAR(left, 36.4f, 0.6f);
    EXPECT_NEAR(firstAimed, 107, 1);
}

TEST_F(TurretTest, WithoutATargetItStaysPut) {
    game::VehicleTurret* turret = MakeTurret(false, true, Vec2(-360, 360));
    turret->target = nullptr;
    turret->GetTransform().SetEulerAngles(Vec3(0, 20, 0));
    Run(1);
    EXPECT_NEAR(Yaw(turret), 20, 1e-3f);
}

}  // namespace
