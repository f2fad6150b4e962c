#pragma once

#include "engine/core/Mathf.h"

namespace engine {

class Collider;
class RigidBody;

// The first thing a ray or sphere cast met.
struct RaycastHit {
    // Where the cast touched the collider's surface.
    Vec3 point{0};
    // The surface normal there, facing the cast.
    Vec3 normal{0};
    // How far the cast travelled before touching.
    float distance = 0;
    Collider* collider = nullptr;
    // The body the collider is attached to, if any.
    RigidBody* rigidbody = nullptr;
};

}  // namespace engine
