#pragma once

#include <glm/vec2.hpp>

#include "engine/core/Mathf.h"

namespace game {

// Helpers on 2D vectors, and on ranges stored in them: x is the lower end, y the upper end
// (a speed range (2, 5)). The functions that take a vector by reference change it in place.
class VectorUtils {
public:
    // atan2(y, x), in (-pi, pi].
    static float GetRad(const engine::Vec2& v);
    static float GetDeg(const engine::Vec2& v);
    // Keeps the direction, sets the length; a zero vector becomes (mag, 0).
    static void SetMag(engine::Vec2& v, float mag);
    // SetMag with the vector's own length limited to 0..mag.
    static void ClampMag(engine::Vec2& v, float mag);
    // Keeps the length, sets the direction.
    static void SetRad(engine::Vec2& v, float rad);
    static void SetDeg(engine::Vec2& v, float deg);
    static void SetRadMag(engine::Vec2& v, float rad, float mag);

    // A uniform float between range.x and range.y, both ends included.
    static float Random(const engine::Vec2& range);
    // A uniform whole number from range.x to range.y, both ends included.
    static int Random(const glm::ivec2& range);
    // Where value lies in the range: 0 at x, 1 at y, not limited.
    static float PercentOf(const engine::Vec2& range, float value);
    // The value at a share of the range, not limited.
    static float PercentBy(const engine::Vec2& range, float percent);
};

}  // namespace game
