#pragma once

#include <glm/mat4x4.hpp>

#include "engine/core/Bounds.h"

namespace engine {

// The six planes of a view-projection matrix (GL clip space), worked out once per frame so
// culling thousands of boxes costs a few dot products each.
struct GlFrustum {
    glm::vec4 planes[6];

    static GlFrustum FromMatrix(const glm::mat4& m) {
        auto row = [&m](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
        const glm::vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
        // Gribb and Hartmann: normals point inwards.
        GlFrustum f{{r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2}};
        return f;
    }
    // False only when the box lies wholly outside one plane.
    bool Intersects(const Bounds& b) const {
        for (const glm::vec4& p : planes) {
            const Vec3 n(p);
            const float reach = glm::dot(b.extents, glm::abs(n));
            if (glm::dot(n, b.center) + p.w + reach < 0) return false;
        }
        return true;
    }
};

}  // namespace engine
