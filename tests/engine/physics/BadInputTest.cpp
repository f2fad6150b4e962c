/*
 * Hands non-finite, negative and zero values to colliders, transforms, bodies and queries, and
 * checks that they are refused with an error. For the setters, a table holds the bad call and a
 * word its message must contain; one loop settles a fresh crate, captures the log, makes the call,
 * steps on and then probes Bullet with small overlap spheres. The order matters: the capture
 * starts after the settling steps, so what it counts comes from the bad call. Queries are checked
 * on their own, since they have no object to name and answer with an empty or false result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "PhysicsFixture.h"
#include "engine/core/Destroy.h"

namespace physics_test {
namespace {

class BadInputTest : public PhysicsTest {};

// Each bad value is refused with an error line naming the object, and Bullet keeps what
// it had: the crate stays a unit box at the origin that rests where it is.
TEST_F(BadInputTest, RefusedWithAnErrorNamingTheObject) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // One row for each refused value. The word in message has to appear in the error line, so the
    // log tells which property was wrong as well as which object.
    struct Case {
        const char* what;
        std::function<void(SceneObject&)> apply;
        const char* message;
    };
    // Negative and NaN values have separate rows because NaN compares false with every number: a
    // test for less than zero would let it through. The mass rows include zero, which would have
    // no finite inverse.
    const Case cases[] = {
        {"negative size", [](SceneObject& o) { o.GetComponent<BoxCollider>()->SetSize(Vec3(1, -1, 1)); },
         "size"},
        {"non-finite size",
         [inf](SceneObject& o) { o.GetComponent<BoxCollider>()->SetSize(Vec3(inf, 1, 1)); }, "size"},
        {"non-finite center", [nan](SceneObject& o) { o.GetComponent<BoxCollider>()->SetCenter(Vec3(nan)); },
         "center"},
        {"negative radius", [](SceneObject& o) { o.GetComponent<SphereCollider>()->SetRadius(-0.5f); },
         "radius"},
        {"non-finite radius", [nan](SceneObject& o) { o.GetComponent<SphereCollider>()->SetRadius(nan); },
         "radius"},
        {"non-finite position", [nan](SceneObject& o) { o.transform.SetPosition(Vec3(nan, 0, 0)); },
         "position"},
        {"infinite position", [inf](SceneObject& o) { o.transform.SetPosition(Vec3(0, inf, 0)); },
         "position"},
        {"non-finite scale", [nan](SceneObject& o) { o.transform.SetLocalScale(Vec3(1, nan, 1)); }, "scale"},
        {"non-finite velocity",
         [nan](SceneObject& o) { o.GetComponent<RigidBody>()->SetVelocity(Vec3(nan)); }, "velocity"},
        {"non-finite angular velocity",
         [inf](SceneObject& o) { o.GetComponent<RigidBody>()->SetAngularVelocity(Vec3(inf)); },
         "angular velocity"},
        {"non-finite force",
         [nan](SceneObject& o) { o.GetComponent<RigidBody>()->AddForce(Vec3(0, nan, 0)); }, "force"},
        {"zero mass", [](SceneObject& o) { o.GetComponent<RigidBody>()->SetMass(0); }, "mass"},
        {"negative mass", [](SceneObject& o) { o.GetComponent<RigidBody>()->SetMass(-2); }, "mass"},
        {"negative explosion radius",
         [](SceneObject& o) { o.GetComponent<RigidBody>()->AddExplosionForce(10, Vec3(0), -1); },
         "explosion"},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new name for each case, so that a match in the log cannot come from an earlier crate.
        const std::string name = "Crate" + std::to_string(index++);
        // Static ground, and a dynamic crate with both shapes resting on it.
        SceneObject* ground = Box("Ground", Vec3(0, -0.5f, 0), Vec3(10, 1, 10), Body::None);
        SceneObject* crate = Box(name, Vec3(0, 0.5f, 0), Vec3(1), Body::Dynamic);
        crate->AddComponent<SphereCollider>()->SetRadius(0.5f);
        Steps(5);

        LogCapture capture;
        c.apply(*crate);
        Steps(5);
        // Exactly one error after five steps: the refusal is reported once, not again at each
        // step. The assertion stops the test here, because the checks below read the first error.
        ASSERT_EQ(capture.Count(Log::Level::Error), 1)
            << (capture.Errors().empty() ? "" : capture.Errors()[0]);
        EXPECT_TRUE(capture.Contains(name)) << capture.Errors()[0];
        EXPECT_TRUE(capture.Contains(c.message)) << capture.Errors()[0];

        // Bullet still has the crate (box and sphere) where it was, at its old size.
        EXPECT_EQ(Names(Physics::OverlapSphere(Vec3(0, 0.5f, 0), 0.05f)),
                  (std::vector<std::string>{name, name}));
        // The probe covers z from 0.47 to 0.49, just inside the faces at 0.5, so a crate that
        // shrank or moved away would be missed. The next probe starts at 0.55, just outside them,
        // so one that grew would be hit.
        EXPECT_EQ(Names(Physics::OverlapSphere(Vec3(0, 0.5f, 0.48f), 0.01f)),
                  (std::vector<std::string>{name, name}));
        EXPECT_TRUE(Physics::OverlapSphere(Vec3(0, 0.5f, 0.6f), 0.05f).empty());
        EXPECT_EQ(crate->GetComponent<BoxCollider>()->Size(), Vec3(1));
        EXPECT_EQ(crate->GetComponent<SphereCollider>()->Radius(), 0.5f);
        EXPECT_EQ(crate->GetComponent<RigidBody>()->Mass(), 1.0f);
        const Vec3 v = crate->GetComponent<RigidBody>()->Velocity();
        // A NaN that reached the solver would spread into the velocity during the steps, even if
        // the stored size and mass still looked right.
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));

        Destroy(ground);
        Destroy(crate);
        // Steps once after the destroys, before the next case builds its own pair in the same
        // place.
        Steps(1);
    }
}

// A refused query answers as if nothing was hit and logs one error, giving four for the four bad
// calls. The box at the origin lies in the path of the casts, so false comes from the refusal and
// not from a miss.
TEST_F(BadInputTest, QueriesRefuseNonFiniteInput) {
    Box("Frag", Vec3(0), Vec3(1), Body::None);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    LogCapture capture;
    RaycastHit hit;
    EXPECT_TRUE(Physics::OverlapSphere(Vec3(nan), 1).empty());
    EXPECT_TRUE(Physics::OverlapSphere(Vec3(0), -1).empty());
    EXPECT_FALSE(Physics::SphereCast(Vec3(0, 0, -5), nan, Vec3(0, 0, 1), hit));
    EXPECT_FALSE(Physics::Raycast(Vec3(0, 0, -5), Vec3(nan, 0, 1), hit));
    EXPECT_EQ(capture.Count(Log::Level::Error), 4);
    // A good query afterwards still works.
    EXPECT_TRUE(Physics::Raycast(Vec3(0, 0, -5), Vec3(0, 0, 1), hit));
}

}  // namespace
}  // namespace physics_test
