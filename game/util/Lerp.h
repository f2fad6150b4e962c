#pragma once

#include <cstdint>

#include "engine/core/Mathf.h"

namespace game {

// Frame-based interpolation. "dt" is the frame's delta time. The timed forms add dt to the
// caller's `timer` first and then use k = timer / time limited to 0..1; the caller keeps
// `timer` between frames and sets it to 0 to restart.
class Lerp {
public:
    static float LerpLinear(float a, float b, float& timer, float time);
    static engine::Vec2 LerpLinear(const engine::Vec2& a, const engine::Vec2& b, float& timer, float time);
    // Fast start, soft end: sin(k * pi / 2).
    static float LerpSin(float a, float b, float& timer, float time);
    static engine::Vec2 LerpSin(const engine::Vec2& a, const engine::Vec2& b, float& timer, float time);
    // k^3 (6k^2 - 15k + 10).
    static engine::Vec2 LerpSmootherstep(const engine::Vec2& a, const engine::Vec2& b, float& timer,
                                         float time);

    // a + (b - a) * speed * dt, not limited.
    static float LerpDis(float a, float b, float speed);
    // a + the whole part (toward zero) of dt * speed * (b - a), taken in single precision,
    // so small steps of whole numbers round away to nothing.
    static int64_t LerpDis(int64_t a, int64_t b, float speed);
    static engine::Vec2 LerpDis(const engine::Vec2& a, const engine::Vec2& b, float speed);
    // Angles in degrees: moves along the shortest signed difference d in (-180, 180].
    static float LerpDisAngle(float a, float b, float speed);

    // The factor of the timed forms after adding dt; a duration of 0 or less is over at once.
    static float Advance(float& timer, float time);
};

}  // namespace game
