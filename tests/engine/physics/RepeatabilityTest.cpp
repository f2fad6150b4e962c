/*
 * Runs one busy physics scene twice in the same process and demands identical results, with no
 * tolerance. Play builds a fresh Runtime, steps it and returns an Outcome, and the test compares
 * the two outcomes, so state leaking from the first run into the second would show up as a
 * difference.
 */
#include <gtest/gtest.h>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

struct Outcome {
    std::vector<Vec3> positions;
    std::vector<Quat> rotations;
    std::vector<std::string> log;
};

// A pile of crates dropped onto a wall of fragments while a hitbox sweeps through:
// contacts, sleeping, triggers and write-backs all take part.
Outcome Play() {
    // Declared before rt and so destroyed after it, because the listener inside the runtime writes
    // through a pointer to out.log.
    Outcome out;
    Runtime rt;
    Time::SetFixedDeltaTime(0.02f);
    auto box = [](const std::string& name, const Vec3& at, const Vec3& size, Body body, bool trigger) {
        SceneObject* o = SceneObject::Create(name);
        o->transform.SetPosition(at);
        // Body::None adds no RigidBody at all, which leaves a static collider.
        if (body != Body::None) o->AddComponent<RigidBody>()->SetIsKinematic(body == Body::Kinematic);
        auto* c = o->AddComponent<BoxCollider>();
        c->SetSize(size);
        c->SetIsTrigger(trigger);
        return o;
    };
    box("Ground", Vec3(0, -0.5f, 0), Vec3(40, 1, 40), Body::None, false);
    // Eight to a row and five rows: fragment 13 is at x = 2.5, y = 0.75. The lowest row stands on
    // the ground at y = 0.
    for (int i = 0; i < 40; ++i)
        box("Frag" + std::to_string(i), Vec3(float(i % 8) * 0.5f, float(i / 8) * 0.5f + 0.25f, 0), Vec3(0.5f),
            Body::Kinematic, false);
    std::vector<SceneObject*> crates;
    // Six to a layer, spaced 0.3 apart though 0.4 wide, so neighbours overlap from the start and
    // have to be pushed apart.
    for (int i = 0; i < 30; ++i)
        crates.push_back(box("Crate" + std::to_string(i),
                             Vec3(0.3f * float(i % 6), 4.0f + 0.6f * float(i / 6), 0.1f * float(i % 3)),
                             Vec3(0.4f), Body::Dynamic, false));
    SceneObject* hitbox = box("Hitbox", Vec3(-3, 0.5f, 0), Vec3(1), Body::Kinematic, true);
    auto* listener = hitbox->AddComponent<ContactLog>();
    listener->log = &out.log;
    for (int step = 0; step < 200; ++step) {
        // Worked out from the step number instead of added up. It ends at x = 6.95, past the
        // wall's end at 3.75.
        hitbox->transform.SetPosition(Vec3(-3 + 0.05f * float(step), 0.5f, 0));
        rt.Frame(0.02f);
    }
    for (SceneObject* c : crates) {
        out.positions.push_back(c->transform.Position());
        out.rotations.push_back(c->transform.Rotation());
    }
    listener->log = nullptr;  // the teardown's exits are not part of the outcome
    return out;
}

TEST(RepeatabilityTest, SameInputsGiveTheSameRunBitForBit) {
    const Outcome first = Play();
    const Outcome second = Play();
    // Two empty logs would compare equal and prove nothing.
    ASSERT_FALSE(first.log.empty());
    EXPECT_EQ(first.log, second.log);
    for (size_t i = 0; i < first.positions.size(); ++i) {
        EXPECT_EQ(first.positions[i], second.positions[i]) << i;
        EXPECT_EQ(first.rotations[i], second.rotations[i]) << i;
    }
}

}  // namespace
}  // namespace physics_test
