#pragma once

#include "engine/core/Mathf.h"

namespace game {

// Launches of drag-free projectiles under the physics gravity (its y, negative). Angles are
// elevations in degrees.
class ProjectileUtils {
public:
    // The launch speed that takes a projectile leaving `start` at `angle` through `end`; 0 when
    // no speed does (the target on or above the launch line).
    static float CalculateSpeedFromAngle(const engine::Vec3& start, const engine::Vec3& end, float angle);
    // The launch velocity of that speed and elevation, heading horizontally from start to end:
    // speed * (cos a * u.x, sin a, cos a * u.z). With no horizontal distance there is no
    // heading, and the velocity is straight up (or down).
    static engine::Vec3 ConvertSpeedToVector3(const engine::Vec3& start, const engine::Vec3& end, float speed,
                                              float angle);
    static engine::Vec3 GetVelocity(const engine::Vec3& start, const engine::Vec3& end, float angle);
};

}  // namespace game
