#pragma once

#include "engine/core/Mathf.h"

namespace engine {

// An axis-aligned box in world space: a centre and half sizes along each axis.
struct Bounds {
    Vec3 center{0};
    Vec3 extents{0};

    Bounds() = default;
    // From a centre and a full size.
    Bounds(const Vec3& center, const Vec3& size);
    static Bounds FromMinMax(const Vec3& min, const Vec3& max);

    Vec3 Size() const { return extents * 2.0f; }
    Vec3 Min() const { return center - extents; }
    Vec3 Max() const { return center + extents; }
    // Points on the faces count as inside.
    bool Contains(const Vec3& point) const;
    // Touching boxes intersect.
    bool Intersects(const Bounds& other) const;
    // Grows the box to include the point.
    void Encapsulate(const Vec3& point);
    // The point of the box nearest to the given one (the point itself when inside).
    Vec3 ClosestPoint(const Vec3& point) const;
    bool operator==(const Bounds&) const = default;
};

}  // namespace engine
