#pragma once

#include <cstdint>

class btCollisionObject;

namespace engine {

class Collider;
class RigidBody;

// What the broadphase filter and the contact scan need to know about one Bullet object.
// It lives inside the component that owns the object; Bullet keeps a pointer to it.
struct PhysicsProxy {
    // The collider the object stands for; null for a body made of several colliders.
    Collider* collider = nullptr;
    // The body the object is, or the body its collider is attached to.
    RigidBody* body = nullptr;
    // The layers of its shapes, one bit each (several for a body made of colliders on
    // different layers).
    uint32_t layers = 1;
    bool trigger = false;
    bool hasBody = false;
    // The moving shape of a non-kinematic body.
    bool dynamic = false;
    // A body without solid colliders: it moves, but never touches anything.
    bool shapeless = false;

    bool operator==(const PhysicsProxy&) const = default;

    // The proxy a Bullet object of ours carries; null for anything else.
    static const PhysicsProxy* Of(const btCollisionObject* object);
};

}  // namespace engine
