#pragma once

#include "engine/core/Mathf.h"

namespace game {

class Bezier {
public:
    // The point at t of the quadratic curve through p0, p1 and p2; t is not limited.
    static engine::Vec3 Quad(const engine::Vec3& p0, const engine::Vec3& p1, const engine::Vec3& p2, float t);
};

}  // namespace game
