/*
 * Blends three points with weights that sum to 1: 0.25, 0.5, 0.25 at t = 0.5.
 */
#include "game/util/Bezier.h"

namespace game {

engine::Vec3 Bezier::Quad(const engine::Vec3& p0, const engine::Vec3& p1, const engine::Vec3& p2, float t) {
    const float u = 1.0f - t;
    return u * u * p0 + 2.0f * u * t * p1 + t * t * p2;
}

}  // namespace game
