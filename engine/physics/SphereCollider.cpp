/*
 * Keeps a sphere's local centre and radius valid: each setter refuses a bad value with a report
 * and keeps the old one, skips an unchanged value, and calls ShapeChanged only once the field
 * holds the new value.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BulletMath.h"
#include "engine/reflect/Codec.h"

namespace engine {

void SphereCollider::SetCenter(const Vec3& center) {
    if (!bullet::Finite(center)) {
        ReadContext::ReportProblem(
            Log::Join("SphereCollider on \"", Owner().name, "\": non-finite center refused"));
        return;
    }
    if (center == center_) return;
    center_ = center;
    ShapeChanged();
}

void SphereCollider::SetRadius(float radius) {
    if (!std::isfinite(radius) || radius < 0) {
        ReadContext::ReportProblem(Log::Join("SphereCollider on \"", Owner().name, "\": radius ", radius,
                                             " refused; a radius must be finite and not negative"));
        return;
    }
    if (radius == radius_) return;
    radius_ = radius;
    ShapeChanged();
}

Vec3 SphereCollider::ScaledDimensions(const Vec3& s) const {
    // The absolute value keeps a mirrored axis from giving a negative radius: scale (-2, 1, 1) and
    // radius 0.5 give 1.
    const float scale = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    return Vec3(radius_ * scale, 0, 0);
}

RUBBLE_TYPE(SphereCollider, "SphereCollider", engine::Collider) {
    // Bound to the setters, so values set through a property meet the same checks.
    type.Property("center", &SphereCollider::Center, &SphereCollider::SetCenter);
    type.Property("radius", &SphereCollider::Radius, &SphereCollider::SetRadius);
}

}  // namespace engine
