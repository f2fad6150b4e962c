/*
 * Lists the volume with the render world while it is enabled, which is where the resolver finds
 * it, and works out how strongly it acts on a point.
 */
#include "engine/render/PostProcessVolume.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/reflect/Codec.h"
#include "engine/render/PostProcessProfile.h"
#include "engine/render/RenderWorld.h"

namespace engine {

PostProcessVolume::~PostProcessVolume() {
    RenderWorld::Get().Remove(*this);
}

void PostProcessVolume::OnEnable() {
    RenderWorld::Get().Add(*this);
}

void PostProcessVolume::OnDisable() {
    RenderWorld::Get().Remove(*this);
}

float PostProcessVolume::InfluenceAt(const Vec3& point) const {
    float w = Mathf::Clamp01(weight);
    if (isGlobal || w <= 0) return w;
    // Distance from the point to the box, measured in the volume's own axes.
    const Transform& t = GetTransform();
    // Undoes only position and rotation; scale goes into the box size instead, so the distance
    // stays in world units.
    Vec3 local = glm::inverse(t.Rotation()) * (point - t.Position());
    // abs keeps the half size positive under a mirrored (negative) scale.
    Vec3 half = glm::abs(size * t.LossyScale()) * 0.5f;
    Vec3 outside = glm::max(glm::abs(local) - half, Vec3(0));
    float d = glm::length(outside);
    if (d <= 0) return w;
    // Tested before the division below, so a blendDistance of 0 gives a hard edge.
    if (blendDistance <= 0 || d >= blendDistance) return 0;
    // With w 0.8, blendDistance 4 and a point 1 unit outside, this gives 0.8 * 0.75 = 0.6.
    return w * (1.0f - d / blendDistance);
}

RUBBLE_TYPE(PostProcessVolume, "PostProcessVolume", Component) {
    type.Field("profile", &PostProcessVolume::profile);
    type.Field("weight", &PostProcessVolume::weight);
    type.Field("isGlobal", &PostProcessVolume::isGlobal);
    type.Field("priority", &PostProcessVolume::priority);
    type.Field("size", &PostProcessVolume::size);
    type.Field("blendDistance", &PostProcessVolume::blendDistance);
}

}  // namespace engine
