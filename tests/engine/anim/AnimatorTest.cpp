/*
 * Steps an animator through a real runtime at a fixed frame time and reads the outcome from a
 * child object's local x, so clip time shows up as distance. The fixture gives one animator two
 * states, an attack that depends on a bool and an idle with no condition, and the tests then
 * change parameters, states or clips and run frames. Parameter reads show a change at once, but
 * the chosen state and the pose follow only when a frame runs. The frame that selects a state
 * samples it at time zero, so n frames after a switch the clip has advanced n - 1 steps.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/Animator.h"
#include "engine/core/Destroy.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace engine {
namespace {

// At this step 30 frames make half a second, in which the attack clip's 10 units per second move
// the arm by 5.
constexpr float DT = 1.0f / 60.0f;

// A vehicle whose arm is animated: idle holds the arm at x = -1; the attack clip moves it
// from x = 0 to x = 10 over one second and holds there.
class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        idle.name = "idle";
        idle.wrapMode = AnimationClip::WrapMode::Loop;
        AnimationClip::Track hold;
        hold.path = "Arm";
        // Only x is keyed. The arm's y of 2, set below, has to survive sampling.
        hold.position.x = Curve::Constant(-1.0f);
        idle.tracks = {hold};
        // A constant curve has no end time to take a length from, so the looping clip is given
        // one.
        idle.length = 1.0f;

        attack.name = "attack";
        attack.wrapMode = AnimationClip::WrapMode::Once;
        AnimationClip::Track swing;
        swing.path = "Arm";
        swing.position.x = Curve::Linear(0.0f, 0.0f, 1.0f, 10.0f);
        attack.tracks = {swing};

        runtime = std::make_unique<Runtime>();
        vehicle = SceneObject::Create("Vehicle");
        arm = SceneObject::Create("Arm", &vehicle->transform);
        arm->transform.SetLocalPosition({0, 2, 0});
        animator = vehicle->AddComponent<Animator>();
        // The third value is the starting value, held as a float whatever the type: 0.0 reads back
        // as false and 2.0 as the integer 2.
        animator->parameters = {{"IsAttacking", Animator::ParameterType::Bool, 0.0f},
                                {"AnimSpeedMul", Animator::ParameterType::Float, 1.0f},
                                {"Gear", Animator::ParameterType::Int, 2.0f}};
        Animator::State attacking;
        attacking.name = "Attack";
        attacking.clip = &attack;
        attacking.parameter = "IsAttacking";
        attacking.condition = Animator::Condition::IsTrue;
        Animator::State resting;
        resting.name = "Idle";
        resting.clip = &idle;
        // Order is priority. Idle has no condition and could play at any time, so attack must come
        // first to win while IsAttacking is true. Tests rely on this order when they edit
        // states[0].
        animator->states = {attacking, resting};
        animator->speedParameter = "AnimSpeedMul";
    }
    // The states point at the fixture's clips by address, so the runtime goes first, while those
    // clips are still alive.
    void TearDown() override { runtime.reset(); }

    float ArmX() const { return arm->transform.LocalPosition().x; }
    void Frames(int n) { runtime->RunFrames(n, DT); }

    // Clips outlive the runtime, as data assets do.
    AnimationClip idle;
    AnimationClip attack;
    std::unique_ptr<Runtime> runtime;
    // These are plain observers that the fixture does not delete. Once a test has destroyed an
    // object, its pointer here must not be followed.
    SceneObject* vehicle = nullptr;
    SceneObject* arm = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, BoolSwitchesBetweenIdleAndActionClips) {
    Frames(1);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    EXPECT_FLOAT_EQ(ArmX(), -1.0f);
    EXPECT_FLOAT_EQ(arm->transform.LocalPosition().y, 2.0f);  // not keyed, left alone

    animator->SetBool("IsAttacking", true);
    Frames(1);  // the new clip starts from its first pose in the frame it is chosen
    EXPECT_EQ(animator->CurrentStateName(), "Attack");
    EXPECT_NEAR(ArmX(), 0.0f, 1e-5f);
    // The frame above showed clip time 0, so these 30 bring it to 0.5 s: 10 * 0.5 = 5.
    Frames(30);
    EXPECT_NEAR(ArmX(), 5.0f, 1e-3f);
    // Clip time would now be 1.5 s, half a second past the last key.
    Frames(60);
    EXPECT_NEAR(ArmX(), 10.0f, 1e-4f);  // a Once clip holds its last pose

    animator->SetBool("IsAttacking", false);
    Frames(1);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    EXPECT_FLOAT_EQ(ArmX(), -1.0f);

    // Back to the action: it restarts from its beginning.
    animator->SetBool("IsAttacking", true);
    Frames(1);
    EXPECT_NEAR(ArmX(), 0.0f, 1e-5f);
}

TEST_F(AnimatorTest, SpeedsScaleTheDistanceAlongTheClip) {
    const struct {
        float animatorSpeed;
        float stateSpeed;
        float speedParameter;
        float expectedX;  // after half a second of attack
    } cases[] = {
        {1.0f, 1.0f, 1.0f, 5.0f},  {1.0f, 1.0f, 0.5f, 2.5f}, {1.0f, 1.0f, 0.0f, 0.0f},
        {1.0f, 1.0f, 2.0f, 10.0f}, {0.5f, 1.0f, 1.0f, 2.5f}, {0.5f, 2.0f, 0.5f, 2.5f},
    };
    for (const auto& c : cases) {
        animator->speed = c.animatorSpeed;
        animator->states[0].speed = c.stateSpeed;
        animator->SetFloat("AnimSpeedMul", c.speedParameter);
        // A frame in idle makes the next attack restart from zero. Without it the clip would carry
        // on from the previous case.
        animator->SetBool("IsAttacking", false);
        Frames(1);
        animator->SetBool("IsAttacking", true);
        // One frame to enter the clip at time 0, then 30 that advance it.
        Frames(31);
        EXPECT_NEAR(ArmX(), c.expectedX, 2e-3f)
            << c.animatorSpeed << " x " << c.stateSpeed << " x " << c.speedParameter;
    }
}

// No frame runs here: defaults can be read straight after setup, and a set value can be read back
// immediately.
TEST_F(AnimatorTest, ParametersReadTheirDefaultsAndTheirTypes) {
    EXPECT_FALSE(animator->GetBool("IsAttacking"));
    EXPECT_FLOAT_EQ(animator->GetFloat("AnimSpeedMul"), 1.0f);
    EXPECT_EQ(animator->GetInteger("Gear"), 2);
    animator->SetInteger("Gear", -3);
    EXPECT_EQ(animator->GetInteger("Gear"), -3);
    animator->SetFloat("AnimSpeedMul", 0.25f);
    EXPECT_FLOAT_EQ(animator->GetFloat("AnimSpeedMul"), 0.25f);
    EXPECT_TRUE(animator->HasParameter("Gear"));
    EXPECT_FALSE(animator->HasParameter("AnimSpeddMul"));
}

// The warning count is cumulative over the whole test. Repeated use of one bad name adds one, and
// each new bad name or wrong type adds another.
TEST_F(AnimatorTest, UnknownParametersWarnOncePerName) {
    LogCapture cap;
    animator->SetFloat("AnimSpeddMul", 0.5f);
    animator->SetFloat("AnimSpeddMul", 0.7f);
    // The third use of the same bad name. Reading it yields 0, not the 0.7 just passed in, so a
    // failed set does not create the parameter.
    EXPECT_FLOAT_EQ(animator->GetFloat("AnimSpeddMul"), 0.0f);
    EXPECT_EQ(cap.Count(Log::Level::Warning), 1);
    EXPECT_TRUE(
        cap.Contains("Animator on \"Vehicle\": no float parameter \"AnimSpeddMul\"", Log::Level::Warning));

    // The right name with the wrong type is just as unknown, and changes nothing.
    animator->SetFloat("IsAttacking", 1.0f);
    EXPECT_FALSE(animator->GetBool("IsAttacking"));
    EXPECT_EQ(cap.Count(Log::Level::Warning), 2);
    EXPECT_TRUE(cap.Contains("no float parameter \"IsAttacking\"", Log::Level::Warning));
    EXPECT_EQ(cap.Count(Log::Level::Error), 0);

    // A state reading a parameter nobody declared never plays, and says so once.
    animator->states[0].parameter = "IsDigging";
    // The attack state no longer reads this parameter, so setting it must not bring the state
    // back.
    animator->SetBool("IsAttacking", true);
    Frames(3);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    EXPECT_EQ(cap.Count(Log::Level::Warning), 3);
}

// Comparisons are strict: with Gear at 2, Greater 2 and Less 2 both fail. IsFalse also works on an
// integer and holds at 0. When the condition fails, the unconditional idle state is chosen
// instead.
TEST_F(AnimatorTest, ConditionsOnNumbers) {
    const struct {
        Animator::Condition condition;
        float threshold;
        int gear;
        bool plays;
    } cases[] = {
        {Animator::Condition::Greater, 1.0f, 2, true},  {Animator::Condition::Greater, 2.0f, 2, false},
        {Animator::Condition::Less, 3.0f, 2, true},     {Animator::Condition::Less, 2.0f, 2, false},
        {Animator::Condition::Equals, 2.0f, 2, true},   {Animator::Condition::Equals, 1.0f, 2, false},
        {Animator::Condition::NotEqual, 1.0f, 2, true}, {Animator::Condition::IsFalse, 0.0f, 0, true},
    };
    for (const auto& c : cases) {
        animator->states[0].parameter = "Gear";
        animator->states[0].condition = c.condition;
        animator->states[0].threshold = c.threshold;
        animator->SetInteger("Gear", c.gear);
        // The state is selected again during a frame, so one is enough to replace the previous
        // case's choice.
        Frames(1);
        EXPECT_EQ(animator->CurrentStateName(), c.plays ? "Attack" : "Idle")
            << static_cast<int>(c.condition) << " " << c.threshold;
    }
}

TEST_F(AnimatorTest, CrossfadeBlendsTheOutgoingPoseIntoTheNewClip) {
    animator->crossfade = 0.5f;
    // Idle has to be sampled once so that there is an outgoing pose at x = -1 to fade from.
    Frames(1);
    animator->SetBool("IsAttacking", true);
    Frames(1);
    EXPECT_TRUE(animator->IsCrossfading());
    EXPECT_NEAR(ArmX(), -1.0f, 1e-5f);  // nothing of the new clip yet
    // The fade weight is 0.25 s / 0.5 s = 0.5, giving (-1 + 2.5) / 2 = 0.75.
    Frames(15);
    // A quarter second in: attack at 2.5, half faded in from idle's -1.
    EXPECT_NEAR(ArmX(), 0.75f, 2e-3f);
    // Half a second after the switch the fade is complete. The clip kept advancing during the
    // fade, so the arm is at 5 and not back at the start.
    Frames(15);
    EXPECT_FALSE(animator->IsCrossfading());
    EXPECT_NEAR(ArmX(), 5.0f, 2e-3f);
}

TEST_F(AnimatorTest, DisabledAnimatorLeavesThePoseAndResumes) {
    animator->SetBool("IsAttacking", true);
    // Fifteen steps after the entry frame, 0.25 s into the clip.
    Frames(16);
    const float x = ArmX();
    EXPECT_NEAR(x, 2.5f, 2e-3f);
    animator->SetEnabled(false);
    // A pose set by hand shows whether the animator still writes: a single sample would overwrite
    // the 7.
    arm->transform.SetLocalPosition({7, 0, 0});
    Frames(10);
    EXPECT_FLOAT_EQ(ArmX(), 7.0f);
    animator->SetEnabled(true);
    // One step adds 10 / 60, about 0.167. Had clip time run on through the ten disabled frames,
    // the arm would be near 4.3.
    Frames(1);
    EXPECT_NEAR(ArmX(), x + 10.0f * DT, 2e-3f);  // picked up where it stopped

    // Deactivating the object stops the writes just as disabling the component does.
    vehicle->SetActive(false);
    arm->transform.SetLocalPosition({8, 0, 0});
    Frames(5);
    EXPECT_FLOAT_EQ(ArmX(), 8.0f);
}

TEST_F(AnimatorTest, MissingTrackTargetsWarnOnceAndTheRestPlays) {
    AnimationClip::Track lost;
    lost.path = "Arm/Bucket";
    lost.position.y = Curve::Constant(4.0f);
    // With no path set, the track drives the animator's own object, here the vehicle.
    AnimationClip::Track self;
    self.rotation.y = Curve::Linear(0.0f, 0.0f, 1.0f, 90.0f);
    // The unresolvable track goes first, so the arm and vehicle tracks play only if a missing
    // target does not end the pass over the clip.
    attack.tracks.insert(attack.tracks.begin(), lost);
    attack.tracks.push_back(self);

    LogCapture cap;
    animator->SetBool("IsAttacking", true);
    // Half a second of clip time: the arm reaches 5 and the vehicle's yaw 90 * 0.5 = 45 degrees.
    // The missing object is met on frame after frame but reported once.
    Frames(31);
    EXPECT_NEAR(ArmX(), 5.0f, 2e-3f);
    EXPECT_NEAR(vehicle->transform.LocalEulerAngles().y, 45.0f, 0.05f);
    EXPECT_EQ(cap.Count(Log::Level::Warning), 1);
    EXPECT_TRUE(
        cap.Contains("clip \"attack\" animates a missing object \"Arm/Bucket\"", Log::Level::Warning));

    // Once the object exists, a rebind finds it.
    SceneObject* bucket = SceneObject::Create("Bucket", &arm->transform);
    // Creating the object is followed by an explicit rebind, after which the next frame resolves
    // the path, a chain of child names starting below the vehicle.
    animator->Rebind();
    Frames(1);
    EXPECT_FLOAT_EQ(bucket->transform.LocalPosition().y, 4.0f);
}

TEST_F(AnimatorTest, DestroyedTargetsAndAnimatorsAreSkipped) {
    LogCapture quiet;  // the second animator lacks the parameter and the arm
    animator->SetBool("IsAttacking", true);
    Frames(2);
    Destroy(arm);
    Frames(3);  // the arm is gone; sampling its track must not touch it
    SceneObject* other = SceneObject::Create("Other");
    auto* second = other->AddComponent<Animator>();
    // The states have to be copied before the vehicle is destroyed, because the first animator is
    // one of its components. The copy still names IsAttacking, which this animator does not
    // declare, so attack cannot play and idle is chosen.
    second->states = animator->states;
    Destroy(vehicle);
    Frames(3);
    EXPECT_EQ(second->CurrentStateName(), "Idle");
}

}  // namespace
}  // namespace engine
