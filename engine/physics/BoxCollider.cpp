/*
 * Checks and stores a box's local centre and size, and works out its half sizes under a world
 * scale. Both setters refuse bad values first, then call ShapeChanged only when the value differs,
 * so an unchanged assignment queues no work for the physics mirror.
 */
#include "engine/physics/BoxCollider.h"

#include <glm/common.hpp>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BulletMath.h"
#include "engine/reflect/Codec.h"

namespace engine {

void BoxCollider::SetCenter(const Vec3& center) {
    if (!bullet::Finite(center)) {
        ReadContext::ReportProblem(
            Log::Join("BoxCollider on \"", Owner().name, "\": non-finite center refused"));
        return;
    }
    if (center == center_) return;
    center_ = center;
    ShapeChanged();
}

void BoxCollider::SetSize(const Vec3& size) {
    // NaN fails every comparison, so the sign tests alone would let it through. Zero is accepted.
    if (!bullet::Finite(size) || size.x < 0 || size.y < 0 || size.z < 0) {
        ReadContext::ReportProblem(Log::Join("BoxCollider on \"", Owner().name, "\": size (", size.x, ", ",
                                             size.y, ", ", size.z,
                                             ") refused; sizes must be finite and not negative"));
        return;
    }
    if (size == size_) return;
    size_ = size;
    ShapeChanged();
}

Vec3 BoxCollider::ScaledDimensions(const Vec3& lossyScale) const {
    // The absolute value keeps half sizes positive under a mirrored scale: size 2 at scale -3
    // gives 2 * 0.5 * 3 = 3.
    return size_ * 0.5f * glm::abs(lossyScale);
}

RUBBLE_TYPE(BoxCollider, "BoxCollider", engine::Collider) {
    type.Property("center", &BoxCollider::Center, &BoxCollider::SetCenter);
    type.Property("size", &BoxCollider::Size, &BoxCollider::SetSize);
}

}  // namespace engine
