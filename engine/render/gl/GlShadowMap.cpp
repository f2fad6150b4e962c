#include "engine/render/gl/GlShadowMap.h"

#include <algorithm>
#include <cmath>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <limits>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"

namespace engine {

bool GlShadowMap::Ensure(int resolution) {
    GlFramebuffer::Desc desc;
    desc.width = desc.height = std::max(16, resolution);
    desc.colorFormat = GL_NONE;
    desc.depth = true;
    desc.depthTexture = true;
    return target_.Ensure(desc);
}

void GlShadowMap::Fit(const Camera& camera, const Vec3& direction) {
    const Transform& t = camera.GetTransform();
    const float nearZ = std::max(0.01f, camera.nearClip);
    const float farZ = std::clamp(camera.farClip, nearZ + 0.1f, DISTANCE);
    const float tanHalf = std::tan(camera.fieldOfView * Mathf::DEG2RAD * 0.5f);
    const float aspect = camera.Aspect();
    // The sphere around the view's slice from the near plane to the shadow distance.
    const float midZ = (nearZ + farZ) * 0.5f;
    const Vec3 centerLocal(0, 0, midZ);
    float radius = 0;
    for (float z : {nearZ, farZ})
        for (float sx : {-1.0f, 1.0f})
            for (float sy : {-1.0f, 1.0f}) {
                Vec3 corner(sx * tanHalf * aspect * z, sy * tanHalf * z, z);
                radius = std::max(radius, glm::length(corner - centerLocal));
            }
    FitSphere(t.Position() + t.Rotation() * centerLocal, radius, direction);
}

void GlShadowMap::FitReceivers(const Camera& camera, const Vec3& direction, float low, float high) {
    const Transform& t = camera.GetTransform();
    const float nearZ = std::max(0.01f, camera.nearClip);
    const float farZ = std::clamp(camera.farClip, nearZ + 0.1f, DISTANCE);
    const float tanHalf = std::tan(camera.fieldOfView * Mathf::DEG2RAD * 0.5f);
    const float aspect = camera.Aspect();
    // The view out to DISTANCE: corners 0-3 on the near plane, 4-7 on the far one.
    Vec3 corner[8];
    int k = 0;
    for (float z : {nearZ, farZ})
        for (float sy : {-1.0f, 1.0f})
            for (float sx : {-1.0f, 1.0f})
                corner[k++] =
                    t.Position() + t.Rotation() * Vec3(sx * tanHalf * aspect * z, sy * tanHalf * z, z);
    static constexpr int EDGES[12][2] = {{0, 1}, {2, 3}, {0, 2}, {1, 3}, {4, 5}, {6, 7},
                                         {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    // Its part between the two heights: the corners inside, and where edges cross them.
    Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    int points = 0;
    auto take = [&](const Vec3& p) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
        ++points;
    };
    if (low <= high) {
        for (const Vec3& c : corner)
            if (c.y >= low && c.y <= high) take(c);
        for (const auto& e : EDGES) {
            const Vec3 &a = corner[e[0]], &b = corner[e[1]];
            for (float h : {low, high})
                if ((a.y - h) * (b.y - h) < 0) take(a + (b - a) * ((h - a.y) / (b.y - a.y)));
        }
    }
    if (points == 0) {
        Fit(camera, direction);
        return;
    }
    const Vec3 center = (lo + hi) * 0.5f;
    // Room for the fade at the map's border (6 % of its side each way), in 2 m steps.
    float radius = glm::length(hi - lo) * 0.5f / 0.88f;
    radius = std::max(2.0f, std::ceil(radius * 0.5f) * 2.0f);
    if (radius <= fitted_ && radius > fitted_ * 0.8f) radius = fitted_;
    fitted_ = radius;
    FitSphere(center, radius, direction);
}

void GlShadowMap::FitSphere(const Vec3& center, float radius, const Vec3& direction) {
    Vec3 dir = glm::length(direction) > 1e-6f ? glm::normalize(direction) : Vec3(0, -1, 0);
    radius = std::max(radius, 0.5f);
    // Radius rounded up to a step so the texel size does not creep when the camera turns.
    radius = std::ceil(radius);
    const Vec3 up = std::fabs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    const int res = std::max(1, target_.Width());
    texelWorld_ = 2.0f * radius / static_cast<float>(res);
    // Snap the centre to whole texels in the light's plane: shadow edges stay put while the
    // camera glides.
    glm::mat4 orient = glm::lookAt(Vec3(0), dir, up);
    Vec3 c = Vec3(orient * glm::vec4(center, 1));
    c.x = std::floor(c.x / texelWorld_) * texelWorld_;
    c.y = std::floor(c.y / texelWorld_) * texelWorld_;
    Vec3 snapped = Vec3(glm::inverse(orient) * glm::vec4(c, 1));
    const Vec3 eye = snapped - dir * (radius + BACK_REACH);
    view_ = glm::lookAt(eye, snapped, up);
    radius_ = radius;
    depth_ = 2.0f * radius + BACK_REACH;
    viewProjection_ = glm::ortho(-radius, radius, -radius, radius, 0.0f, depth_) * view_;
}

bool GlShadowMap::MayCast(const Bounds& bounds) const {
    const Bounds b = bounds.Transformed(view_);
    // The light looks down -Z of its view space.
    if (b.center.x - b.extents.x > radius_ || b.center.x + b.extents.x < -radius_) return false;
    if (b.center.y - b.extents.y > radius_ || b.center.y + b.extents.y < -radius_) return false;
    if (b.center.z - b.extents.z > 0 || b.center.z + b.extents.z < -depth_) return false;
    return true;
}

}  // namespace engine
