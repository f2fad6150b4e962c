/*
 * Keeps a collider's place in its scene's physics mirror in step with the component. Enabling
 * registers it, disabling or destroying it unregisters it, and changes of trigger flag, shape,
 * layer or parent in between queue it. Queueing needs both world_ and registered_, so a setter
 * called outside a world only records its value. Bounds is worked out from the transform on each
 * call and does not depend on the mirror.
 */
#include "engine/physics/Collider.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <glm/common.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BodyMirror.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/reflect/Codec.h"

namespace engine {

Collider::Collider() = default;

Collider::~Collider() {
    // Normally gone already (OnDisable); this covers teardown paths without lifecycle calls.
    if (world_) world_->Mirror().Unregister(*this, false);
}

void Collider::SetIsTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    if (world_ && registered_) world_->Mirror().Queue(*this);
}

engine::Bounds Collider::Bounds() const {
    const Transform& t = GetTransform();
    engine::Bounds b;
    b.center = t.TransformPoint(LocalCenter());
    const Vec3 dims = ScaledDimensions(WorldScale(t));
    if (ShapeKind() == Shape::Sphere) {
        // A sphere reaches equally far along every axis, so rotation is ignored and the radius in
        // x serves all three.
        b.extents = Vec3(dims.x);
    } else {
        // Each world axis spans the box's half sizes projected on it.
        const glm::mat3 r = glm::mat3_cast(t.Rotation());
        // Column r[i] is the box's local axis i in world space; absolute values stop opposite
        // signs from cancelling. Half sizes (1, 2, 3) turned 90 degrees about z give (2, 1, 3).
        for (int axis = 0; axis < 3; ++axis)
            b.extents[axis] = std::fabs(r[0][axis]) * dims.x + std::fabs(r[1][axis]) * dims.y +
                              std::fabs(r[2][axis]) * dims.z;
    }
    return b;
}

// Lengths carry no sign, so a mirrored transform yields positive scales here.
Vec3 Collider::WorldScale(const Transform& t) {
    const glm::mat4& m = t.LocalToWorldMatrix();
    return Vec3(glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2])));
}

RigidBody* Collider::AttachedRigidbody() const {
    return PhysicsWorld::FindAttachedBody(*this);
}

void Collider::ShapeChanged() {
    // Set even outside a world, where there is nothing to queue.
    shapeStale_ = true;
    if (world_ && registered_) world_->Mirror().Queue(*this);
}

void Collider::OnEnable() {
    Scene* scene = Owner().GetScene();
    if (!scene) return;
    scene->Extension<PhysicsWorld>().Mirror().Register(*this);
}

void Collider::OnDisable() {
    if (world_) world_->Mirror().Unregister(*this, true);
}

void Collider::OnLayerChanged() {
    if (world_ && registered_) world_->Mirror().Queue(*this);
}

void Collider::OnHierarchyChanged() {
    if (!world_ || !registered_) return;
    Scene* scene = Owner().GetScene();
    PhysicsWorld* target = scene ? &scene->Extension<PhysicsWorld>() : nullptr;
    if (target == world_) {
        world_->Mirror().Queue(*this);  // the attached body may have changed
        return;
    }
    // Moved to another scene (the survivors): leave the old world and join the new one.
    world_->Mirror().Unregister(*this, true);
    // With no target scene, or while inactive or disabled, the collider only leaves its old world.
    if (target && IsActiveAndEnabled()) target->Mirror().Register(*this);
}

RUBBLE_TYPE(Collider, "Collider", engine::Component) {
    type.Property("isTrigger", &Collider::IsTrigger, &Collider::SetIsTrigger);
    type.Method("SetIsTrigger", &Collider::SetIsTrigger);
}

}  // namespace engine
