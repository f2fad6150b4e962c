/*
 * Checks the camera shake that impulses cause, both through the whole path and on the manager
 * alone. In the scene tests a source generates an impulse, the shared ImpulseManager keeps it, and
 * the brain adds the shake to the camera while the rig stays still. The other tests give impulses
 * and times directly to a manager of their own, which needs no frames.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "CameraFixture.h"
#include "engine/camera/ImpulseManager.h"
#include "engine/camera/ImpulseSource.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace engine::test {
namespace {

// A still rig filming, and an explosion with an impulse source nearby.
class ImpulseTest : public CameraFixture {
protected:
    void SetUp() override {
        // First, because AddRig and the scene objects need the runtime it makes.
        CameraFixture::SetUp();
        rig = AddRig("Game", {0, 5, -10}, 10);
        SceneObject* bomb = SceneObject::Create("Bomb");
        bomb->transform.SetPosition({0, 0, 5});
        source = bomb->AddComponent<ImpulseSource>();
        source->duration = 0.5f;
        source->amplitude = 0.3f;
        source->rotationAmplitude = 2.0f;
        source->defaultVelocity = {0, -1, 0.5f};
        // Puts the camera on the rig before any impulse, so that Offset starts at zero.
        Frames(1);
    }
    // The rig does not move, so whatever separates the camera from it is the shake.
    Vec3 Offset() const { return CameraPosition() - rig->GetTransform().Position(); }

    VirtualCamera* rig = nullptr;
    ImpulseSource* source = nullptr;
};

TEST_F(ImpulseTest, ShakesWhileActiveAndIsExactlyZeroAfterItsDuration) {
    // The tolerance is 0: without an impulse the camera must match the rig exactly.
    ExpectNear(Offset(), {0, 0, 0}, 0.0f, "still before the blast");
    EXPECT_TRUE(brain->CurrentShake().IsZero());

    source->GenerateImpulse();
    EXPECT_EQ(ImpulseManager::Get().ActiveCount(), 1u);
    // 29 frames of 1/60 s stay inside the half second.
    float largest = 0.0f;
    for (int frame = 1; frame <= 29; ++frame) {
        Frames(1);
        const float length = Mathf::Magnitude(Offset());
        EXPECT_GT(length, 0.0f) << "frame " << frame;
        // The shake runs along the impulse's velocity, which is {0, -1, 0.5}, so x stays exactly
        // 0.
        EXPECT_EQ(Offset().x, 0.0f) << "no velocity across, no shake across";
        EXPECT_FALSE(brain->CurrentShake().IsZero());
        largest = std::max(largest, length);
    }
    EXPECT_GT(largest, 0.05f);
    // The bound is amplitude times the length of the velocity: 0.3 * 1.118 is about 0.335.
    EXPECT_LE(largest, 0.3f * Mathf::Magnitude(source->defaultVelocity) + 1e-4f);

    // Past the half second.
    Frames(2);
    EXPECT_EQ(Offset(), Vec3(0.0f)) << "exactly back on the rig";
    EXPECT_TRUE(brain->CurrentShake().IsZero());
    // The absolute value is needed because a quaternion and its negative are the same rotation.
    EXPECT_GT(std::abs(Mathf::Dot(mainCamera->transform.Rotation(), rig->GetTransform().Rotation())),
              1.0f - 1e-6f);
    // Nothing called Clear, so the spent impulse was dropped while the frames ran.
    EXPECT_EQ(ImpulseManager::Get().ActiveCount(), 0u);
    Frames(30);
    EXPECT_EQ(Offset(), Vec3(0.0f));
}

TEST_F(ImpulseTest, StrengthFollowsForceAndDecay) {
    // The same impulse at twice the force shakes twice as far, frame by frame.
    source->decay = ImpulseSource::DecayShape::Constant;
    source->GenerateImpulseWithForce(1.0f);
    Frames(5);
    const Vec3 single = Offset();
    ImpulseManager::Get().Clear();
    Frames(1);

    // The second run starts from a new scene, so that its fifth frame matches the fifth frame of
    // the first run.
    runtime.reset();
    SetUp();
    source->decay = ImpulseSource::DecayShape::Constant;
    source->GenerateImpulseWithForce(2.0f);
    Frames(5);
    ExpectNear(Offset(), single * 2.0f, 1e-5f, "force scales the shake");

    const struct {
        ImpulseSource::DecayShape decay;
        float u;
        float expected;
    } envelopes[] = {
        {ImpulseSource::DecayShape::Constant, 0.9f, 1.0f},
        {ImpulseSource::DecayShape::Linear, 0.25f, 0.75f},
        {ImpulseSource::DecayShape::Smooth, 0.5f, 0.5f},
        {ImpulseSource::DecayShape::Smooth, 0.25f, 0.84375f},
        {ImpulseSource::DecayShape::Linear, 1.0f, 0.0f},
        {ImpulseSource::DecayShape::Constant, 1.0f, 0.0f},
        {ImpulseSource::DecayShape::Constant, 3.0f, 0.0f},
    };
    // Linear gives 1 - u, and Smooth gives 1 - (3u² - 2u³), which at 0.25 is 1 - 0.15625 =
    // 0.84375. Constant holds 1 but still drops to 0 at the end, and stays 0 at 3.
    for (const auto& e : envelopes)
        EXPECT_NEAR(ImpulseManager::Envelope(e.decay, e.u), e.expected, 1e-6f)
            << static_cast<int>(e.decay) << " " << e.u;
}

TEST_F(ImpulseTest, DistantCamerasFeelLessAndBeyondTheDistanceNothing) {
    // The camera is 15 m from the bomb (0, 5, -10) to (0, 0, 5): about 15.8 m.
    ImpulseManager::Impulse impulse;
    impulse.origin = {0, 0, 5};
    impulse.velocity = {0, 1, 0};
    impulse.decay = ImpulseSource::DecayShape::Constant;
    impulse.startTime = 10.0;
    const Vec3 listener = rig->GetTransform().Position();
    const float distance = Mathf::Magnitude(listener - impulse.origin);

    // A manager of its own, so the shared one and the brain take no part.
    ImpulseManager manager;
    manager.Add(impulse);
    const float full = Mathf::Magnitude(manager.Evaluate(listener, 10.1).position);
    // Without this a strength of zero would satisfy the comparison with half of it.
    ASSERT_GT(full, 0.0f);
    manager.Clear();
    // The camera now stands at half the dissipation distance, where half the strength is left.
    impulse.dissipationDistance = distance * 2.0f;
    manager.Add(impulse);
    EXPECT_NEAR(Mathf::Magnitude(manager.Evaluate(listener, 10.1).position), full * 0.5f, 1e-5f);
    manager.Clear();
    // The limit now lies short of the camera, so nothing at all may arrive.
    impulse.dissipationDistance = distance * 0.9f;
    manager.Add(impulse);
    EXPECT_TRUE(manager.Evaluate(listener, 10.1).IsZero());
}

TEST_F(ImpulseTest, ImpulsesAddUpAndRunOutOneByOne) {
    ImpulseManager::Impulse early;
    early.duration = 0.2f;
    ImpulseManager::Impulse late;
    late.duration = 1.0f;
    ImpulseManager manager;
    manager.Add(early);
    manager.Add(late);
    // Neither impulse sets a start time, so the checks count from the current time, which stands
    // still as no frame runs.
    const double now = Time::Now();
    EXPECT_FALSE(manager.Evaluate({}, now + 0.1).IsZero());
    // Half a second is past the early impulse's 0.2 s but within the late one's 1 s, so one
    // remains.
    manager.Prune(now + 0.5);
    EXPECT_EQ(manager.ActiveCount(), 1u);
    EXPECT_FALSE(manager.Evaluate({}, now + 0.5).IsZero());
    // The end does not belong to the impulse: at exactly its duration the shake is already zero.
    EXPECT_TRUE(manager.Evaluate({}, now + 1.0).IsZero());
    manager.Prune(now + 1.0);
    EXPECT_EQ(manager.ActiveCount(), 0u);

    // An impulse without duration never starts.
    ImpulseManager::Impulse none;
    none.duration = 0.0f;
    manager.Add(none);
    // Counted right after Add and without Prune, so Add itself turns it away.
    EXPECT_EQ(manager.ActiveCount(), 0u);
}

TEST_F(ImpulseTest, ShakingLeavesTheGamesRandomSequenceAlone) {
    Random::Seed(1234);
    const float expected = Random::Range(0.0f, 1.0f);
    // Seeding again restarts the sequence, so the next draw must equal the one above. A single
    // draw made by the shake would shift it.
    Random::Seed(1234);
    source->GenerateImpulse();
    Frames(10);
    EXPECT_EQ(Random::Range(0.0f, 1.0f), expected);
}

TEST_F(ImpulseTest, BrainsCanIgnoreImpulses) {
    brain->applyImpulses = false;
    // The impulse is still generated; only this brain leaves it out, so the camera stays exactly
    // on its rig.
    source->GenerateImpulse();
    Frames(5);
    EXPECT_EQ(Offset(), Vec3(0.0f));
}

}  // namespace
}  // namespace engine::test
