#pragma once

#include <glm/mat4x4.hpp>

#include "engine/core/Mathf.h"

namespace engine {

// An axis-aligned box in world space: a centre and half sizes along each axis. One type for
// every room: colliders report it, renderers cull with it, queries take it.
struct Bounds {
    Vec3 center{0};
    Vec3 extents{0};

    Bounds() = default;
    // From a centre and a full size, as designers write boxes.
    Bounds(const Vec3& center, const Vec3& size);
    static Bounds FromMinMax(const Vec3& min, const Vec3& max);

    Vec3 Size() const { return extents * 2.0f; }
    Vec3 Min() const { return center - extents; }
    Vec3 Max() const { return center + extents; }
    void SetMinMax(const Vec3& min, const Vec3& max);
    // Points on the faces count as inside.
    bool Contains(const Vec3& point) const;
    // Touching boxes intersect.
    bool Intersects(const Bounds& other) const;
    // Grows the box to include the point, or the other box.
    void Encapsulate(const Vec3& point);
    void Encapsulate(const Bounds& other);
    // Grows every side by amount / 2 (the size grows by amount).
    void Expand(float amount) { extents += Vec3(amount * 0.5f); }
    // The point of the box nearest to the given one (the point itself when inside).
    Vec3 ClosestPoint(const Vec3& point) const;
    // Squared distance from the point to the box (0 inside).
    float SqrDistance(const Vec3& point) const;
    // The box around this box after the transform (its eight corners moved).
    Bounds Transformed(const glm::mat4& m) const;
    bool operator==(const Bounds&) const = default;
};

}  // namespace engine
