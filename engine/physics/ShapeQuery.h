#pragma once

#include "engine/core/Mathf.h"

namespace engine {

// Exact overlap and cast tests against the two collider shapes, in world space. Queries
// use these on the candidates the broadphase finds, so results do not depend on Bullet's
// margins and a cast never reports a shape it starts inside.
class ShapeQuery {
public:
    struct Hit {
        float distance = 0;
        Vec3 point{0};
        Vec3 normal{0};
    };

    static bool SphereOverlapsBox(const Vec3& center, float radius, const Vec3& boxCenter,
                                  const Quat& boxRotation, const Vec3& halfExtents);
    static bool SphereOverlapsSphere(const Vec3& center, float radius, const Vec3& otherCenter,
                                     float otherRadius);

    // A sphere of `radius` (0 for a ray) moving from `origin` along the unit `direction`
    // for at most `maxDistance`. False when it misses or starts overlapping the shape.
    static bool CastBox(const Vec3& origin, const Vec3& direction, float radius, float maxDistance,
                        const Vec3& boxCenter, const Quat& boxRotation, const Vec3& halfExtents, Hit& hit);
    static bool CastSphere(const Vec3& origin, const Vec3& direction, float radius, float maxDistance,
                           const Vec3& center, float sphereRadius, Hit& hit);
};

}  // namespace engine
