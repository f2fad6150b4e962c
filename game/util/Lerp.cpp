/*
 * Moves values toward a target a frame at a time, in two ways. The timed forms share Advance,
 * which moves the caller's timer and returns the progress that each then shapes into its own
 * curve; they expect fixed ends a and b. The LerpDis forms keep no timer and cover a share of the
 * remaining distance, so they ease out when the caller feeds each result back in as a.
 */
#include "game/util/Lerp.h"

#include <cmath>
#include <limits>

#include "engine/core/Time.h"

namespace game {

// Only the returned factor is limited; the timer itself keeps growing past the duration. Each call
// adds a frame, so two values sharing one timer would run at double speed.
float Lerp::Advance(float& timer, float time) {
    timer += engine::Time::DeltaTime();
    // Without a duration there is nothing to wait for (and no 0 / 0).
    if (!(time > 0)) return 1.0f;
    return engine::Mathf::Clamp01(timer / time);
}

float Lerp::LerpLinear(float a, float b, float& timer, float time) {
    const float k = Advance(timer, time);
    return a + (b - a) * k;
}

engine::Vec2 Lerp::LerpLinear(const engine::Vec2& a, const engine::Vec2& b, float& timer, float time) {
    const float k = Advance(timer, time);
    return a + (b - a) * k;
}

float Lerp::LerpSin(float a, float b, float& timer, float time) {
    const float k = Advance(timer, time);
    return a + (b - a) * std::sin(k * engine::Mathf::PI / 2.0f);
}

engine::Vec2 Lerp::LerpSin(const engine::Vec2& a, const engine::Vec2& b, float& timer, float time) {
    const float k = Advance(timer, time);
    return a + (b - a) * std::sin(k * engine::Mathf::PI / 2.0f);
}

engine::Vec2 Lerp::LerpSmootherstep(const engine::Vec2& a, const engine::Vec2& b, float& timer, float time) {
    const float k = Advance(timer, time);
    // Level at both ends and steepest in the middle: k = 0.25 gives about 0.104, k = 0.5 gives
    // 0.5.
    const float s = k * k * k * (6.0f * k * k - 15.0f * k + 10.0f);
    return a + (b - a) * s;
}

// Overshoots b once speed * dt exceeds 1.
float Lerp::LerpDis(float a, float b, float speed) {
    return a + (b - a) * speed * engine::Time::DeltaTime();
}

int64_t Lerp::LerpDis(int64_t a, int64_t b, float speed) {
    // long double holds every 64-bit integer and their sums exactly, so neither b - a nor the
    // final sum can overflow; the step itself is the single-precision product.
    const float diff = static_cast<float>(static_cast<long double>(b) - static_cast<long double>(a));
    // With speed * dt = 0.1, going from 100 to 135 steps by 3, while from 100 to 109 the 0.9 is
    // cut to 0 and the value stays short of b.
    const float whole = std::trunc(engine::Time::DeltaTime() * speed * diff);
    // An infinite speed times a zero difference is NaN, which has no integer value to convert to.
    if (std::isnan(whole)) return a;
    const long double sum = static_cast<long double>(a) + static_cast<long double>(whole);
    // Results beyond the 64-bit range saturate.
    if (sum >= static_cast<long double>(std::numeric_limits<int64_t>::max()))
        return std::numeric_limits<int64_t>::max();
    if (sum <= static_cast<long double>(std::numeric_limits<int64_t>::min()))
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(sum);
}

engine::Vec2 Lerp::LerpDis(const engine::Vec2& a, const engine::Vec2& b, float speed) {
    return a + (b - a) * speed * engine::Time::DeltaTime();
}

float Lerp::LerpDisAngle(float a, float b, float speed) {
    // Repeat brings the difference into 0..360 and the next line picks the shorter way: 10 to 350
    // gives 340, then -20. The result is not wrapped, so 350 toward 10 can pass 360.
    float d = engine::Mathf::Repeat(b - a, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return a + d * speed * engine::Time::DeltaTime();
}

}  // namespace game
