#pragma once

#include <vector>

#include "engine/core/Mathf.h"

namespace engine {

class Collider;
class RigidBody;

// One point where two colliders touch, seen from the collider receiving the event.
struct ContactPoint {
    Vec3 point{0};
    // Points from the other collider towards this one.
    Vec3 normal{0};
    // Negative while the shapes overlap.
    float separation = 0;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// What OnCollisionEnter receives: the other collider, the body it is attached to (null
// for a static collider), where they touch, and how fast they met. Valid during the call.
struct Collision {
    Collider* collider = nullptr;
    RigidBody* rigidbody = nullptr;
    std::vector<ContactPoint> contacts;
    // This body's velocity minus the other's, as they were before the step that met.
    Vec3 relativeVelocity{0};
};

}  // namespace engine
