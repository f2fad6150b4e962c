/*
 * Box arithmetic on a centre and half sizes. Operations that need corners derive them with Min and
 * Max, and both Encapsulate overloads rebuild the box through SetMinMax. A default box is the
 * point at the origin, so growing one keeps the origin inside.
 */
#include "engine/core/Bounds.h"

#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>

namespace engine {

Bounds::Bounds(const Vec3& c, const Vec3& size) : center(c), extents(size * 0.5f) {}

Bounds Bounds::FromMinMax(const Vec3& min, const Vec3& max) {
    Bounds b;
    b.SetMinMax(min, max);
    return b;
}

// Expects min <= max on each axis: the corners are not sorted, and swapped ones give negative
// extents.
void Bounds::SetMinMax(const Vec3& min, const Vec3& max) {
    center = (min + max) * 0.5f;
    extents = (max - min) * 0.5f;
}

bool Bounds::Contains(const Vec3& p) const {
    const Vec3 lo = Min(), hi = Max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& o) const {
    const Vec3 d = glm::abs(center - o.center);
    const Vec3 r = extents + o.extents;
    return d.x <= r.x && d.y <= r.y && d.z <= r.z;
}

void Bounds::Encapsulate(const Vec3& p) {
    SetMinMax(glm::min(Min(), p), glm::max(Max(), p));
}

void Bounds::Encapsulate(const Bounds& b) {
    SetMinMax(glm::min(Min(), b.Min()), glm::max(Max(), b.Max()));
}

Vec3 Bounds::ClosestPoint(const Vec3& p) const {
    return glm::clamp(p, Min(), Max());
}

float Bounds::SqrDistance(const Vec3& p) const {
    const Vec3 q = ClosestPoint(p) - p;
    return glm::dot(q, q);
}

Bounds Bounds::Transformed(const glm::mat4& m) const {
    // Arvo's method: the new half size is |M| applied to the old one.
    Bounds out;
    out.center = Vec3(m * glm::vec4(center, 1.0f));
    // The sums start from zero extents. glm indexes columns first, hence m[col][row]. A quarter
    // turn about z makes extents (2, 1, 1) into (1, 2, 1).
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) out.extents[row] += std::fabs(m[col][row]) * extents[col];
    return out;
}

}  // namespace engine
