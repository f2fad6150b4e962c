/*
 * Checks rigid bodies from the outside: build a small scene with the fixture's helpers, advance it
 * by a fixed number of 0.02 second steps, then read transforms, velocities, contact logs or
 * Bullet's object counts. Gravity, forces, sleep, kinematic moves, teleports, parenting, compound
 * shapes, layers and fast bodies are covered. Many expected numbers follow from semi-implicit
 * Euler, where gravity changes the velocity first and the new velocity moves the body, so n steps
 * fall g * 0.02 * 0.02 * n * (n + 1) / 2. Setters made between steps are generally judged after
 * the next one, and loops that reuse a place destroy their objects and step once before going
 * round again.
 */
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "engine/core/Destroy.h"

namespace physics_test {
namespace {

class BodyTest : public PhysicsTest {
protected:
    // The top face is at y = 0, so a unit box rests with its centre at 0.5 and the resting heights
    // below can be read as half sizes.
    SceneObject* Ground() { return Box("Ground", Vec3(0, -0.5f, 0), Vec3(40, 1, 40), Body::None); }
};

TEST_F(BodyTest, FallingBoxLandsOnStaticBoxAndFallsAsleep) {
    Ground();
    SceneObject* crate = Box("Crate", Vec3(0, 5, 0), Vec3(1), Body::Dynamic);
    auto* rb = crate->GetComponent<RigidBody>();

    // After 0.2 seconds the speed is about 9.81 * 0.2 = 1.96, well past the limit of 1.
    Steps(10);
    EXPECT_LT(crate->transform.Position().y, 5.0f);
    EXPECT_LT(rb->Velocity().y, -1.0f);

    // The drop of 4.5 units takes just under a second; the rest of the six seconds lets the crate
    // come to rest and fall asleep.
    Steps(300);
    EXPECT_NEAR(crate->transform.Position().y, 0.5f, 0.03f);
    EXPECT_NEAR(crate->transform.Position().x, 0.0f, 0.01f);
    EXPECT_NEAR(glm::length(rb->Velocity()), 0.0f, 0.05f);
    EXPECT_TRUE(rb->IsSleeping());
}

TEST_F(BodyTest, FreeFallFollowsProjectGravity) {
    ProjectSettings::Get().gravity = Vec3(0, -5, 0);
    SceneObject* ball = Sphere("Ball", Vec3(0, 100, 0), 0.5f, Body::Dynamic);
    Steps(50);  // one second
    // Semi-implicit Euler lands a little below the exact half g t^2.
    EXPECT_NEAR(ball->transform.Position().y, 100 - 2.5f, 0.1f);
    EXPECT_NEAR(ball->GetComponent<RigidBody>()->Velocity().y, -5.0f, 1e-3f);
    EXPECT_EQ(Physics::Gravity(), Vec3(0, -5, 0));

    Physics::SetGravity(Vec3(0));
    const float y = ball->transform.Position().y;
    // Changing gravity leaves the speed already gained, so the velocity has to be cleared too
    // before the ball can hang still.
    ball->GetComponent<RigidBody>()->SetVelocity(Vec3(0));
    Steps(20);
    EXPECT_FLOAT_EQ(ball->transform.Position().y, y);
}

TEST_F(BodyTest, UseGravityOffFloats) {
    SceneObject* balloon = Sphere("Balloon", Vec3(0, 3, 0), 0.5f, Body::Dynamic);
    auto* rb = balloon->GetComponent<RigidBody>();
    rb->SetUseGravity(false);
    Steps(30);
    EXPECT_FLOAT_EQ(balloon->transform.Position().y, 3.0f);
    // Turning gravity back on must act on a body that has been still for 30 steps. In the next 30
    // it falls about 1.8 units, to near 1.2.
    rb->SetUseGravity(true);
    Steps(30);
    EXPECT_LT(balloon->transform.Position().y, 2.5f);
}

TEST_F(BodyTest, KinematicAndDynamicSwitchAtRunTime) {
    SceneObject* frag = Box("Frag", Vec3(0, 5, 0), Vec3(1), Body::Kinematic);
    auto* rb = frag->GetComponent<RigidBody>();
    Steps(30);
    EXPECT_FLOAT_EQ(frag->transform.Position().y, 5.0f) << "kinematic bodies ignore gravity";

    // Broken off: it falls and takes the velocity it is given.
    rb->SetIsKinematic(false);
    rb->SetVelocity(Vec3(2, 0, 0));
    Steps(25);
    EXPECT_LT(frag->transform.Position().y, 4.0f);
    EXPECT_NEAR(frag->transform.Position().x, 1.0f, 0.05f);

    // Caught again: it stops where it is and follows its transform from then on.
    rb->SetIsKinematic(true);
    const Vec3 held = frag->transform.Position();
    Steps(20);
    EXPECT_EQ(frag->transform.Position(), held);
    frag->transform.SetPosition(Vec3(10, 1, 0));
    Steps(1);
    // The overlap query asks Bullet, not the transform, so it shows that the collision shape moved
    // along. The second query shows that nothing was left at the old place.
    EXPECT_EQ(Names(Physics::OverlapSphere(Vec3(10, 1, 0), 0.1f)), std::vector<std::string>{"Frag"});
    EXPECT_TRUE(Physics::OverlapSphere(held, 0.1f).empty());
}

TEST_F(BodyTest, KinematicBodyPushesDynamicBody) {
    Ground();
    // The pusher's underside is at 0.1, clear of the ground, so it touches nothing but the crate.
    SceneObject* pusher = Box("Pusher", Vec3(-3, 0.6f, 0), Vec3(1, 1, 1), Body::Kinematic);
    SceneObject* crate = Box("Crate", Vec3(0, 0.5f, 0), Vec3(1), Body::Dynamic);
    Steps(20);
    // The pusher moves 0.05 a step, small against the crate's size, so it meets the crate's side
    // and does not jump into it. The gap of 2 units closes after 40 steps, and the rest of the 5
    // unit path pushes the crate ahead. Its height must stay exactly 0.6, since contacts do not
    // move a kinematic body.
    for (int i = 0; i < 100; ++i) {
        pusher->transform.Translate(Vec3(0.05f, 0, 0), true);
        Steps(1);
    }
    EXPECT_GT(crate->transform.Position().x, 1.0f);
    EXPECT_EQ(pusher->transform.Position().y, 0.6f);
}

TEST_F(BodyTest, SettingTheTransformOfADynamicBodyTeleportsIt) {
    SceneObject* ball = Sphere("Ball", Vec3(0, 10, 0), 0.5f, Body::Dynamic);
    auto* rb = ball->GetComponent<RigidBody>();
    Steps(10);
    const Vec3 v = rb->Velocity();
    ball->transform.SetPosition(Vec3(50, 20, 0));
    Steps(1);
    EXPECT_NEAR(ball->transform.Position().x, 50.0f, 1e-4f);
    // The step after the teleport still adds gravity to the old velocity and moves by the result.
    // With v.y near -1.96 that is (-1.96 - 0.196) * 0.02, about 0.043 below 20.
    EXPECT_NEAR(ball->transform.Position().y, 20.0f + (v.y - 9.81f * STEP) * STEP, 1e-3f);
    EXPECT_LT(rb->Velocity().y, v.y) << "a teleport keeps the velocity";
}

TEST_F(BodyTest, DynamicChildOfMovingParentIsWrittenBackInWorldSpace) {
    SceneObject* area = SceneObject::Create("Debris Area");
    area->transform.SetPosition(Vec3(100, 0, 0));
    area->transform.SetLocalScale(Vec3(2));
    SceneObject* piece = Box("Piece", Vec3(100, 10, 0), Vec3(1), Body::Dynamic, false, &area->transform);
    // Set in world space: the parent sits at x = 100 with scale 2. If the simulated world position
    // were written back as a local one, x would become 100 + 2 * 100 = 300.
    piece->transform.SetPosition(Vec3(100, 10, 0));
    Steps(25);
    EXPECT_NEAR(piece->transform.Position().x, 100.0f, 1e-3f);
    EXPECT_LT(piece->transform.Position().y, 9.0f);
    // The box has size 1 and the parent's scale of 2 doubles it.
    EXPECT_NEAR(piece->GetComponent<Collider>()->Bounds().Size().x, 2.0f, 1e-4f)
        << "colliders scale with the parent";
}

TEST_F(BodyTest, ReparentedKinematicBodyFollowsItsNewParent) {
    Ground();
    // A cart carried by a kinematic vehicle, and a zone it drives through.
    SceneObject* vehicle = Box("Vehicle", Vec3(-10, 1, 0), Vec3(2, 1, 3), Body::Kinematic);
    SceneObject* zone = Box("Zone", Vec3(0, 3, 0), Vec3(2, 1, 10), Body::None, true);
    Listen(zone);
    SceneObject* brick = Box("Brick", Vec3(20, 0.25f, 0), Vec3(0.5f), Body::Dynamic);
    Steps(10);

    // Collected: made kinematic and put on the vehicle, 2 units up.
    auto* rb = brick->GetComponent<RigidBody>();
    // Made kinematic before it is put on the vehicle, so that gravity and contacts no longer move
    // it and its transform leads.
    rb->SetIsKinematic(true);
    brick->transform.SetParent(&vehicle->transform, false);
    // Local position and rotation are both set after the parent changes, so the brick's place does
    // not depend on where it lay before.
    brick->transform.SetLocalPosition(Vec3(0, 2, 0));
    brick->transform.SetLocalRotation(Quat(1, 0, 0, 0));

    for (int i = 0; i < 100; ++i) {
        vehicle->transform.Translate(Vec3(0.2f, 0, 0), true);
        Steps(1);
        const Vec3 expected = vehicle->transform.Position() + Vec3(0, 2, 0);
        // Compared exactly and at each step: the brick has to follow the vehicle without lag or
        // drift, although its own transform is never written in the loop.
        ASSERT_EQ(brick->transform.Position(), expected);
        // After 31 moves the vehicle is at x = -10 + 31 * 0.2 = -3.8, still short of the zone. The
        // vehicle's top is at 1.5 and the brick is at 3, so the probe can find nothing but the
        // brick.
        if (i == 30) {
            ASSERT_EQ(Names(Physics::OverlapSphere(expected, 0.05f, LayerMask::All(), false)),
                      (std::vector<std::string>{"Brick"}));
        }
    }
    // The zone floats above the vehicle: only the carried brick passed through it.
    EXPECT_EQ(Lines("enter"), std::vector<std::string>{"Zone enter Brick"});
    EXPECT_EQ(Lines("exit"), std::vector<std::string>{"Zone exit Brick"});
}

TEST_F(BodyTest, ExplosionPushesBodiesInsideTheRadiusMoreNearTheCentre) {
    Physics::SetGravity(Vec3(0));
    struct Case {
        const char* name;
        float distance;
    };
    // The blast radius is 5, so the list has distances on both sides of it: 4.9 just inside, 6
    // just outside.
    const Case cases[] = {{"Near", 1}, {"Middle", 3}, {"Edge", 4.9f}, {"Outside", 6}, {"FarOutside", 20}};
    std::vector<RigidBody*> bodies;
    for (int i = 0; i < 5; ++i) {
        // Spread around the centre so they do not shield each other.
        const float angle = i * 1.2566f;
        SceneObject* o = Sphere(cases[i].name, cases[i].distance * Vec3(std::cos(angle), 0, std::sin(angle)),
                                0.2f, Body::Dynamic);
        bodies.push_back(o->GetComponent<RigidBody>());
    }
    // An impulse changes the velocity at once, so the speeds are read below without a step.
    for (RigidBody* b : bodies) b->AddExplosionForce(100, Vec3(0), 5, 0, RigidBody::ForceMode::Impulse);
    std::vector<float> speeds;
    for (size_t i = 0; i < bodies.size(); ++i) {
        const Vec3 v = bodies[i]->Velocity();
        speeds.push_back(glm::length(v));
        // Balls outside the radius have zero velocity, which cannot be normalised.
        if (speeds.back() > 0) {
            const Vec3 away = glm::normalize(bodies[i]->GetTransform().Position());
            EXPECT_GT(glm::dot(glm::normalize(v), away), 0.999f) << cases[i].name;
        }
    }
    // Mass 1, impulse 100 falling linearly to nothing at 5.
    EXPECT_NEAR(speeds[0], 100 * (1 - 1 / 5.0f), 1e-3f);
    EXPECT_NEAR(speeds[1], 100 * (1 - 3 / 5.0f), 1e-3f);
    EXPECT_GT(speeds[2], 0);
    EXPECT_LT(speeds[2], 3);
    EXPECT_EQ(speeds[3], 0);
    EXPECT_EQ(speeds[4], 0);
}

TEST_F(BodyTest, ExplosionUpwardsModifierLiftsAndForceModeSpreadsOverAStep) {
    Physics::SetGravity(Vec3(0));
    SceneObject* o = Sphere("Rock", Vec3(2, 0, 0), 0.2f, Body::Dynamic);
    auto* rb = o->GetComponent<RigidBody>();
    rb->SetMass(2);
    // The upwards value of 1 lowers the point the push comes from but not the distance used for
    // its strength. That stays 2 out of a radius of 4, which gives the factor 0.5.
    rb->AddExplosionForce(500, Vec3(0), 4, 1);  // a force, acting during the next step
    EXPECT_EQ(rb->Velocity(), Vec3(0));
    Steps(1);
    const Vec3 v = rb->Velocity();
    // Direction from one unit below the centre: (2, 1) normalised; strength 500 * 0.5.
    const Vec3 expected = glm::normalize(Vec3(2, 1, 0)) * (250.0f / 2 * STEP);
    EXPECT_NEAR(v.x, expected.x, 1e-3f);
    EXPECT_NEAR(v.y, expected.y, 1e-3f);
}

TEST_F(BodyTest, ForceModes) {
    Physics::SetGravity(Vec3(0));
    struct Case {
        RigidBody::ForceMode mode;
        float expectedSpeed;  // mass 2, input 10, one step of 0.02 s
    };
    // Force and Acceleration are spread over the step of 0.02 seconds, Impulse and VelocityChange
    // act in full; Force and Impulse are divided by the mass. With mass 2 and input 10 the speeds
    // are 0.1, 0.2, 5 and 10.
    const Case cases[] = {{RigidBody::ForceMode::Force, 10 / 2.0f * STEP},
                          {RigidBody::ForceMode::Acceleration, 10 * STEP},
                          {RigidBody::ForceMode::Impulse, 10 / 2.0f},
                          {RigidBody::ForceMode::VelocityChange, 10}};
    int i = 0;
    for (const Case& c : cases) {
        // Balls of earlier cases stay in the world and keep coasting, so each new one starts 10
        // units further on, out of their reach.
        SceneObject* o = Sphere("Ball" + std::to_string(i), Vec3(i * 10.0f, 0, 0), 0.5f, Body::Dynamic);
        auto* rb = o->GetComponent<RigidBody>();
        rb->SetMass(2);
        rb->AddForce(Vec3(10, 0, 0), c.mode);
        Steps(1);
        EXPECT_NEAR(rb->Velocity().x, c.expectedSpeed, 1e-4f) << i;
        ++i;
    }
}

// Three ways to push a body, tried together: the position must be exactly unchanged and the
// velocity exactly zero after ten steps.
TEST_F(BodyTest, KinematicBodiesIgnoreForcesAndVelocityWrites) {
    SceneObject* o = Box("Frag", Vec3(0, 2, 0), Vec3(1), Body::Kinematic);
    auto* rb = o->GetComponent<RigidBody>();
    rb->AddForce(Vec3(0, 1000, 0), RigidBody::ForceMode::Impulse);
    rb->SetVelocity(Vec3(5, 0, 0));
    rb->AddExplosionForce(1000, Vec3(0), 10);
    Steps(10);
    EXPECT_EQ(o->transform.Position(), Vec3(0, 2, 0));
    EXPECT_EQ(rb->Velocity(), Vec3(0));
}

TEST_F(BodyTest, KinematicVelocityIsMeasuredFromItsMoves) {
    SceneObject* o = Box("Mover", Vec3(0), Vec3(1), Body::Kinematic);
    auto* rb = o->GetComponent<RigidBody>();
    for (int i = 1; i <= 5; ++i) {
        o->transform.SetPosition(Vec3(0.1f * i, 0, 0));
        Steps(1);
    }
    EXPECT_NEAR(rb->Velocity().x, 0.1f / STEP, 1e-2f);
}

TEST_F(BodyTest, SleepAndWakeUp) {
    Ground();
    SceneObject* crate = Box("Crate", Vec3(0, 0.5f, 0), Vec3(1), Body::Dynamic);
    auto* rb = crate->GetComponent<RigidBody>();
    // Two steps are far too short for a resting body to fall asleep by itself, so the sleep
    // checked next comes from the call. Sleep and WakeUp take effect at once, without a step.
    Steps(2);
    EXPECT_FALSE(rb->IsSleeping());
    rb->Sleep();
    EXPECT_TRUE(rb->IsSleeping());
    rb->WakeUp();
    EXPECT_FALSE(rb->IsSleeping());
    rb->SetVelocity(Vec3(0, 3, 0));
    // Three steps at about 3 units a second lift the crate some 0.16 units, past 0.6, so the woken
    // body really moves.
    Steps(3);
    EXPECT_GT(crate->transform.Position().y, 0.6f);
}

TEST_F(BodyTest, ChildCollidersMakeOneCompoundBody) {
    Ground();
    // A dumbbell: body on the root, two spheres on children, nothing on the root itself.
    SceneObject* root = SceneObject::Create("Dumbbell");
    root->transform.SetPosition(Vec3(0, 3, 0));
    auto* rb = root->AddComponent<RigidBody>();
    SceneObject* left = Sphere("Left", Vec3(-1, 3, 0), 0.5f, Body::None, false, &root->transform);
    left->transform.SetLocalPosition(Vec3(-1, 0, 0));
    SceneObject* right = Sphere("Right", Vec3(1, 3, 0), 0.5f, Body::None, false, &root->transform);
    right->transform.SetLocalPosition(Vec3(1, 0, 0));
    // The link from a child's collider to the body on its parent is in place before the first
    // step.
    EXPECT_EQ(left->GetComponent<Collider>()->AttachedRigidbody(), rb);
    EXPECT_EQ(right->GetComponent<Collider>()->AttachedRigidbody(), rb);

    Steps(200);
    EXPECT_NEAR(root->transform.Position().y, 0.5f, 0.05f) << "both spheres rest on the ground";
    EXPECT_NEAR(left->transform.Position().y, 0.5f, 0.05f);
    EXPECT_NEAR(right->transform.Position().y, 0.5f, 0.05f);
    EXPECT_EQ(World().DynamicBodyCount(), 1u);
    // Ground, and one Bullet body for the dumbbell.
    EXPECT_EQ(World().BulletObjectCount(), 2);

    // Without its body the children are static where they stand.
    Destroy(rb);
    Steps(2);
    EXPECT_EQ(World().BulletObjectCount(), 3);
    EXPECT_EQ(left->GetComponent<Collider>()->AttachedRigidbody(), nullptr);
}

TEST_F(BodyTest, ComponentOrderDoesNotMatter) {
    Ground();
    // Collider first, body second, and the body added after the object went live.
    SceneObject* o = SceneObject::Create("Late");
    o->transform.SetPosition(Vec3(0, 2, 0));
    o->AddComponent<BoxCollider>();
    // A collider without a body is static, so the box stays exactly at 2 until the body is added.
    Steps(2);
    EXPECT_EQ(o->transform.Position().y, 2.0f);
    o->AddComponent<RigidBody>();
    Steps(150);
    EXPECT_NEAR(o->transform.Position().y, 0.5f, 0.03f);
    // The count is ground and box: adding the body must replace the static object, not leave it in
    // the world beside the new one.
    EXPECT_EQ(World().BulletObjectCount(), 2);
}

TEST_F(BodyTest, CollisionMatrixKeepsLayersApart) {
    struct Case {
        bool collide;
        float expectedY;  // where the crate ends up
    };
    // The same scene runs with the layer pair on and off. On, the crate lands at 0.5. Off, 60
    // steps of free fall take it down about 7.2 units from 1, to below -5.
    for (const Case& c : {Case{true, 0.5f}, Case{false, -5.0f}}) {
        ProjectSettings::Get().SetLayersCollide(8, 9, c.collide);
        SceneObject* ground = Box("Ground", Vec3(0, -0.5f, 0), Vec3(10, 1, 10), Body::None);
        ground->SetLayer(8);
        SceneObject* crate = Box("Crate", Vec3(0, 1, 0), Vec3(1), Body::Dynamic);
        crate->SetLayer(9);
        Steps(60);
        if (c.collide) {
            EXPECT_NEAR(crate->transform.Position().y, c.expectedY, 0.03f);
        } else {
            EXPECT_LT(crate->transform.Position().y, c.expectedY);
        }
        Destroy(ground);
        Destroy(crate);
        Steps(1);
    }
}

TEST_F(BodyTest, LayerChangeAtRunTimeLetsABodyFallThrough) {
    ProjectSettings::Get().SetLayersCollide(8, 9, false);
    SceneObject* ground = Box("Ground", Vec3(0, -0.5f, 0), Vec3(10, 1, 10), Body::None);
    ground->SetLayer(8);
    SceneObject* crate = Box("Crate", Vec3(0, 0.5f, 0), Vec3(1), Body::Dynamic);
    Steps(150);
    EXPECT_NEAR(crate->transform.Position().y, 0.5f, 0.03f);
    // Sleep is part of the setup: Bullet does not move a sleeping body, so the layer change that
    // follows has to wake the crate as well as drop its contact with the ground. In 30 steps it
    // then falls about 1.8 units.
    EXPECT_TRUE(crate->GetComponent<RigidBody>()->IsSleeping());
    crate->SetLayer(9);  // now debris that passes through the ground layer
    Steps(30);
    EXPECT_LT(crate->transform.Position().y, -0.5f);
}

TEST_F(BodyTest, ContinuousDetectionStopsAFastBulletAtAThinWall) {
    struct Case {
        RigidBody::CollisionDetection mode;
        bool stopped;
    };
    // At 200 units a second the bullet moves 4 units a step. Its discrete positions are 4 and then
    // 8, so it never overlaps the wall between 4.95 and 5.05; stopping there takes a check along
    // the path. Gravity is off to keep the flight straight.
    for (const Case& c : {Case{RigidBody::CollisionDetection::Continuous, true},
                          Case{RigidBody::CollisionDetection::Discrete, false}}) {
        SceneObject* wall = Box("Wall", Vec3(5, 0, 0), Vec3(0.1f, 4, 4), Body::None);
        SceneObject* bullet = Sphere("Bullet", Vec3(0), 0.1f, Body::Dynamic);
        auto* rb = bullet->GetComponent<RigidBody>();
        rb->SetUseGravity(false);
        rb->SetCollisionDetectionMode(c.mode);
        rb->SetVelocity(Vec3(200, 0, 0));
        Steps(5);
        EXPECT_EQ(bullet->transform.Position().x < 5, c.stopped) << bullet->transform.Position().x;
        Destroy(wall);
        Destroy(bullet);
        Steps(1);
    }
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

// Kinematic bodies at rest should cost nothing in a step, so two counts are compared: bodies
// Bullet moves, and objects it holds. The held ones are 100 fragments and one crate. The crate has
// no ground under it, so it keeps falling and stays the one moving body throughout.
TEST_F(BodyTest, RestingKinematicBodiesLeaveTheStep) {
    for (int i = 0; i < 100; ++i)
        Box("Frag", Vec3(float(i % 10), float(i / 10), 0), Vec3(1), Body::Kinematic);
    SceneObject* crate = Box("Crate", Vec3(50, 5, 0), Vec3(1), Body::Dynamic);
    Steps(1);
    // Only the falling crate is walked by Bullet; the fragments rest untouched.
    EXPECT_EQ(World().MovingBulletBodyCount(), 1);
    EXPECT_EQ(World().BulletObjectCount(), 101);

    // A fragment moved by code is walked until it has rested for Bullet's sleep time.
    SceneObject* moved = Box("Moved", Vec3(-5, 0, 0), Vec3(1), Body::Kinematic);
    Steps(1);
    moved->transform.SetPosition(Vec3(-6, 0, 0));
    Steps(1);
    EXPECT_EQ(World().MovingBulletBodyCount(), 2);
    // 150 steps are 3 seconds, longer than Bullet's default sleep time of 2. The query after it
    // shows that a fragment taken out of the step can still be found at its new place.
    Steps(150);
    EXPECT_EQ(World().MovingBulletBodyCount(), 1);
    EXPECT_EQ(Names(Physics::OverlapSphere(Vec3(-6, 0, 0), 0.1f)), std::vector<std::string>{"Moved"});
    (void)crate;
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

// One Bullet body can hold colliders on different layers, so the layer pair has to be tested for
// each child shape and not once for the body. The right box, half of 0.5 high, rests at 0.25 while
// the left end swings down through the ground.
TEST_F(BodyTest, CollidersOfOneBodyKeepTheirOwnLayers) {
    ProjectSettings::Get().SetLayersCollide(8, 9, false);
    SceneObject* ground = Box("Ground", Vec3(0, -0.5f, 0), Vec3(40, 1, 40), Body::None);
    ground->SetLayer(8);
    // A plank: body on the root, a box at each end; the left one passes through the ground.
    SceneObject* plank = SceneObject::Create("Plank");
    plank->transform.SetPosition(Vec3(0, 2, 0));
    plank->AddComponent<RigidBody>();
    SceneObject* left = Box("Left", Vec3(-1, 2, 0), Vec3(0.5f), Body::None, false, &plank->transform);
    left->SetLayer(9);
    SceneObject* right = Box("Right", Vec3(1, 2, 0), Vec3(0.5f), Body::None, false, &plank->transform);
    Steps(150);
    EXPECT_NEAR(right->transform.Position().y, 0.25f, 0.1f) << "the right end rests on the ground";
    EXPECT_LT(left->transform.Position().y, -0.5f) << "the left end sinks into it";
    // Queries still see each child on its own layer.
    EXPECT_EQ(
        Names(Physics::OverlapSphere(right->transform.Position(), 0.05f, LayerMask::GetMask({"Debris"}))),
        std::vector<std::string>{});
    EXPECT_EQ(
        Names(Physics::OverlapSphere(left->transform.Position(), 0.05f, LayerMask::GetMask({"Debris"}))),
        std::vector<std::string>{"Left"});
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

// The foot is 0.4 high and sits 0.7 below its parent's centre, so it sticks out 0.4 under a unit
// box. A box standing on it rests at 0.5 + 0.4 = 0.9, and one without it at 0.5; these two heights
// show which body owns the shape.
TEST_F(BodyTest, ColliderMovedFromOneBodyToAnother) {
    Ground();
    SceneObject* a = Box("A", Vec3(-3, 2, 0), Vec3(1), Body::Dynamic);
    SceneObject* b = Box("B", Vec3(3, 2, 0), Vec3(1), Body::Dynamic);
    // A flat foot under A, reaching the ground first.
    SceneObject* foot = Box("Foot", Vec3(-3, 1.3f, 0), Vec3(1, 0.4f, 1), Body::None, false, &a->transform);
    ContactLog* aLog = Listen(a);
    Steps(100);
    EXPECT_NEAR(a->transform.Position().y, 0.9f, 0.05f) << "A stands on its foot";
    ASSERT_EQ(aLog->collisions.size(), 1u);
    // The contact is logged on A, the object with the body, but thisCollider names the child shape
    // that really touched.
    EXPECT_EQ(aLog->collisions[0].contacts[0].thisCollider, foot->GetComponent<Collider>());

    // The foot moves under B; then it is gone altogether.
    foot->transform.SetParent(&b->transform, false);
    // B already rests at 0.5, so the foot starts inside the ground and has to push B up. A must
    // come down in the same steps, though nothing touched A itself.
    foot->transform.SetLocalPosition(Vec3(0, -0.7f, 0));
    Steps(100);
    EXPECT_NEAR(a->transform.Position().y, 0.5f, 0.05f) << "A lost its foot and sits down";
    EXPECT_NEAR(b->transform.Position().y, 0.9f, 0.05f) << "B stands on it";
    EXPECT_EQ(foot->GetComponent<Collider>()->AttachedRigidbody(), b->GetComponent<RigidBody>());
    Destroy(foot);
    Steps(100);
    EXPECT_NEAR(b->transform.Position().y, 0.5f, 0.05f);
    // Moving and destroying the foot must not add or remove a body: A and B are still the two
    // dynamic ones.
    EXPECT_EQ(World().DynamicBodyCount(), 2u);
}

}  // namespace
}  // namespace physics_test
