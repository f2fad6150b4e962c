#pragma once

#include <glm/mat4x4.hpp>

#include "engine/core/Bounds.h"
#include "engine/core/Mathf.h"

namespace engine {

// The six planes of a view-projection matrix (GL clip space, normals pointing inwards), worked
// out once per frame so testing thousands of boxes costs a few dot products each.
struct Frustum {
    glm::vec4 planes[6];

    // Gribb and Hartmann's planes of `viewProjection`.
    static Frustum FromMatrix(const glm::mat4& viewProjection);
    // False only when the box lies wholly outside one plane.
    bool Intersects(const Bounds& b) const;
    // The same for all the box covers while it moves by `sweep` (from where it is to where it
    // ends): false only when that whole volume lies outside one plane.
    bool IntersectsSwept(const Bounds& b, const Vec3& sweep) const;
    // Whether the shadow of a caster's box may fall inside the frustum: the box swept along
    // the light's travel (`lightForward`, unit, pointing down) until its top reaches `floorY`,
    // the lowest point that receives shadows. A box wholly below the floor shades nothing.
    // A light that does not shine downwards is not bounded this way (true).
    bool ShadowMayReach(const Bounds& caster, const Vec3& lightForward, float floorY) const;
};

}  // namespace engine
