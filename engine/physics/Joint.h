#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Mathf.h"
#include "engine/core/Ref.h"

class btRigidBody;
class btTransform;
class btTypedConstraint;

namespace engine {

class JointMirror;
class PhysicsWorld;
class RigidBody;

// Base of the joints: holds the RigidBody on its own object to a connected body (or, with
// none, to the point in the world where it was) at an anchor. The joint's frame (the
// anchor, turned by the axes) is taken from the poses the bodies have when it first
// connects them; the limits of the joints count from that pose. A Bullet constraint does
// the work while both bodies are in the world. The joint breaks for good when either body
// is destroyed or when holding the bodies together takes more than the break force; it
// waits, unbroken, while either body is merely disabled.
class Joint : public Component {
public:
    static void RegisterType();

    Joint();
    ~Joint() override;

    // The body this one is held to; none holds it to the world.
    Ref<RigidBody> ConnectedBody() const { return connectedBody_; }
    // A new connected body also mends a broken joint.
    void SetConnectedBody(Ref<RigidBody> body);
    // The point the bodies turn about, in the object's local space (scaled with it).
    Vec3 Anchor() const { return anchor_; }
    void SetAnchor(const Vec3& anchor);
    // The joint's main axis in the object's local space: the hinge's axle, the cone's
    // twist axis. Refuses a zero or non-finite axis.
    Vec3 Axis() const { return axis_; }
    void SetAxis(const Vec3& axis);
    // Whether the two bodies still collide with each other.
    bool EnableCollision() const { return enableCollision_; }
    void SetEnableCollision(bool enable);
    // The force (newtons, over a physics step) past which the joint breaks; 0 (the
    // default) never breaks.
    float BreakForce() const { return breakForce_; }
    void SetBreakForce(float force);

    // Broken by force, or by the loss of a body it held (true from the moment it is freed).
    bool IsBroken() const;
    // True while a Bullet constraint holds the bodies.
    bool IsConnected() const { return constraint_ != nullptr; }

    void OnEnable() override;
    void OnDisable() override;
    void OnHierarchyChanged() override;

protected:
    // Subclasses call this when a field that shapes the constraint changed.
    void Changed();
    // The joint's frame in its object's space, turned from the axes.
    virtual Quat FrameRotation() const = 0;
    // The constraint between two Bullet bodies: `a` this joint's own, `b` the connected one
    // (or Bullet's fixed body); each frame is the joint's frame in that body's space. Bullet
    // measures the angles of `a` against `b`.
    virtual std::unique_ptr<btTypedConstraint> MakeConstraint(btRigidBody& a, btRigidBody& b,
                                                              const btTransform& frameA,
                                                              const btTransform& frameB) const = 0;
    btTypedConstraint* Constraint() const { return constraint_.get(); }
    // The rotation whose x axis is `primary` and whose z axis is `secondary` made
    // perpendicular to it (any perpendicular when the two are parallel).
    static Quat AxesRotation(const Vec3& primary, const Vec3& secondary);

private:
    friend class JointMirror;
    friend class RigidBody;
    // The body no longer exists (called by its destructor).
    void Forget(const RigidBody* body);

    Ref<RigidBody> connectedBody_;
    Vec3 anchor_{0};
    Vec3 axis_{1, 0, 0};
    bool enableCollision_ = false;
    float breakForce_ = 0;

    // Mirror state, managed by the world's JointMirror.
    PhysicsWorld* world_ = nullptr;
    std::unique_ptr<btTypedConstraint> constraint_;
    RigidBody* linkedOwn_ = nullptr;  // bodies whose joint lists hold this joint
    RigidBody* linkedConnected_ = nullptr;
    Ref<RigidBody> firstBody_;  // the body on its object when it first connected
    // The joint's frame in each object's space (unscaled), or in the world without a
    // connected body; fixed when it first connects.
    Vec3 ownFramePosition_{0}, connectedFramePosition_{0};
    Quat ownFrameRotation_{1, 0, 0, 0}, connectedFrameRotation_{1, 0, 0, 0};
    int builtIndex_ = -1;  // place in the mirror's list of connected joints
    bool configured_ = false;
    bool broken_ = false;
    bool registered_ = false;
    bool queued_ = false;
    bool complained_ = false;  // reported a missing body once
};

}  // namespace engine
