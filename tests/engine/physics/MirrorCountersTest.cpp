#include <gtest/gtest.h>

#include <functional>

#include "PhysicsFixture.h"
#include "engine/core/Destroy.h"

// What the mirror redoes in Bullet (shapes, bodies, broadphase entries) when things move,
// turn, break and change size. Moving and turning must cost none of it: a rebuilt shape
// also drops the body's broadphase entry, its pairs and its contacts, and wakes it.

namespace physics_test {
namespace {

class MirrorCountersTest : public PhysicsTest {
protected:
    const PhysicsWorld::Counters& Count() { return World().GetCounters(); }
    SceneObject* Ground() { return Box("Ground", Vec3(0, -0.5f, 0), Vec3(60, 1, 60), Body::None); }
};

TEST_F(MirrorCountersTest, TumblingBodiesAreNeverRebuiltAndFallAsleep) {
    Ground();
    std::vector<RigidBody*> bodies;
    for (int i = 0; i < 20; ++i) {
        SceneObject* o = Box("Debris" + std::to_string(i), Vec3(float(i % 5) * 2, 3 + float(i / 5), 0),
                             Vec3(0.5f, 0.3f, 0.7f), Body::Dynamic);
        o->transform.SetEulerAngles(Vec3(17.0f * float(i), 31.0f * float(i), 7.0f));
        auto* rb = o->GetComponent<RigidBody>();
        rb->SetAngularVelocity(Vec3(5, -3, 8));
        rb->SetVelocity(Vec3(1, 2, -1));
        bodies.push_back(rb);
    }
    Steps(1);
    const PhysicsWorld::Counters built = Count();
    EXPECT_EQ(built.shapeBuilds, 21);  // the ground and each piece, once
    EXPECT_EQ(built.proxyRefreshes, 0);

    // They spin through the air, land, roll and settle.
    Steps(400);
    EXPECT_EQ(Count().shapeBuilds, built.shapeBuilds);
    EXPECT_EQ(Count().bodyBuilds, built.bodyBuilds);
    EXPECT_EQ(Count().proxyRefreshes, built.proxyRefreshes);
    for (RigidBody* rb : bodies) EXPECT_TRUE(rb->IsSleeping()) << rb->Owner().name;
    EXPECT_EQ(World().MovingBulletBodyCount(), 20) << "asleep, yet dynamic bodies stay on Bullet's list";
}

TEST_F(MirrorCountersTest, ABreakingFragmentIsRebuiltOnceAsItTurnsDynamic) {
    Ground();
    std::vector<SceneObject*> wall;
    for (int i = 0; i < 9; ++i)
        wall.push_back(Box("Frag" + std::to_string(i),
                           Vec3(float(i % 3) * 0.5f, 0.25f + float(i / 3) * 0.5f, 0), Vec3(0.5f),
                           Body::Kinematic));
    Steps(2);
    const PhysicsWorld::Counters before = Count();

    // The game's break: the top middle fragment becomes a tumbling dynamic body.
    auto* rb = wall[7]->GetComponent<RigidBody>();
    rb->SetIsKinematic(false);
    rb->SetVelocity(Vec3(0, 3, 1));
    rb->SetAngularVelocity(Vec3(6, 0, 4));
    Steps(1);
    EXPECT_EQ(Count().shapeBuilds, before.shapeBuilds) << "its shape is the one it had";
    EXPECT_EQ(Count().bodyBuilds, before.bodyBuilds + 1);
    EXPECT_EQ(Count().proxyRefreshes, before.proxyRefreshes + 1) << "a moving body pairs differently";

    Steps(200);
    EXPECT_EQ(Count().bodyBuilds, before.bodyBuilds + 1);
    EXPECT_EQ(Count().proxyRefreshes, before.proxyRefreshes + 1);
    EXPECT_LT(rb->GetTransform().Position().y, 0.5f) << "it fell to the ground";
}

TEST_F(MirrorCountersTest, OnlyARealChangeOfSizeRebuildsTheShape) {
    struct Case {
        const char* what;
        std::function<void(Transform&)> change;
        int shapeBuilds;
    };
    const Case cases[] = {
        {"turned", [](Transform& t) { t.Rotate(Vec3(33, 71, 12)); }, 0},
        {"moved", [](Transform& t) { t.Translate(Vec3(3, 0, 1)); }, 0},
        {"scaled by a rounding step", [](Transform& t) { t.SetLocalScale(t.LocalScale() * 1.000001f); }, 0},
        {"scaled", [](Transform& t) { t.SetLocalScale(Vec3(2, 1, 1)); }, 1},
        {"parent scaled", [](Transform& t) { t.Parent()->SetLocalScale(Vec3(1.5f)); }, 1},
    };
    for (const Case& c : cases) {
        SceneObject* parent = SceneObject::Create("Holder");
        SceneObject* o = Box("Piece", Vec3(0, 5, 0), Vec3(1), Body::Kinematic, false, &parent->transform);
        Steps(1);
        const PhysicsWorld::Counters before = Count();
        c.change(o->transform);
        Steps(1);
        EXPECT_EQ(Count().shapeBuilds - before.shapeBuilds, c.shapeBuilds) << c.what;
        // Queries see the shape the transform gives it: just inside its face, and just out.
        const Vec3 inside = o->transform.TransformPoint(Vec3(0.49f, 0, 0));
        const Vec3 outside = o->transform.TransformPoint(Vec3(0.51f, 0, 0));
        EXPECT_EQ(Names(Physics::OverlapSphere(inside, 1e-4f)), std::vector<std::string>{"Piece"}) << c.what;
        EXPECT_TRUE(Physics::OverlapSphere(outside, 1e-4f).empty()) << c.what;
        Destroy(parent);
        Steps(1);
    }
}

TEST_F(MirrorCountersTest, AScaleCreepingInSmallStepsIsRebuiltOnceItAddsUp) {
    SceneObject* o = Box("Balloon", Vec3(0, 5, 0), Vec3(1), Body::Kinematic);
    Steps(1);
    const int64_t before = Count().shapeBuilds;
    // Each step is below what counts as a change; together they are not.
    for (int i = 1; i <= 10; ++i) {
        o->transform.SetLocalScale(Vec3(1 + 0.00004f * float(i)));
        Steps(1);
    }
    EXPECT_GE(Count().shapeBuilds - before, 2);
    EXPECT_LE(Count().shapeBuilds - before, 4);
    // The shape queries see has grown with the scale, give or take the last small step.
    EXPECT_EQ(Names(Physics::OverlapSphere(Vec3(0.50015f, 5, 0), 1e-6f)),
              std::vector<std::string>{"Balloon"});
    EXPECT_TRUE(Physics::OverlapSphere(Vec3(0.5003f, 5, 0), 1e-6f).empty());
}

}  // namespace
}  // namespace physics_test
