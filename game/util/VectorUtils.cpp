#include "game/util/VectorUtils.h"

#include <cmath>
#include <limits>

#include "engine/core/Random.h"

namespace game {

namespace {
constexpr float RAD2DEG = 57.29578f;
constexpr float DEG2RAD = 0.017453292f;
}  // namespace

float VectorUtils::GetRad(const engine::Vec2& v) {
    // + 0.0f turns a negative zero y into +0, so (-1, -0) gives pi and the range stays (-pi, pi].
    return std::atan2(v.y + 0.0f, v.x);
}

float VectorUtils::GetDeg(const engine::Vec2& v) {
    return GetRad(v) * RAD2DEG;
}

void VectorUtils::SetMag(engine::Vec2& v, float mag) {
    const float theta = GetRad(v);
    v = engine::Vec2(std::cos(theta) * mag, std::sin(theta) * mag);
}

void VectorUtils::ClampMag(engine::Vec2& v, float mag) {
    float length = std::sqrt(v.x * v.x + v.y * v.y);
    if (length < 0.0f)
        length = 0.0f;
    else if (length > mag)
        length = mag;
    SetMag(v, length);
}

void VectorUtils::SetRad(engine::Vec2& v, float rad) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    v = engine::Vec2(length * std::cos(rad), length * std::sin(rad));
}

void VectorUtils::SetDeg(engine::Vec2& v, float deg) {
    SetRad(v, deg * DEG2RAD);
}

void VectorUtils::SetRadMag(engine::Vec2& v, float rad, float mag) {
    v = engine::Vec2(std::cos(rad) * mag, std::sin(rad) * mag);
}

float VectorUtils::Random(const engine::Vec2& range) {
    return engine::Random::Range(range.x, range.y);
}

int VectorUtils::Random(const glm::ivec2& range) {
    // The generator's integer ranges exclude their upper end; one past y includes it (at the
    // very top of int the upper end cannot be included without overflowing).
    const int upper = range.y == std::numeric_limits<int>::max() ? range.y : range.y + 1;
    return engine::Random::Range(range.x, upper);
}

float VectorUtils::PercentOf(const engine::Vec2& range, float value) {
    return (value - range.x) / (range.y - range.x);
}

float VectorUtils::PercentBy(const engine::Vec2& range, float percent) {
    return range.x + (range.y - range.x) * percent;
}

}  // namespace game
