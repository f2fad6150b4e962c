#include "engine/render/Frustum.h"

#include <algorithm>
#include <glm/geometric.hpp>

namespace engine {

Frustum Frustum::FromMatrix(const glm::mat4& m) {
    auto row = [&m](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    const glm::vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    return Frustum{{r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2}};
}

bool Frustum::Intersects(const Bounds& b) const {
    for (const glm::vec4& p : planes) {
        const Vec3 n(p);
        const float reach = glm::dot(b.extents, glm::abs(n));
        if (glm::dot(n, b.center) + p.w + reach < 0) return false;
    }
    return true;
}

bool Frustum::IntersectsSwept(const Bounds& b, const Vec3& sweep) const {
    // The swept box is the hull of the box at both ends: its farthest point along a normal is
    // the box's, moved by the sweep when the sweep goes that way.
    for (const glm::vec4& p : planes) {
        const Vec3 n(p);
        const float reach = glm::dot(b.extents, glm::abs(n)) + std::max(0.0f, glm::dot(n, sweep));
        if (glm::dot(n, b.center) + p.w + reach < 0) return false;
    }
    return true;
}

bool Frustum::ShadowMayReach(const Bounds& caster, const Vec3& lightForward, float floorY) const {
    if (lightForward.y > -1e-4f) return true;
    const float top = caster.center.y + caster.extents.y;
    if (top < floorY) return false;
    const float travel = (top - floorY) / -lightForward.y;
    return IntersectsSwept(caster, lightForward * travel);
}

}  // namespace engine
