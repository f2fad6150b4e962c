/*
 * Checks overlap, sphere cast and ray cast queries by building small scenes of boxes and spheres
 * and comparing the hits with distances worked out by hand. The fixture tests go through Physics
 * and so see the scene's colliders, while the last test calls ShapeQuery directly on bare shapes
 * without a scene. In the tables one row is one query, and a miss is written as an empty name or
 * list. Several tests move objects or run steps first, because a query has to answer for where an
 * object is now.
 */
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "engine/physics/ShapeQuery.h"

namespace physics_test {
namespace {

class QueryTest : public PhysicsTest {
protected:
    // A small street: fragments on "Building", debris on "Debris", a trigger zone, a
    // sphere and a body on the default layer.
    void Street() {
        // Unit cubes centred at x = 0, 2 and 4, so Frag0 ends at x = 0.5 and Frag1 begins at 1.5.
        // The overlap radii below are picked around these faces.
        for (int k = 0; k < 3; ++k)
            Box("Frag" + std::to_string(k), Vec3(2.0f * k, 0, 0), Vec3(1), Body::Kinematic)->SetLayer(8);
        // Fills x from 0.8 to 1.2, in the gap between Frag0 and Frag1 and touching neither, so a
        // small sphere at x = 0.9 finds it alone.
        Box("Debris", Vec3(1, 0, 0), Vec3(0.4f), Body::Kinematic)->SetLayer(9);
        // The last argument makes it a trigger. It spans z from 2 to 4, clear of the fragments,
        // whose faces end at z = 0.5.
        Box("Zone", Vec3(0, 0, 3), Vec3(2), Body::None, true);
        Sphere("Ball", Vec3(-3, 0, 0), 1, Body::None);
    }
};

TEST_F(QueryTest, OverlapSphereWithMasksAndTriggers) {
    Street();
    struct Case {
        Vec3 center;
        float radius;
        LayerMask mask;
        bool triggers;
        std::vector<std::string> expected;  // nearest shape centre first
    };
    const LayerMask building = LayerMask::GetMask({"Building"});
    const LayerMask both = LayerMask::GetMask({"Building", "Debris"});
    // Second row: from x = 0.9 the face of Frag0 is 0.4 away and that of Frag1 0.6, both within
    // 0.65. The centres are 0.1 (Debris), 0.9 and 1.1 away, which gives the expected order.
    const Case cases[] = {
        {Vec3(0), 0.1f, LayerMask::All(), true, {"Frag0"}},
        {Vec3(0.9f, 0, 0), 0.65f, LayerMask::All(), true, {"Debris", "Frag0", "Frag1"}},
        {Vec3(0.9f, 0, 0), 0.65f, building, true, {"Frag0", "Frag1"}},
        {Vec3(0.9f, 0, 0), 0.05f, both, true, {"Debris"}},
        {Vec3(0, 0, 2), 1.6f, LayerMask::All(), true, {"Zone", "Frag0"}},
        {Vec3(0, 0, 2), 1.6f, LayerMask::All(), false, {"Frag0"}},
        {Vec3(0, 0, 2), 1.6f, LayerMask(0), true, {}},
        {Vec3(-1.5f, 0, 0), 1.05f, LayerMask::All(), true, {"Frag0", "Ball"}},  // a tie: creation order
        {Vec3(-1.5f, 0, 0), 0.45f, LayerMask::All(), true, {}},
        {Vec3(100, 0, 0), 50, LayerMask::All(), true, {}},
    };
    int i = 0;
    for (const Case& c : cases) {
        // The vectors are compared element by element, so a wrong order fails just as a wrong set
        // does.
        EXPECT_EQ(Names(Physics::OverlapSphere(c.center, c.radius, c.mask, c.triggers)), c.expected)
            << "case " << i;
        ++i;
    }
}

TEST_F(QueryTest, OverlapSphereSeesMovesMadeThisFrame) {
    SceneObject* frag = Box("Frag", Vec3(0), Vec3(1), Body::Kinematic);
    Steps(1);
    // No step runs between this move and the queries, so they can't rely on the place the last
    // step left behind.
    frag->transform.SetPosition(Vec3(10, 0, 0));
    EXPECT_TRUE(Physics::OverlapSphere(Vec3(0), 0.2f).empty());
    EXPECT_EQ(Names(Physics::OverlapSphere(Vec3(10, 0, 0), 0.2f)), std::vector<std::string>{"Frag"});
    // Rotated and scaled boxes are tested exactly, not by their bounds.
    frag->transform.SetRotation(Mathf::Euler(0, 45, 0));
    frag->transform.SetLocalScale(Vec3(2));
    // The half size is now 1, and at 45 degrees an edge reaches x = 1.414 from the centre. An
    // unrotated box would end at 1 and miss this sphere.
    EXPECT_EQ(Names(Physics::OverlapSphere(Vec3(10 + 1.35f, 0, 0), 0.05f)), std::vector<std::string>{"Frag"});
    // This point is 1.414 from the centre along a face normal, while the face is at 1. The gap of
    // 0.414 is more than the radius of 0.2.
    EXPECT_TRUE(Physics::OverlapSphere(Vec3(10 + 1.0f, 0, 1.0f), 0.2f).empty())
        << "inside its bounds, not the box";
}

TEST_F(QueryTest, SphereCastFindsTheFirstColliderOnTheMask) {
    Box("Near", Vec3(0, 0, 3), Vec3(1), Body::Kinematic)->SetLayer(8);
    Box("Far", Vec3(0, 0, 6), Vec3(1), Body::Kinematic)->SetLayer(9);
    Box("Around", Vec3(0), Vec3(0.5f), Body::Kinematic)->SetLayer(8);  // the cast starts inside it
    struct Case {
        float radius;
        LayerMask mask;
        float maxDistance;
        const char* expected;  // "" for a miss
        // How far the sphere's centre travels, not its surface: Near's face is at z = 2.5, so
        // radius 0.5 stops at 2.0 and radius 0 at 2.5.
        float distance;
    };
    const Case cases[] = {
        {0.5f, LayerMask::All(), 100, "Near", 2.0f},
        {0.5f, LayerMask::GetMask({"Debris"}), 100, "Far", 5.0f},
        {0.0f, LayerMask::All(), 100, "Near", 2.5f},
        {0.5f, LayerMask::All(), 1.5f, "", 0},
        {0.5f, LayerMask::GetMask({"Default"}), 100, "", 0},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        const bool found = Physics::SphereCast(Vec3(0), c.radius, Vec3(0, 0, 1), hit, c.maxDistance, c.mask);
        const std::string label = std::string(c.expected) + " r" + std::to_string(c.radius);
        if (std::string(c.expected).empty()) {
            EXPECT_FALSE(found) << label << " hit " << (found ? hit.collider->Owner().name : "");
            continue;
        }
        // Leaves the test on a miss, since the lines below dereference hit.collider.
        ASSERT_TRUE(found) << label;
        EXPECT_EQ(hit.collider->Owner().name, c.expected) << label;
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f) << label;
        // The contact is one radius ahead of the centre, so both radii that hit Near give z = 2.5.
        EXPECT_NEAR(hit.point.z, c.distance + c.radius, 1e-4f) << label;
        EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f) << label;
        EXPECT_EQ(hit.rigidbody, hit.collider->AttachedRigidbody());
    }
}

TEST_F(QueryTest, SphereCastAgainstEdgesCornersAndSpheres) {
    Box("Block", Vec3(0), Vec3(2), Body::None);
    Sphere("Ball", Vec3(10, 0, 0), 1, Body::None);
    struct Case {
        Vec3 origin, direction;
        float radius;
        const char* expected;
        float distance;
    };
    // Keeps the diagonal direction at unit length, which the contact check below needs when it
    // multiplies direction by distance.
    const float s = std::sqrt(0.5f);
    // Edge hits follow from Pythagoras. In the third row the centre passes 0.3 beside the edge, so
    // it stops sqrt(0.25 - 0.09) = 0.4 above z = 1, at 1.4, after travelling 3.6 from z = 5.
    const Case cases[] = {
        // Face on.
        {Vec3(-5, 0, 0), Vec3(1, 0, 0), 0.5f, "Block", 3.5f},
        // Diagonally onto the +z face.
        {Vec3(-3, 0, 5), Vec3(s, 0, -s), 0.5f, "Block", 3.5f * std::sqrt(2.0f)},
        // Down past the side at x = 1: the sphere meets the edge at x = 1, z = 1.
        {Vec3(1.3f, 0, 5), Vec3(0, 0, -1), 0.5f, "Block", 3.6f},
        // Grazing past a corner, just outside the rounded edge.
        {Vec3(-5, 1.6f, 0), Vec3(1, 0, 0), 0.5f, "", 0},
        // Just inside the radius of the edge at y = 1.
        {Vec3(-5, 1.4f, 0), Vec3(1, 0, 0), 0.5f, "Block", 5 - 1 - std::sqrt(0.25f - 0.16f)},
        // A sphere.
        {Vec3(10, 0, -5), Vec3(0, 0, 1), 0.5f, "Ball", 3.5f},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        const bool found = Physics::SphereCast(c.origin, c.radius, c.direction, hit);
        if (std::string(c.expected).empty()) {
            EXPECT_FALSE(found) << c.origin.x << "," << c.origin.y;
            continue;
        }
        ASSERT_TRUE(found) << c.expected;
        EXPECT_EQ(hit.collider->Owner().name, c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.expected;
        // The contact lies on the surface, one radius from the sphere's centre at the hit.
        const Vec3 centre = c.origin + c.direction * hit.distance;
        EXPECT_NEAR(glm::length(centre - hit.point), c.radius, 1e-3f);
    }
}

TEST_F(QueryTest, RaycastAndRaycastAll) {
    Box("A", Vec3(0, 0, 2), Vec3(1), Body::None);
    Box("B", Vec3(0, 0, 4), Vec3(1), Body::None);
    Sphere("C", Vec3(0, 0, 6), 0.5f, Body::None);
    RaycastHit hit;
    ASSERT_TRUE(
        Physics::Raycast(Vec3(0), Vec3(0, 0, 2), hit));  // the length of the direction does not matter
    EXPECT_EQ(hit.collider->Owner().name, "A");
    EXPECT_NEAR(hit.distance, 1.5f, 1e-5f);
    // A's face is 1.5 away, just beyond this limit.
    EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), hit, 1.4f));
    EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(0, 1, 0), hit));
    // A zero direction has no heading to normalise and must come back as a miss.
    EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(0), hit));

    std::vector<std::string> names;
    std::vector<float> distances;
    // The origin is the centre of A. B's face at z = 3.5 and C's surface at 5.5 give 1.5 and 3.5,
    // nearest first.
    for (const RaycastHit& h : Physics::RaycastAll(Vec3(0, 0, 2), Vec3(0, 0, 1))) {
        names.push_back(h.collider->Owner().name);
        distances.push_back(h.distance);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"B", "C"})) << "A holds the ray's origin";
    ASSERT_EQ(distances.size(), 2u);
    EXPECT_NEAR(distances[0], 1.5f, 1e-5f);
    EXPECT_NEAR(distances[1], 3.5f, 1e-5f);
}

TEST_F(QueryTest, QueriesSeeDynamicBodiesWhereTheyAreNow) {
    SceneObject* ball = Sphere("Ball", Vec3(0, 10, 0), 0.5f, Body::Dynamic);
    Steps(40);
    const Vec3 p = ball->transform.Position();
    EXPECT_EQ(Names(Physics::OverlapSphere(p, 0.1f)), std::vector<std::string>{"Ball"});
    RaycastHit hit;
    // The ray comes from below, so it meets the underside of the ball, half a unit under its
    // centre.
    ASSERT_TRUE(Physics::Raycast(p + Vec3(0, -5, 0), Vec3(0, 1, 0), hit));
    EXPECT_NEAR(hit.point.y, p.y - 0.5f, 1e-4f);
}

TEST(ShapeQueryTest, CastsNeverReportShapesTheyStartIn) {
    ShapeQuery::Hit hit;
    EXPECT_FALSE(
        ShapeQuery::CastBox(Vec3(0), Vec3(1, 0, 0), 0.0f, 10, Vec3(0), Quat(1, 0, 0, 0), Vec3(1), hit));
    // The sphere's centre is outside the box, but 1.2 - 0.5 = 0.7 is inside the face at x = 1, so
    // it starts overlapping.
    EXPECT_FALSE(ShapeQuery::CastBox(Vec3(1.2f, 0, 0), Vec3(1, 0, 0), 0.5f, 10, Vec3(0), Quat(1, 0, 0, 0),
                                     Vec3(1), hit));
    EXPECT_FALSE(ShapeQuery::CastSphere(Vec3(0.5f, 0, 0), Vec3(1, 0, 0), 0.6f, 10, Vec3(0), 1, hit));
    // Moving away from a shape behind the origin.
    EXPECT_FALSE(ShapeQuery::CastSphere(Vec3(5, 0, 0), Vec3(1, 0, 0), 0.5f, 10, Vec3(0), 1, hit));
    // A rotated box is hit on its rotated face.
    ASSERT_TRUE(ShapeQuery::CastBox(Vec3(-5, 0, 0), Vec3(1, 0, 0), 0.0f, 10, Vec3(0), Mathf::Euler(0, 45, 0),
                                    Vec3(1), hit));
    // Here Vec3(1) is the half size. Turned by 45 degrees, the box has an edge at x = -1.414,
    // which is 3.586 from the origin of the cast.
    EXPECT_NEAR(hit.distance, 5 - std::sqrt(2.0f), 1e-4f);
}

}  // namespace
}  // namespace physics_test
