/*
 * Box arithmetic on a centre and half sizes: growing and clamping go through the corners given by
 * Min and Max, and FromMinMax turns corners back into the stored form.
 */
#include "engine/physics/Bounds.h"

#include <glm/common.hpp>

namespace engine {

Bounds::Bounds(const Vec3& c, const Vec3& size) : center(c), extents(size * 0.5f) {}

Bounds Bounds::FromMinMax(const Vec3& min, const Vec3& max) {
    Bounds b;
    b.center = (min + max) * 0.5f;
    b.extents = (max - min) * 0.5f;
    return b;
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

// A default box is the point at the origin, not an empty box, so growing it by (2, 0, 0) gives
// centre 1 and extent 1 on x.
void Bounds::Encapsulate(const Vec3& p) {
    *this = FromMinMax(glm::min(Min(), p), glm::max(Max(), p));
}

Vec3 Bounds::ClosestPoint(const Vec3& p) const {
    return glm::clamp(p, Min(), Max());
}

}  // namespace engine
