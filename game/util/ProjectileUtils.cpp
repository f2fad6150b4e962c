#include "game/util/ProjectileUtils.h"

#include <cmath>

#include "engine/physics/Physics.h"

namespace game {

namespace {
constexpr float DEG2RAD = 0.017453292f;

// The gravity in force, so a launch follows the same arc the bodies fly.
float Gravity() {
    return engine::Physics::Gravity().y;
}
}  // namespace

float ProjectileUtils::CalculateSpeedFromAngle(const engine::Vec3& start, const engine::Vec3& end,
                                               float angle) {
    const float dx = end.x - start.x;
    const float dz = end.z - start.z;
    const float d = std::sqrt(dx * dx + dz * dz);
    const float theta = angle * DEG2RAD;
    const float h = end.y - start.y;
    const float c = std::cos(theta);
    const float denominator = c * (c + c) * (h - d * std::tan(theta));
    // A target on the launch line makes the denominator 0; its sign could turn the quotient
    // into +infinity, yet no speed reaches such a target.
    if (denominator == 0.0f) return 0.0f;
    const float s2 = (d * (d * Gravity())) / denominator;
    if (!(s2 > 0.0f) || std::isinf(s2)) return 0.0f;
    return std::sqrt(s2);
}

engine::Vec3 ProjectileUtils::ConvertSpeedToVector3(const engine::Vec3& start, const engine::Vec3& end,
                                                    float speed, float angle) {
    engine::Vec3 u(end.x - start.x, 0.0f, end.z - start.z);
    const float length = std::sqrt(u.x * u.x + u.z * u.z);
    u = length > 0.0f ? u / length : engine::Vec3(0.0f);
    const float theta = angle * DEG2RAD;
    return speed * engine::Vec3(std::cos(theta) * u.x, std::sin(theta), std::cos(theta) * u.z);
}

engine::Vec3 ProjectileUtils::GetVelocity(const engine::Vec3& start, const engine::Vec3& end, float angle) {
    return ConvertSpeedToVector3(start, end, CalculateSpeedFromAngle(start, end, angle), angle);
}

}  // namespace game
