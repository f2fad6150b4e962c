#pragma once

#include "engine/core/Mathf.h"

namespace engine {

// A half-line from an origin along a unit direction. Header-only.
struct Ray {
    Vec3 origin{0};
    Vec3 direction{0, 0, 1};

    Ray() = default;
    // The direction is normalised (a zero direction stays zero).
    Ray(const Vec3& origin_, const Vec3& direction_) : origin(origin_), direction(Mathf::Normalized(direction_)) {}
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
