#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/anim/AimConstraint.h"
#include "engine/anim/Animator.h"
#include "engine/anim/Rig.h"
#include "engine/core/Destroy.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace engine {
namespace {

constexpr float DT = 1.0f / 60.0f;

// A tank: the rig sits on the body, the turret (a child) aims at a marker to its right.
class RigTest : public ::testing::Test {
protected:
    void SetUp() override {
        runtime = std::make_unique<Runtime>();
        tank = SceneObject::Create("Tank");
        tank->transform.SetPosition({0, 0, 5});
        rig = tank->AddComponent<Rig>();
        turret = SceneObject::Create("Turret", &tank->transform);
        turret->transform.SetLocalPosition({0, 1, 0});
        marker = SceneObject::Create("Marker");
        marker->transform.SetPosition({10, 1, 5});
        aim = turret->AddComponent<AimConstraint>();
        aim->target = Ref<SceneObject>(marker);
    }
    void TearDown() override { runtime.reset(); }

    Vec3 TurretForward() const { return turret->transform.Forward(); }

    std::unique_ptr<Runtime> runtime;
    SceneObject* tank = nullptr;
    SceneObject* turret = nullptr;
    SceneObject* marker = nullptr;
    Rig* rig = nullptr;
    AimConstraint* aim = nullptr;
};

void ExpectDirection(const Vec3& actual, const Vec3& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// Restored rotations are renormalised, so they may differ in the last bit.
void ExpectSameRotation(const Quat& actual, const Quat& expected) {
    EXPECT_GT(std::abs(Mathf::Dot(actual, expected)), 1.0f - 1e-6f);
}

TEST_F(RigTest, AimTurnsTheChildToTheTarget) {
    runtime->Frame(DT);
    ExpectDirection(TurretForward(), {1, 0, 0}, "aimed at the marker");
    marker->transform.SetPosition({0, 1, -5});
    runtime->Frame(DT);
    ExpectDirection(TurretForward(), {0, 0, -1}, "follows the marker");
    // The parent turning does not spoil the aim: it is in world space.
    tank->transform.SetEulerAngles({0, 70, 0});
    runtime->Frame(DT);
    ExpectDirection(TurretForward(), {0, 0, -1}, "parent turned");
    ExpectDirection(turret->transform.Up(), {0, 1, 0}, "kept upright");
}

TEST_F(RigTest, RigOffLeavesTheChildAndTurningItOffRestoresThePose) {
    turret->transform.SetLocalEulerAngles({0, 20, 0});
    const Quat rest = turret->transform.LocalRotation();
    rig->SetEnabled(false);
    runtime->RunFrames(3, DT);
    ExpectSameRotation(turret->transform.LocalRotation(), rest);

    rig->SetEnabled(true);
    runtime->Frame(DT);
    ExpectDirection(TurretForward(), {1, 0, 0}, "rig on");
    rig->SetEnabled(false);
    runtime->Frame(DT);
    ExpectSameRotation(turret->transform.LocalRotation(), rest);

    // Disabling the constraint lets go the same way.
    rig->SetEnabled(true);
    runtime->Frame(DT);
    aim->SetEnabled(false);
    ExpectSameRotation(turret->transform.LocalRotation(), rest);
}

TEST_F(RigTest, WeightsBlendFromTheRestPose) {
    const struct {
        float rigWeight;
        float aimWeight;
        float expectedYaw;  // degrees from +Z towards +X
    } cases[] = {
        {1.0f, 1.0f, 90.0f}, {0.5f, 1.0f, 45.0f}, {1.0f, 0.5f, 45.0f},
        {0.5f, 0.5f, 22.5f}, {0.0f, 1.0f, 0.0f},  {2.0f, 1.0f, 90.0f},
    };
    for (const auto& c : cases) {
        rig->weight = c.rigWeight;
        aim->weight = c.aimWeight;
        // Several frames: the blend starts from the rest pose every time, it does not creep.
        runtime->RunFrames(5, DT);
        const float yaw = Mathf::SignedAngle({0, 0, 1}, TurretForward(), {0, 1, 0});
        EXPECT_NEAR(yaw, c.expectedYaw, 0.01f) << c.rigWeight << " x " << c.aimWeight;
    }
}

TEST_F(RigTest, AimAxisAndConstrainedObject) {
    // The constraint may sit on the rig object and turn another child along its right axis.
    aim->SetEnabled(false);
    SceneObject* barrel = SceneObject::Create("Barrel", &tank->transform);
    auto* side = tank->AddComponent<AimConstraint>();
    side->constrainedObject = Ref<SceneObject>(barrel);
    side->target = Ref<SceneObject>(marker);
    side->aimAxis = {1, 0, 0};
    marker->transform.SetPosition({0, 0, 15});  // straight ahead of the tank
    runtime->Frame(DT);
    ExpectDirection(barrel->transform.Right(), {0, 0, 1}, "right axis aims");
    ExpectDirection(tank->transform.Forward(), {0, 0, 1}, "own object untouched");
}

TEST_F(RigTest, WorksWithoutARigAndWithoutATarget) {
    rig->SetEnabled(false);
    Destroy(rig);
    runtime->Frame(DT);
    EXPECT_EQ(aim->GetRig(), nullptr);
    ExpectDirection(TurretForward(), {0, 0, 1}, "rig off in its last frame");
    runtime->Frame(DT);
    ExpectDirection(TurretForward(), {1, 0, 0}, "no rig: own weight only");
    aim->target = Ref<SceneObject>();
    runtime->Frame(DT);
    ExpectDirection(TurretForward(), {0, 0, 1}, "no target: rest pose");
}

TEST_F(RigTest, AppliesAfterTheAnimatorEveryFrame) {
    // The animator swings the turret; the rig overrides it, and shows it again when off.
    AnimationClip swing;
    swing.wrapMode = AnimationClip::WrapMode::Loop;
    AnimationClip::Track track;
    track.path = "Turret";
    track.rotation.y = Curve::Linear(0.0f, 0.0f, 1.0f, -60.0f);
    swing.tracks = {track};
    auto* animator = tank->AddComponent<Animator>();
    Animator::State state;
    state.clip = &swing;
    animator->states = {state};

    runtime->RunFrames(31, DT);
    ExpectDirection(TurretForward(), {1, 0, 0}, "rig wins over the clip");
    rig->weight = 0.5f;
    runtime->Frame(DT);
    // Halfway between the clip's -31 degrees (at 31/60 s) and the aim's 90.
    const float yaw = Mathf::SignedAngle({0, 0, 1}, TurretForward(), {0, 1, 0});
    EXPECT_NEAR(yaw, (90.0f - 31.0f) / 2.0f, 0.05f);
    rig->SetEnabled(false);
    runtime->Frame(DT);
    const float clipYaw = Mathf::SignedAngle({0, 0, 1}, TurretForward(), {0, 1, 0});
    EXPECT_NEAR(clipYaw, -32.0f, 0.05f);
}

}  // namespace
}  // namespace engine
