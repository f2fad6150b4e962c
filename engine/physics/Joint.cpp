/*
 * Keeps the settings of a joint and tells the world's JointMirror when they change; the mirror
 * makes and removes the constraint. Enabling registers the joint with its scene's world, disabling
 * unregisters it, and a setter only queues it. Setters that move the joint's frame also clear
 * configured_, so the next connection takes the frame from the bodies' poses at that time; the
 * others keep the captured frame.
 */
#include "engine/physics/Joint.h"

#include <BulletDynamics/ConstraintSolver/btTypedConstraint.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/JointMirror.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/reflect/Codec.h"

namespace engine {

Joint::Joint() = default;

Joint::~Joint() {
    // Normally gone already (OnDisable); this covers teardown paths without lifecycle calls.
    if (world_) world_->Joints().Unregister(*this);
}

// Before registration there is nothing to queue: Register queues the joint itself.
void Joint::Changed() {
    if (world_ && registered_) world_->Joints().Queue(*this);
}

void Joint::SetConnectedBody(Ref<RigidBody> body) {
    // IsSet is compared too, so that passing none in place of a destroyed body counts as a change
    // and mends the joint, even if the two references compare equal.
    if (body == connectedBody_ && body.IsSet() == connectedBody_.IsSet()) return;
    connectedBody_ = body;
    configured_ = false;
    broken_ = false;
    // Otherwise a destroyed first body would break the joint again in the next Resolve.
    firstBody_.Reset();
    Changed();
}

void Joint::SetAnchor(const Vec3& anchor) {
    if (!bullet::Finite(anchor)) {
        Log::Error(TypeName(), " on \"", Owner().name, "\": non-finite anchor refused");
        return;
    }
    if (anchor == anchor_) return;
    anchor_ = anchor;
    configured_ = false;
    Changed();
}

void Joint::SetAxis(const Vec3& axis) {
    if (!bullet::Finite(axis) || glm::length(axis) < 1e-6f) {
        Log::Error(TypeName(), " on \"", Owner().name, "\": axis (", axis.x, ", ", axis.y, ", ", axis.z,
                   ") refused; an axis must be finite and not zero");
        return;
    }
    if (axis == axis_) return;
    axis_ = axis;
    configured_ = false;
    Changed();
}

void Joint::SetEnableCollision(bool enable) {
    if (enable == enableCollision_) return;
    enableCollision_ = enable;
    Changed();
}

void Joint::SetBreakForce(float force) {
    if (!std::isfinite(force) || force < 0) {
        Log::Error(TypeName(), " on \"", Owner().name, "\": break force ", force,
                   " refused; it must be finite and not negative (0: never breaks)");
        return;
    }
    if (force == breakForce_) return;
    breakForce_ = force;
    Changed();
}

bool Joint::IsBroken() const {
    return broken_ || (connectedBody_.IsSet() && connectedBody_.IsNull()) ||
           (firstBody_.IsSet() && firstBody_.IsNull());
}

// Takes from secondary its part along primary and crosses the two for y, which gives a
// right-handed frame. Primary (2,0,0) with secondary (1,1,0) gives x (1,0,0), z (0,1,0), y
// (0,0,-1). Primary must not be zero.
Quat Joint::AxesRotation(const Vec3& primary, const Vec3& secondary) {
    const Vec3 x = glm::normalize(primary);
    Vec3 z = secondary - x * glm::dot(secondary, x);
    if (glm::length(z) < 1e-4f) {
        // Parallel: any perpendicular will do, the same one every time.
        z = std::fabs(x.x) < 0.9f ? glm::cross(x, Vec3(1, 0, 0)) : glm::cross(x, Vec3(0, 1, 0));
    }
    z = glm::normalize(z);
    const Vec3 y = glm::cross(z, x);
    return glm::quat_cast(glm::mat3(x, y, z));
}

// Clears just the raw links, so the mirror does not follow them into freed memory; the Ref members
// stay set, which is how the loss is noticed.
void Joint::Forget(const RigidBody* body) {
    if (linkedOwn_ == body) linkedOwn_ = nullptr;
    if (linkedConnected_ == body) linkedConnected_ = nullptr;
}

void Joint::OnEnable() {
    Scene* scene = Owner().GetScene();
    if (!scene) return;
    scene->Extension<PhysicsWorld>().Joints().Register(*this);
}

void Joint::OnDisable() {
    if (world_) world_->Joints().Unregister(*this);
}

void Joint::OnHierarchyChanged() {
    if (!world_ || !registered_) return;
    Scene* scene = Owner().GetScene();
    PhysicsWorld* target = scene ? &scene->Extension<PhysicsWorld>() : nullptr;
    if (target == world_) return;
    // Moved to another scene (the survivors): it joins that scene's world.
    world_->Joints().Unregister(*this);
    // With no new scene, or while disabled, it stays out of any world until OnEnable.
    if (target && IsActiveAndEnabled()) target->Joints().Register(*this);
}

RUBBLE_TYPE(Joint, "Joint", engine::Component) {
    type.Property("connectedBody", &Joint::ConnectedBody, &Joint::SetConnectedBody);
    type.Property("anchor", &Joint::Anchor, &Joint::SetAnchor);
    type.Property("axis", &Joint::Axis, &Joint::SetAxis);
    type.Property("enableCollision", &Joint::EnableCollision, &Joint::SetEnableCollision);
    type.Property("breakForce", &Joint::BreakForce, &Joint::SetBreakForce);
}

}  // namespace engine
