#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Bounds.h"
#include "engine/core/Component.h"
#include "engine/core/Mathf.h"
#include "engine/physics/PhysicsProxy.h"

class btCollisionShape;
class btRigidBody;

namespace engine {

class BodyMirror;
class ContactTracker;
class PhysicsWorld;
class WorldQueries;
class RigidBody;

// Base of the shapes that take part in physics. A collider belongs to the nearest enabled
// RigidBody on its object or an ancestor; without one it is static. A trigger collider
// reports overlaps (OnTriggerEnter/Stay/Exit) instead of pushing things. Shapes follow the
// object's transform, scale included.
class Collider : public Component {
public:
    static void RegisterType();
    enum class Shape { Box, Sphere };

    Collider();
    ~Collider() override;

    bool IsTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);
    // The world-space box around the shape, from the object's current transform.
    engine::Bounds Bounds() const;
    // The body this collider moves with: on its own object or the nearest ancestor.
    RigidBody* AttachedRigidbody() const;

    virtual Shape ShapeKind() const = 0;
    // Shape centre in the object's local space.
    virtual Vec3 LocalCenter() const = 0;
    // Half sizes of a box, or the radius of a sphere in x, after the given world scale.
    virtual Vec3 ScaledDimensions(const Vec3& lossyScale) const = 0;
    // True while the collider is part of a physics world.
    bool InWorld() const { return registered_; }
    // The scale a transform gives shapes along their own axes: the lengths of its world
    // matrix's axes, so a child turned under a stretched parent gets the stretch right.
    static Vec3 WorldScale(const Transform& transform);

    void OnEnable() override;
    void OnDisable() override;
    void OnLayerChanged() override;
    void OnHierarchyChanged() override;

protected:
    // Subclasses call this when a field that shapes the collider changed.
    void ShapeChanged();

private:
    friend class BodyMirror;
    friend class ContactTracker;
    friend class PhysicsWorld;
    friend class WorldQueries;

    bool isTrigger_ = false;

    // Mirror state, managed by the world.
    PhysicsWorld* world_ = nullptr;
    RigidBody* body_ = nullptr;  // the attached body as last resolved
    std::unique_ptr<btCollisionShape> shape_;
    std::unique_ptr<btRigidBody> object_;  // own Bullet object when not part of a body's shape
    PhysicsProxy proxy_;
    Vec3 builtScale_{1};
    Vec3 dims_{0};         // the shape's scaled dimensions (see ScaledDimensions)
    Vec3 relPosition_{0};  // pose in the body's frame while part of its shape
    Quat relRotation_{1, 0, 0, 0};
    int childIndex_ = -1;
    int builtLayer_ = 0;  // the layer Bullet knows it by
    int pairCount_ = 0;   // tracked contact or trigger pairs
    bool registered_ = false;
    bool queued_ = false;
    bool shapeStale_ = true;
    bool member_ = false;  // one of its body's solid shapes
    bool woken_ = false;   // a static object woken for one step
};

}  // namespace engine
