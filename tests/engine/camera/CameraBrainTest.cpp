/*
 * Steps a small scene frame by frame to check which rig the brain films through and how the main
 * camera travels from one rig's pose to the next. Each test sets up rigs, changes a priority or an
 * enabled state, runs frames and only then reads the brain, because a change shows after the next
 * frame. The frame that notices a switch has blend progress 0, so a blend of one second needs 60
 * further frames, and frame counts such as 31 mean the switch plus half a second.
 */
#include <gtest/gtest.h>

#include "CameraFixture.h"
#include "engine/core/Destroy.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"

namespace engine::test {
namespace {

using BrainTest = CameraFixture;

// In the third row the base rig has the higher priority but is disabled, so the game rig films.
// The fourth row enables it again, and -5 beats -6 like any other pair.
TEST_F(BrainTest, HighestPriorityEnabledRigFilms) {
    VirtualCamera* game = AddRig("Game", {0, 5, -10}, 10);
    VirtualCamera* base = AddRig("Base", {20, 8, 0}, 10);
    // With a cut the camera stands on the new rig in the very frame of the switch, so one frame
    // per case is enough.
    brain->defaultBlend.style = CameraBrain::BlendStyle::Cut;

    const struct {
        int gamePriority;
        int basePriority;
        bool baseEnabled;
        VirtualCamera* expected;
    } cases[] = {
        {15, 10, true, game}, {10, 15, true, base}, {10, 15, false, game},
        {-5, -6, true, game}, {20, 15, true, game},
    };
    for (const auto& c : cases) {
        game->priority = c.gamePriority;
        base->priority = c.basePriority;
        base->SetEnabled(c.baseEnabled);
        Frames(1);
        EXPECT_EQ(brain->ActiveCamera(), c.expected) << c.gamePriority << " vs " << c.basePriority;
        ExpectNear(CameraPosition(), c.expected->GetTransform().Position(), 1e-5f, "cut to the live rig");
    }
    EXPECT_EQ(VirtualCamera::Highest(), game);
}

TEST_F(BrainTest, TiesGoToTheMostRecentlyEnabledRig) {
    VirtualCamera* a = AddRig("A", {0, 0, 0}, 10);
    VirtualCamera* b = AddRig("B", {1, 0, 0}, 10);
    Frames(1);
    EXPECT_EQ(brain->ActiveCamera(), b);

    // Both calls fall between two frames, so no frame sees A disabled. The enabling itself renews
    // its place in the tie.
    a->SetEnabled(false);
    a->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(brain->ActiveCamera(), a);

    // Switching the owning object off and on counts as enabling the rig too.
    b->Owner().SetActive(false);
    b->Owner().SetActive(true);
    Frames(1);
    EXPECT_EQ(brain->ActiveCamera(), b);

    // Prioritize wins the tie without any toggling, by giving A a later activation serial than B.
    a->Prioritize();
    Frames(1);
    EXPECT_EQ(brain->ActiveCamera(), a);
    EXPECT_GT(a->ActivationSerial(), b->ActivationSerial());

    // An inactive object's rig never films, whatever its priority.
    SceneObject* hidden = SceneObject::Create("Hidden");
    // Deactivated before the rig is added, so the rig is never active, not even for one frame.
    hidden->SetActive(false);
    hidden->AddComponent<VirtualCamera>()->priority = 99;
    Frames(1);
    EXPECT_EQ(brain->ActiveCamera(), a);
}

TEST_F(BrainTest, BlendsPositionRotationAndLensOverTheBlendTime) {
    const struct {
        CameraBrain::BlendStyle style;
        int frames;      // after the switch
        float progress;  // expected BlendProgress
        // EaseInOut follows 3p² - 2p³: at progress 0.25 that is 0.1875 - 0.03125 = 0.15625. Linear
        // has share equal to progress.
        float share;     // expected share of the new rig in the pose
    } cases[] = {
        {CameraBrain::BlendStyle::Linear, 0, 0.0f, 0.0f},
        {CameraBrain::BlendStyle::Linear, 15, 0.25f, 0.25f},
        {CameraBrain::BlendStyle::Linear, 30, 0.5f, 0.5f},
        {CameraBrain::BlendStyle::Linear, 60, 1.0f, 1.0f},
        {CameraBrain::BlendStyle::EaseInOut, 15, 0.25f, 0.15625f},
        {CameraBrain::BlendStyle::EaseInOut, 30, 0.5f, 0.5f},
        {CameraBrain::BlendStyle::EaseInOut, 45, 0.75f, 0.84375f},
        {CameraBrain::BlendStyle::Cut, 0, 1.0f, 1.0f},
    };
    for (const auto& c : cases) {
        // The old runtime goes first. SetUp alone would build the new one while the old one still
        // exists. SetUp also renews mainCamera and brain.
        runtime.reset();  // a fresh scene per case
        SetUp();
        VirtualCamera* from = AddRig("From", {0, 0, 0}, 10, 40.0f);
        VirtualCamera* to = AddRig("To", {10, 0, 0}, 5, 80.0f);
        to->GetTransform().SetEulerAngles({0, 90, 0});
        auto* lens = mainCamera->AddComponent<Camera>();
        brain->defaultBlend = {c.style, 1.0f};
        // Makes From the live rig first, since the first rig ever filmed is cut to and would leave
        // nothing to blend from.
        Frames(1);
        EXPECT_EQ(brain->ActiveCamera(), from);
        EXPECT_FALSE(brain->IsBlending());

        to->priority = 20;
        // One frame for the switch at progress 0, then c.frames of 1/60 s: 15 frames give 0.25.
        Frames(1 + c.frames);
        const std::string what =
            std::to_string(static_cast<int>(c.style)) + " after " + std::to_string(c.frames);
        EXPECT_EQ(brain->ActiveCamera(), to) << what;
        EXPECT_NEAR(brain->BlendProgress(), c.progress, 1e-4f) << what;
        EXPECT_EQ(brain->IsBlending(), c.progress < 1.0f) << what;
        EXPECT_NEAR(brain->BlendWeight(), c.share, 1e-4f) << what;
        ExpectNear(CameraPosition(), {10.0f * c.share, 0, 0}, 1e-3f, what);
        // Signed turn about the up axis from +Z. To faces 90 degrees, so a share of 0.5 should
        // give 45.
        const float yaw = Mathf::SignedAngle({0, 0, 1}, mainCamera->transform.Forward(), {0, 1, 0});
        EXPECT_NEAR(yaw, 90.0f * c.share, 0.05f) << what;
        EXPECT_NEAR(brain->FieldOfView(), 40.0f + 40.0f * c.share, 1e-3f) << what;
        EXPECT_NEAR(lens->fieldOfView, brain->FieldOfView(), 1e-6f) << what;
    }
}

TEST_F(BrainTest, ABlendHeadsForTheMovingRigAndRestartsFromMidway) {
    VirtualCamera* a = AddRig("A", {0, 0, 0}, 10);
    VirtualCamera* b = AddRig("B", {10, 0, 0}, 5);
    brain->defaultBlend = {CameraBrain::BlendStyle::Linear, 1.0f};
    Frames(1);
    b->priority = 20;
    Frames(31);
    ExpectNear(CameraPosition(), {5, 0, 0}, 1e-3f, "halfway");
    // The target rig moves during the blend: the blend follows it.
    b->GetTransform().SetPosition({20, 0, 0});
    // The 31st frame after the switch: 31/60 of the way from the blend's start at 0 to the rig's
    // new x of 20, about 10.33.
    Frames(1);
    EXPECT_NEAR(CameraPosition().x, 20.0f * (31.0f / 60.0f), 1e-2f);

    // Back to A mid-blend: a new blend from where the camera is now, without a jump.
    const Vec3 midway = CameraPosition();
    b->priority = 5;
    Frames(1);
    EXPECT_EQ(brain->ActiveCamera(), a);
    EXPECT_NEAR(brain->BlendProgress(), 0.0f, 1e-6f);
    ExpectNear(CameraPosition(), midway, 1e-5f, "no jump");
    Frames(60);
    EXPECT_FALSE(brain->IsBlending());
    ExpectNear(CameraPosition(), {0, 0, 0}, 1e-5f, "arrived");
}

TEST_F(BrainTest, FirstRigIsCutToAndNoRigHoldsThePose) {
    mainCamera->transform.SetPosition({3, 3, 3});
    brain->defaultBlend = {CameraBrain::BlendStyle::Linear, 1.0f};
    Frames(2);
    EXPECT_EQ(brain->ActiveCamera(), nullptr);
    ExpectNear(CameraPosition(), {3, 3, 3}, 1e-6f, "nothing films: the camera stays");

    VirtualCamera* a = AddRig("A", {0, 1, 0}, 10);
    Frames(1);
    EXPECT_EQ(brain->ActiveCamera(), a);
    // The default blend is linear over one second, yet the first rig is taken without it.
    EXPECT_FALSE(brain->IsBlending());
    ExpectNear(CameraPosition(), {0, 1, 0}, 1e-6f, "first rig: cut");

    // The live rig destroyed: the camera holds, then blends to the next rig that appears.
    Destroy(&a->Owner());
    Frames(2);
    EXPECT_EQ(brain->ActiveCamera(), nullptr);
    ExpectNear(CameraPosition(), {0, 1, 0}, 1e-6f, "held");
    AddRig("B", {0, 11, 0}, 10);
    // The switch frame plus 30 more is half of the second: midway between the held y of 1 and B's
    // 11 is 6.
    Frames(31);
    EXPECT_TRUE(brain->IsBlending());
    ExpectNear(CameraPosition(), {0, 6, 0}, 1e-3f, "blending from the held pose");
}

TEST_F(BrainTest, UnscaledBlendsIgnoreTheTimeScale) {
    AddRig("A", {0, 0, 0}, 10);
    VirtualCamera* b = AddRig("B", {10, 0, 0}, 5);
    brain->defaultBlend = {CameraBrain::BlendStyle::Linear, 1.0f};
    Frames(1);
    Time::SetTimeScale(0.0f);
    b->priority = 20;
    // The switch to B still happens at time scale 0, but the blend gets no time and stays at its
    // start.
    Frames(31);
    EXPECT_NEAR(brain->BlendProgress(), 0.0f, 1e-6f);  // paused
    brain->ignoreTimeScale = true;
    // 30 frames and not 31, because the switch frame has already passed.
    Frames(30);
    EXPECT_NEAR(brain->BlendProgress(), 0.5f, 1e-4f);
    // The checks above are EXPECTs, which do not end the test, so the scale is put back even when
    // one fails.
    Time::SetTimeScale(1.0f);
}

}  // namespace
}  // namespace engine::test
