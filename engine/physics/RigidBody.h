#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Mathf.h"
#include "engine/physics/PhysicsProxy.h"

class btCollisionShape;
class btCompoundShape;
class btRigidBody;

namespace engine {

class Collider;
class Joint;
class JointMirror;
class BodyMirror;
class ContactTracker;
class PhysicsWorld;
class WorldQueries;

// Makes its object move under physics. A dynamic body is moved by gravity, forces and
// contacts and writes its pose back to the transform after every physics step; setting
// its transform from code teleports it. A kinematic body follows its transform and
// pushes dynamic bodies out of the way. Its shape is made of the colliders on its object
// and on descendants that have no nearer body.
class RigidBody : public Component {
public:
    static void RegisterType();
    enum class CollisionDetection { Discrete = 0, Continuous = 1 };
    enum class ForceMode { Force = 0, Impulse = 1, VelocityChange = 2, Acceleration = 5 };

    RigidBody();
    ~RigidBody() override;

    float Mass() const { return mass_; }
    // Refuses masses that are not positive and finite.
    void SetMass(float mass);
    bool IsKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool kinematic);
    bool UseGravity() const { return useGravity_; }
    void SetUseGravity(bool useGravity);
    // Linear velocity in units per second. A kinematic body reports the velocity its
    // transform moved at and ignores writes.
    Vec3 Velocity() const;
    void SetVelocity(const Vec3& velocity);
    // Angular velocity in radians per second about each world axis.
    Vec3 AngularVelocity() const;
    void SetAngularVelocity(const Vec3& velocity);
    CollisionDetection CollisionDetectionMode() const { return collisionDetection_; }
    // Continuous detection keeps fast small bodies (bullets) from passing through thin ones.
    void SetCollisionDetectionMode(CollisionDetection mode);

    // Forces act on dynamic bodies only. Force and Acceleration spread over the next step;
    // Impulse and VelocityChange change the velocity at once.
    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    // Pushes the body away from an explosion at `center`. The strength falls linearly
    // from `force` at the centre to nothing at `radius` (a radius of 0 pushes with full
    // strength at any distance); the direction is taken from a point `upwardsModifier`
    // below the centre, so a positive modifier throws bodies upwards.
    void AddExplosionForce(float force, const Vec3& center, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);

    bool IsSleeping() const;
    void Sleep();
    void WakeUp();
    // The point forces act on, in world space.
    Vec3 WorldCenterOfMass() const;
    // True while the body is part of a physics world.
    bool InWorld() const { return registered_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnLayerChanged() override;
    void OnHierarchyChanged() override;

private:
    friend class BodyMirror;
    friend class ContactTracker;
    friend class JointMirror;
    friend class PhysicsWorld;
    friend class WorldQueries;
    // Brings the Bullet body up to date with pending changes; null when not in a world.
    btRigidBody* Built() const;
    void Changed();

    float mass_ = 1;
    bool isKinematic_ = false;
    bool useGravity_ = true;
    CollisionDetection collisionDetection_ = CollisionDetection::Discrete;
    // Values set while no Bullet body exists yet; applied when it is built.
    Vec3 velocity_{0};
    Vec3 angularVelocity_{0};

    // Mirror state, managed by the world.
    PhysicsWorld* world_ = nullptr;
    std::unique_ptr<btRigidBody> body_;
    std::unique_ptr<btCompoundShape> compound_;
    std::unique_ptr<btCollisionShape> placeholder_;  // for a body without solid colliders
    btCollisionShape* shape_ = nullptr;              // what the Bullet body currently uses
    PhysicsProxy proxy_;
    std::vector<Collider*> solids_;    // by child index of the shape; null once removed
    std::vector<Collider*> attached_;  // every collider resolved to this body
    std::vector<Joint*> joints_;       // joints on it or connected to it
    Vec3 comPosition_{0};              // the Bullet body's frame relative to the object
    Quat comRotation_{1, 0, 0, 0};
    Vec3 preStepVelocity_{0};
    int dynamicIndex_ = -1;  // place in the world's list of dynamic bodies
    bool registered_ = false;
    bool queued_ = false;
    bool activeBeforeStep_ = false;
    bool builtKinematic_ = false;
};

}  // namespace engine
