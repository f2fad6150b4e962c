/*
 * Checks how a rig follows and looks at a target, with and without damping, and how that reaches
 * the main camera. Each test moves the vehicle, runs frames and compares the rig's pose with the
 * target position plus offset. Damping covers 99% of a step in the damping time, whatever the
 * frame length. A rig starts on its target in its first frame and again after being enabled or
 * snapped, so lag only appears from the following move on.
 */
#include <gtest/gtest.h>

#include "CameraFixture.h"
#include "engine/camera/CameraDamping.h"

namespace engine::test {
namespace {

// A rig following a vehicle from behind and above.
class FollowTest : public CameraFixture {
protected:
    void SetUp() override {
        CameraFixture::SetUp();
        vehicle = SceneObject::Create("Vehicle");
        rig = AddRig("Game", {0, 0, 0}, 10);
        rig->follow = Ref<SceneObject>(vehicle);
        rig->followOffset = {0, 5, -10};
    }
    Vec3 RigPosition() const { return rig->GetTransform().Position(); }

    SceneObject* vehicle = nullptr;
    VirtualCamera* rig = nullptr;
};

TEST_F(FollowTest, RigidFollowKeepsTheOffsetEveryFrame) {
    Frames(1);
    ExpectNear(RigPosition(), {0, 5, -10}, 1e-6f);
    // Checked after the same single frame, so the rig has to move before the brain reads its pose.
    ExpectNear(CameraPosition(), {0, 5, -10}, 1e-6f, "the brain films through it");
    vehicle->transform.SetPosition({7, 0, 3});
    Frames(1);
    // The vehicle's {7, 0, 3} plus the offset {0, 5, -10}.
    ExpectNear(RigPosition(), {7, 5, -7}, 1e-5f);
}

TEST_F(FollowTest, DampedFollowLagsAndConverges) {
    rig->followDamping = {1, 1, 1};
    Frames(1);
    ExpectNear(RigPosition(), {0, 5, -10}, 1e-6f, "a new rig starts on its target");

    vehicle->transform.SetPosition({10, 0, 0});
    Frames(1);
    const float first = RigPosition().x;
    EXPECT_GT(first, 0.0f);
    // At damping 1 a frame of 1/60 s covers about 7.4% of the step, so x is near 0.74.
    EXPECT_LT(first, 1.0f);  // one frame covers a small part of the step
    // With the frame above this makes 60, exactly the damping time of one second.
    Frames(59);
    // After the damping time, 99% of the step is covered.
    EXPECT_NEAR(RigPosition().x, 9.9f, 1e-2f);
    Frames(120);
    ExpectNear(RigPosition(), {10, 5, -10}, 1e-3f, "converged");
}

TEST_F(FollowTest, DampingIsPerAxisAndIndependentOfTheFrameRate) {
    rig->followDamping = {0, 0.5f, 2};
    Frames(1);
    vehicle->transform.SetPosition({4, 4, 4});
    Frames(1);
    EXPECT_NEAR(RigPosition().x, 4.0f, 1e-5f);  // 0: rigid on that axis
    EXPECT_LT(RigPosition().y, 9.0f);
    // Both axes have the same step of 4, so their progress compares directly: damping 2 must cover
    // less than damping 0.5.
    EXPECT_LT(RigPosition().z - (-10.0f), RigPosition().y - 5.0f);  // slower damping lags more

    // Half a second in 30 frames or in 15 frames ends in the same place.
    const float deltas[] = {1.0f / 60.0f, 1.0f / 30.0f};
    float y[2];
    for (int i = 0; i < 2; ++i) {
        vehicle->transform.SetPosition({0, 0, 0});
        // Drops the lag left by the run before, so both runs start at rest with y at 5.
        rig->Snap();
        runtime->Frame(deltas[i]);
        vehicle->transform.SetPosition({0, 8, 0});
        // Adding 0.5 rounds to the nearest count, 30 or 15, where plain truncation could lose a
        // frame.
        for (int f = 0; f < static_cast<int>(0.5f / deltas[i] + 0.5f); ++f) runtime->Frame(deltas[i]);
        y[i] = RigPosition().y;
    }
    EXPECT_NEAR(y[0], y[1], 1e-3f);
    // Half a second is the y axis's damping time, so 99% of the step of 8 is done: 12.92.
    EXPECT_NEAR(y[0], 5.0f + 8.0f * 0.99f, 1e-2f);
}

TEST_F(FollowTest, OffsetSpaces) {
    vehicle->transform.SetPosition({1, 0, 1});
    vehicle->transform.SetEulerAngles({30, 90, 0});  // nose down, facing +X
    // World adds the offset as it is. TargetYaw turns it by the 90 degrees of heading only, so 10
    // behind becomes x = 1 - 10 = -9 and the height stays 5. Target applies the pitch as well.
    const struct {
        VirtualCamera::FollowSpace space;
        Vec3 expected;
    } cases[] = {
        {VirtualCamera::FollowSpace::World, {1, 5, -9}},
        {VirtualCamera::FollowSpace::TargetYaw, {-9, 5, 1}},
        {VirtualCamera::FollowSpace::Target, Vec3(1, 0, 1) + Mathf::Euler(30, 90, 0) * Vec3(0, 5, -10)},
    };
    for (const auto& c : cases) {
        rig->followSpace = c.space;
        Frames(1);
        ExpectNear(RigPosition(), c.expected, 1e-4f, std::to_string(static_cast<int>(c.space)));
    }
}

TEST_F(FollowTest, LookAtTurnsTheRigWithOptionalDamping) {
    rig->lookAt = Ref<SceneObject>(vehicle);
    rig->lookAtOffset = {0, 0, 0};
    Frames(1);
    // From {0, 5, -10} to the vehicle at the origin is {0, -5, 10}.
    ExpectNear(rig->GetTransform().Forward(), Mathf::Normalized({0, -5, 10}), 1e-5f, "looks at the vehicle");
    ExpectNear(mainCamera->transform.Forward(), rig->GetTransform().Forward(), 1e-5f, "the brain takes it");

    // Without a follow target the rig stays put and only turns.
    rig->follow = Ref<SceneObject>();
    rig->lookAtDamping = 1.0f;
    vehicle->transform.SetPosition({10, 5, -10});  // straight to the rig's right
    Frames(1);
    const float first = Mathf::Angle(rig->GetTransform().Forward(), Vec3(1, 0, 0));
    // The turn is 90 degrees in all, and one frame at damping 1 takes about 7% of it, leaving
    // roughly 83.
    EXPECT_GT(first, 80.0f);  // barely turned yet
    Frames(240);
    ExpectNear(rig->GetTransform().Forward(), {1, 0, 0}, 1e-3f, "damped aim arrives");
    ExpectNear(RigPosition(), {0, 5, -10}, 1e-6f, "did not move");
}

TEST_F(FollowTest, ARigEnabledAgainStartsOnItsTarget) {
    rig->followDamping = {2, 2, 2};
    Frames(1);
    rig->SetEnabled(false);
    vehicle->transform.SetPosition({50, 0, 0});
    Frames(3);
    ExpectNear(RigPosition(), {0, 5, -10}, 1e-6f, "disabled rigs do not move");
    rig->SetEnabled(true);
    Frames(1);
    // With damping 2 a single frame would cover less than 2 of the 50 units, so arriving at once
    // shows that the rig did not lag.
    ExpectNear(RigPosition(), {50, 5, -10}, 1e-5f, "snapped");
}

// The values fit 1 - 0.01^(dt / damping): damping 2 over one second gives 1 - 0.1 = 0.9. Zero or
// negative damping applies the whole step, and a frame of no length applies nothing.
TEST(CameraDampingTest, AppliedFraction) {
    EXPECT_FLOAT_EQ(CameraDamping::Applied(0.0f, 0.1f), 1.0f);
    EXPECT_FLOAT_EQ(CameraDamping::Applied(-1.0f, 0.1f), 1.0f);
    EXPECT_FLOAT_EQ(CameraDamping::Applied(1.0f, 0.0f), 0.0f);
    EXPECT_NEAR(CameraDamping::Applied(1.0f, 1.0f), 0.99f, 1e-6f);
    EXPECT_NEAR(CameraDamping::Applied(2.0f, 1.0f), 0.9f, 1e-6f);
}

}  // namespace
}  // namespace engine::test
