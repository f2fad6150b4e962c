#pragma once

#include <algorithm>
#include <cmath>

#include <glm/mat4x4.hpp>

#include "engine/core/Mathf.h"

namespace engine {

// An axis-aligned box: a centre and half its size on each axis. Header-only so that
// any room can use it without linking the render room.
struct Bounds {
    Vec3 center{0};
    Vec3 extents{0};

    Bounds() = default;
    // Centre and full size, as designers write boxes.
    Bounds(const Vec3& center_, const Vec3& size) : center(center_), extents(size * 0.5f) {}

    static Bounds FromMinMax(const Vec3& min, const Vec3& max) {
        Bounds b;
        b.SetMinMax(min, max);
        return b;
    }

    Vec3 Size() const { return extents * 2.0f; }
    Vec3 Min() const { return center - extents; }
    Vec3 Max() const { return center + extents; }
    void SetMinMax(const Vec3& min, const Vec3& max) {
        center = (min + max) * 0.5f;
        extents = (max - min) * 0.5f;
    }

    // Grows the box to hold the point.
    void Encapsulate(const Vec3& p) { SetMinMax(glm::min(Min(), p), glm::max(Max(), p)); }
    void Encapsulate(const Bounds& b) {
        SetMinMax(glm::min(Min(), b.Min()), glm::max(Max(), b.Max()));
    }
    // Grows every side by amount / 2 (the size grows by amount).
    void Expand(float amount) { extents += Vec3(amount * 0.5f); }

    bool Contains(const Vec3& p) const {
        Vec3 lo = Min(), hi = Max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
    }
    bool Intersects(const Bounds& b) const {
        Vec3 d = glm::abs(center - b.center), e = extents + b.extents;
        return d.x <= e.x && d.y <= e.y && d.z <= e.z;
    }
    // Squared distance from the point to the box (0 inside).
    float SqrDistance(const Vec3& p) const {
        Vec3 q = glm::clamp(p, Min(), Max()) - p;
        return glm::dot(q, q);
    }
    // The box around this box after the transform (its eight corners moved).
    Bounds Transformed(const glm::mat4& m) const {
        // Arvo's method: the new half size is |M| applied to the old one.
        Vec3 c = Vec3(m * glm::vec4(center, 1.0f));
        Vec3 e(0);
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col) e[row] += std::fabs(m[col][row]) * extents[col];
        Bounds out;
        out.center = c;
        out.extents = e;
        return out;
    }

    bool operator==(const Bounds&) const = default;
};

}  // namespace engine
