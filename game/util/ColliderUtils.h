#pragma once

#include "engine/core/Mathf.h"

namespace engine {
class BoxCollider;
}

namespace game {

class ColliderUtils {
public:
    // A uniform random point of the collider's world-space axis-aligned bounds, drawn x, then
    // y, then z (the spots resources fly to and coins appear at).
    static engine::Vec3 RandomPoint(const engine::BoxCollider& boxCollider);
};

}  // namespace game
