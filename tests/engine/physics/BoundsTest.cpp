/*
 * Checks box arithmetic on plain values, then the world boxes and body lookup of colliders placed
 * in a scene, and finally the names the type registry knows. The arithmetic and registry tests
 * need no scene, so they are plain tests, while the collider tests use a fixture that brings a
 * runtime. No test here advances that runtime: bounds and attached bodies are read straight after
 * a transform or component changes, so they must be current without a physics step.
 */
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "engine/reflect/TypeRegistry.h"

namespace physics_test {
namespace {

TEST(BoundsTest, MinMaxContainsIntersects) {
    // The second argument is the full size and extents hold half of it, so centre (1, 2, 3) with
    // size (2, 4, 6) spans (0, 0, 0) to (2, 4, 6).
    const Bounds b(Vec3(1, 2, 3), Vec3(2, 4, 6));
    EXPECT_EQ(b.extents, Vec3(1, 2, 3));
    EXPECT_EQ(b.Min(), Vec3(0, 0, 0));
    EXPECT_EQ(b.Max(), Vec3(2, 4, 6));
    EXPECT_EQ(Bounds::FromMinMax(b.Min(), b.Max()), b);
    struct Case {
        Vec3 point;
        bool inside;
    };
    // Both corners count as inside, so containment is inclusive at either end. The two misses
    // leave the box on one axis each, which shows that a single axis is enough to reject a point.
    for (const Case& c : {Case{Vec3(1, 2, 3), true}, Case{Vec3(0, 0, 0), true}, Case{Vec3(2, 4, 6), true},
                          Case{Vec3(2.01f, 2, 3), false}, Case{Vec3(1, -0.1f, 3), false}})
        EXPECT_EQ(b.Contains(c.point), c.inside) << c.point.x << "," << c.point.y << "," << c.point.z;
    // This box starts at x = 3 - 1 = 2, exactly where b ends; the next one starts at 2.1 and
    // misses.
    EXPECT_TRUE(b.Intersects(Bounds(Vec3(3, 2, 3), Vec3(2))));  // touching faces
    EXPECT_FALSE(b.Intersects(Bounds(Vec3(3.1f, 2, 3), Vec3(2))));
    EXPECT_TRUE(b.Intersects(Bounds(Vec3(1, 2, 3), Vec3(0.1f))));  // inside
    Bounds grown = b;
    // Growing moves just the sides the point lies beyond: x drops to -1 and z rises to 10, while y
    // = 0 is already on the boundary and changes nothing.
    grown.Encapsulate(Vec3(-1, 0, 10));
    EXPECT_EQ(grown.Min(), Vec3(-1, 0, 0));
    EXPECT_EQ(grown.Max(), Vec3(2, 4, 10));
    // The point is clamped axis by axis: x 5 to 2, y 2 unchanged, z -1 to 0.
    EXPECT_EQ(b.ClosestPoint(Vec3(5, 2, -1)), Vec3(2, 2, 0));
}

class ColliderBoundsTest : public PhysicsTest {};

TEST_F(ColliderBoundsTest, WorldBoundsFollowTheTransform) {
    SceneObject* parent = SceneObject::Create("Cart");
    parent->transform.SetPosition(Vec3(10, 0, 0));
    parent->transform.SetLocalScale(Vec3(2, 1, 1));
    SceneObject* o = SceneObject::Create("BrickArea", &parent->transform);
    o->transform.SetLocalPosition(Vec3(0, 1, 0));
    auto* box = o->AddComponent<BoxCollider>();
    box->SetSize(Vec3(1.6f, 0.5f, 1.2f));
    box->SetCenter(Vec3(0.5f, 0, 0));
    // The parent's x scale of 2 acts on the collider's offset and on its size: the centre is 10 +
    // 0.5 * 2 = 11 and the half width 0.8 * 2 = 1.6. The object's own local position supplies y =
    // 1.
    Bounds b = box->Bounds();
    EXPECT_NEAR(b.center.x, 11.0f, 1e-5f);
    EXPECT_NEAR(b.center.y, 1.0f, 1e-5f);
    EXPECT_NEAR(b.extents.x, 1.6f, 1e-5f);
    EXPECT_NEAR(b.extents.y, 0.25f, 1e-5f);
    EXPECT_NEAR(b.extents.z, 0.6f, 1e-5f);
    EXPECT_EQ(box->Size(), Vec3(1.6f, 0.5f, 1.2f)) << "the size stays the box's own";

    // A quarter turn swaps the horizontal extents.
    o->transform.SetLocalRotation(Mathf::Euler(0, 90, 0));
    // The turn happens inside the scaled parent, so the box's z side now lies along the stretched
    // axis, giving 0.6 * 2 = 1.2, and its x side lies along the unscaled one, giving 0.8.
    b = box->Bounds();
    EXPECT_NEAR(b.extents.x, 0.6f * 2, 1e-4f);
    EXPECT_NEAR(b.extents.z, 0.8f, 1e-4f);

    auto* sphere = o->AddComponent<SphereCollider>();
    sphere->SetRadius(0.5f);
    EXPECT_NEAR(sphere->Bounds().extents.x, 1.0f, 1e-5f) << "a sphere takes the largest scale";
    EXPECT_NEAR(sphere->Bounds().extents.z, 1.0f, 1e-5f);
}

TEST_F(ColliderBoundsTest, AttachedRigidbodyIsTheNearestEnabledBody) {
    SceneObject* vehicle = SceneObject::Create("Vehicle");
    auto* outer = vehicle->AddComponent<RigidBody>();
    SceneObject* cart = SceneObject::Create("Cart", &vehicle->transform);
    SceneObject* brick = SceneObject::Create("Brick", &cart->transform);
    auto* c = brick->AddComponent<BoxCollider>();
    // The cart between brick and vehicle has no body, so the search has to go on past it up the
    // hierarchy.
    EXPECT_EQ(c->AttachedRigidbody(), outer);
    auto* inner = brick->AddComponent<RigidBody>();
    EXPECT_EQ(c->AttachedRigidbody(), inner);
    inner->SetEnabled(false);
    EXPECT_EQ(c->AttachedRigidbody(), outer);
    // The brick's own body is still disabled here, so once the parent is gone no candidate remains
    // and the result is null.
    brick->transform.SetParent(nullptr);
    EXPECT_EQ(c->AttachedRigidbody(), nullptr);
}

TEST(PhysicsRegistryTest, ContentSeesTheFieldNames) {
    struct Case {
        const char* type;
        std::vector<const char*> fields;
    };
    const Case cases[] = {
        {"RigidBody",
         {"mass", "isKinematic", "useGravity", "velocity", "angularVelocity", "collisionDetectionMode"}},
        {"BoxCollider", {"isTrigger", "center", "size"}},
        {"SphereCollider", {"isTrigger", "center", "radius"}},
    };
    for (const Case& c : cases) {
        // Content refers to types and fields by these strings, so renaming one breaks the data
        // that uses it. The null check is an ASSERT because the lines below dereference the
        // result.
        const TypeInfo* t = TypeRegistry::Find(c.type);
        ASSERT_NE(t, nullptr) << c.type;
        EXPECT_TRUE(t->factory) << c.type;
        for (const char* f : c.fields) EXPECT_NE(t->FindField(f), nullptr) << c.type << "." << f;
    }
    // The base type is registered although it cannot be created by name: it has an entry but no
    // factory.
    EXPECT_EQ(TypeRegistry::Find("Collider")->factory, nullptr) << "abstract";
    EXPECT_NE(TypeRegistry::FindEnum(typeid(RigidBody::CollisionDetection)), nullptr);
}

}  // namespace
}  // namespace physics_test
