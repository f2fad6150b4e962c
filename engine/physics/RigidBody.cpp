/*
 * Keeps a body's settings in plain fields and carries them over to a Bullet body that the world's
 * mirror manages. Setters store the value first and then call Changed, which queues the body, so
 * several changes in a row can share one rebuild. Calls that need the Bullet body at once go
 * through Built, which works off the queue before handing it out. The getters read whatever body
 * exists now and fall back to the stored fields or the transform when there is none. Enabling,
 * disabling and moving in the hierarchy decide which world the body is registered with.
 */
#include "engine/physics/RigidBody.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BodyMirror.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/reflect/Codec.h"

namespace engine {

using bullet::Finite;
using bullet::FromBt;
using bullet::ToBt;

RigidBody::RigidBody() = default;

RigidBody::~RigidBody() {
    if (world_) world_->Mirror().Unregister(*this);
    // The joints that named it break when they next look at it.
    for (Joint* j : joints_) j->Forget(this);
}

// Outside a world there is nothing to queue; the new value just waits in its field.
void RigidBody::Changed() {
    if (world_ && registered_) world_->Mirror().Queue(*this);
}

btRigidBody* RigidBody::Built() const {
    if (!world_ || !registered_) return nullptr;
    // Works off the whole world's queue, bodies and then joints, not just this body. body_ is read
    // only afterwards, because processing may create it.
    if (queued_) world_->ProcessQueue();
    return body_.get();
}

void RigidBody::SetMass(float mass) {
    // The finite test is needed as well: NaN <= 0 is false, so NaN would pass the second test. A
    // refused value leaves the old mass in place.
    if (!std::isfinite(mass) || mass <= 0) {
        ReadContext::ReportProblem(Log::Join("RigidBody on \"", Owner().name, "\": mass ", mass,
                                             " refused; a mass must be positive"));
        return;
    }
    if (mass == mass_) return;
    mass_ = mass;
    Changed();
}

void RigidBody::SetIsKinematic(bool kinematic) {
    if (kinematic == isKinematic_) return;
    isKinematic_ = kinematic;
    Changed();
}

void RigidBody::SetUseGravity(bool useGravity) {
    if (useGravity == useGravity_) return;
    useGravity_ = useGravity;
    Changed();
}

void RigidBody::SetCollisionDetectionMode(CollisionDetection mode) {
    if (mode == collisionDetection_) return;
    collisionDetection_ = mode;
    Changed();
}

Vec3 RigidBody::Velocity() const {
    // Does not go through Built, so reading a velocity never forces pending changes through.
    if (!body_) return isKinematic_ ? Vec3(0) : velocity_;
    // A resting kinematic body keeps the last velocity Bullet measured; it is not moving.
    if (builtKinematic_ && body_->getActivationState() == ISLAND_SLEEPING) return Vec3(0);
    return FromBt(body_->getLinearVelocity());
}

void RigidBody::SetVelocity(const Vec3& velocity) {
    if (!Finite(velocity)) {
        ReadContext::ReportProblem(
            Log::Join("RigidBody on \"", Owner().name, "\": non-finite velocity refused"));
        return;
    }
    velocity_ = velocity;
    btRigidBody* b = Built();
    // A kinematic body keeps the value in velocity_ only; Bullet never receives it from here.
    if (!b || isKinematic_) return;
    b->setLinearVelocity(ToBt(velocity));
    // Writing zero must not wake a resting body, so only a real velocity activates it.
    if (velocity != Vec3(0)) world_->Mirror().Activate(b);
}

Vec3 RigidBody::AngularVelocity() const {
    if (!body_) return isKinematic_ ? Vec3(0) : angularVelocity_;
    if (builtKinematic_ && body_->getActivationState() == ISLAND_SLEEPING) return Vec3(0);
    return FromBt(body_->getAngularVelocity());
}

void RigidBody::SetAngularVelocity(const Vec3& velocity) {
    if (!Finite(velocity)) {
        ReadContext::ReportProblem(
            Log::Join("RigidBody on \"", Owner().name, "\": non-finite angular velocity refused"));
        return;
    }
    angularVelocity_ = velocity;
    btRigidBody* b = Built();
    if (!b || isKinematic_) return;
    b->setAngularVelocity(ToBt(velocity));
    if (velocity != Vec3(0)) world_->Mirror().Activate(b);
}

void RigidBody::AddForce(const Vec3& force, ForceMode mode) {
    if (!Finite(force)) {
        Log::Error("RigidBody on \"", Owner().name, "\": non-finite force refused");
        return;
    }
    btRigidBody* b = Built();
    if (!b || isKinematic_ || force == Vec3(0)) return;
    const btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            b->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Bullet divides a force by the mass, so multiplying first cancels it: 10 on a mass of
            // 4 becomes a force of 40, which accelerates the body by 10 again.
            b->applyCentralForce(f * mass_);
            break;
        case ForceMode::Impulse:
            b->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            b->setLinearVelocity(b->getLinearVelocity() + f);
            break;
    }
    // Bullet does not move a sleeping body, so the push would have no effect without waking it.
    world_->Mirror().Activate(b);
}

void RigidBody::AddTorque(const Vec3& torque, ForceMode mode) {
    if (!Finite(torque)) {
        Log::Error("RigidBody on \"", Owner().name, "\": non-finite torque refused");
        return;
    }
    btRigidBody* b = Built();
    if (!b || isKinematic_ || torque == Vec3(0)) return;
    const btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force:
            b->applyTorque(t);
            break;
        case ForceMode::Impulse:
            b->applyTorqueImpulse(t);
            break;
        // These two ignore the inertia, as the linear ones ignore the mass.
        case ForceMode::Acceleration:
            // Turned into a velocity change for one fixed step and applied at once: with a step of
            // 0.02, a value of 5 adds 0.1 radians per second.
            b->setAngularVelocity(b->getAngularVelocity() + t * Time::FixedDeltaTime());
            break;
        case ForceMode::VelocityChange:
            b->setAngularVelocity(b->getAngularVelocity() + t);
            break;
    }
    world_->Mirror().Activate(b);
}

void RigidBody::AddExplosionForce(float force, const Vec3& center, float radius, float upwardsModifier,
                                  ForceMode mode) {
    if (!std::isfinite(force) || !Finite(center) || !std::isfinite(radius) || radius < 0 ||
        !std::isfinite(upwardsModifier)) {
        Log::Error("RigidBody on \"", Owner().name,
                   "\": explosion with non-finite values or a negative radius refused");
        return;
    }
    btRigidBody* b = Built();
    if (!b || isKinematic_) return;
    const Vec3 com = FromBt(b->getCenterOfMassPosition());
    float falloff = 1;
    // A radius of 0 skips this block, which also avoids dividing by it. Otherwise a body 4 away
    // with a radius of 10 gets 1 - 4 / 10 = 0.6 of the force, and one at or beyond the radius gets
    // nothing.
    if (radius > 0) {
        const float distance = glm::length(com - center);
        if (distance >= radius) return;
        falloff = 1 - distance / radius;
    }
    // Only the direction uses the lowered point; the falloff above uses the true centre. With the
    // centre at the origin, a modifier of 3 and the body at (4, 0, 0), this gives (4, 3, 0),
    // normalised to (0.8, 0.6, 0).
    Vec3 direction = com - (center - Vec3(0, upwardsModifier, 0));
    const float length = glm::length(direction);
    // A body right on the lowered point has no direction to normalise, so it is pushed straight
    // up.
    direction = length > 1e-6f ? direction / length : Vec3(0, 1, 0);
    AddForce(direction * (force * falloff), mode);
}

bool RigidBody::IsSleeping() const {
    return body_ && body_->getActivationState() == ISLAND_SLEEPING;
}

void RigidBody::Sleep() {
    btRigidBody* b = Built();
    if (!b) return;
    // Both velocities are cleared first, so a later wake-up does not resume the old motion.
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    b->setActivationState(ISLAND_SLEEPING);
}

void RigidBody::WakeUp() {
    if (btRigidBody* b = Built()) world_->Mirror().Activate(b);
}

Vec3 RigidBody::WorldCenterOfMass() const {
    // The centre of mass can lie away from the object's origin; the transform's position stands in
    // only until a Bullet body exists.
    if (body_) return FromBt(body_->getCenterOfMassPosition());
    return GetTransform().Position();
}

void RigidBody::OnEnable() {
    Scene* scene = Owner().GetScene();
    if (!scene) return;
    scene->Extension<PhysicsWorld>().Mirror().Register(*this);
}

void RigidBody::OnDisable() {
    if (world_) world_->Mirror().Unregister(*this);
}

void RigidBody::OnLayerChanged() {
    Changed();
}

void RigidBody::OnHierarchyChanged() {
    if (!world_ || !registered_) return;
    Scene* scene = Owner().GetScene();
    PhysicsWorld* target = scene ? &scene->Extension<PhysicsWorld>() : nullptr;
    // Still in the same world, but the move may have changed which colliders belong to the body,
    // so it is queued again.
    if (target == world_) {
        Changed();
        return;
    }
    // Leaves the old world before joining the new one, so it is never registered with both.
    // Without a scene, or while inactive, it only leaves.
    world_->Mirror().Unregister(*this);
    if (target && IsActiveAndEnabled()) target->Mirror().Register(*this);
}

RUBBLE_TYPE(RigidBody, "RigidBody", engine::Component) {
    RUBBLE_ENUM(RigidBody::ForceMode, "RigidBody.ForceMode",
                {{"Force", RigidBody::ForceMode::Force},
                 {"Impulse", RigidBody::ForceMode::Impulse},
                 {"VelocityChange", RigidBody::ForceMode::VelocityChange},
                 {"Acceleration", RigidBody::ForceMode::Acceleration}});
    RUBBLE_ENUM(RigidBody::CollisionDetection, "RigidBody.CollisionDetection",
                {{"Discrete", RigidBody::CollisionDetection::Discrete},
                 {"Continuous", RigidBody::CollisionDetection::Continuous}});
    // Properties are bound to the public setters, so values written through reflection get the
    // same checks and queueing as calls from code.
    type.Property("mass", &RigidBody::Mass, &RigidBody::SetMass);
    type.Property("isKinematic", &RigidBody::IsKinematic, &RigidBody::SetIsKinematic);
    type.Property("useGravity", &RigidBody::UseGravity, &RigidBody::SetUseGravity);
    type.Property("velocity", &RigidBody::Velocity, &RigidBody::SetVelocity);
    type.Property("angularVelocity", &RigidBody::AngularVelocity, &RigidBody::SetAngularVelocity);
    type.Property("collisionDetectionMode", &RigidBody::CollisionDetectionMode,
                  &RigidBody::SetCollisionDetectionMode);
    type.Method("SetIsKinematic", &RigidBody::SetIsKinematic);
    type.Method("Sleep", &RigidBody::Sleep);
    type.Method("WakeUp", &RigidBody::WakeUp);
}

}  // namespace engine
