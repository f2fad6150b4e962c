/*
 * Builds a camera's view and projection and converts points between world, viewport and screen.
 * Cameras join RenderWorld when enabled and leave when disabled or destroyed, and Main picks from
 * that list. World to viewport goes through the matrices, while the way back is worked out from
 * the field of view and aspect, so a change to one must be matched in the other.
 */
#include "engine/render/Camera.h"

#include <cmath>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/SceneObject.h"
#include "engine/reflect/Codec.h"
#include "engine/render/Frustum.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Screen.h"

namespace engine {

// Leaves the list here as well, so that no pointer to a destroyed camera stays in it.
Camera::~Camera() {
    RenderWorld::Get().Remove(*this);
}

void Camera::OnEnable() {
    RenderWorld::Get().Add(*this);
}

void Camera::OnDisable() {
    RenderWorld::Get().Remove(*this);
}

Camera* Camera::Main() {
    const auto& cams = RenderWorld::Get().Cameras();
    for (Camera* c : cams)
        if (c->isMain) return c;
    return cams.empty() ? nullptr : cams.front();
}

float Camera::Aspect() const {
    return aspect_ > 0 ? aspect_ : Screen::Aspect();
}

glm::mat4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    glm::mat4 rot = glm::mat4_cast(glm::conjugate(t.Rotation()));
    // The conjugate of a unit quaternion is its inverse. glm::translate multiplies on the right,
    // so a point is moved by -position first and turned afterwards.
    return glm::translate(rot, -t.Position());
}

glm::mat4 Camera::ProjectionMatrix() const {
    return glm::perspectiveLH_NO(fieldOfView * Mathf::DEG2RAD, Aspect(), nearClip, farClip);
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
    Vec3 v = Vec3(ViewMatrix() * glm::vec4(world, 1.0f));
    glm::vec4 clip = ProjectionMatrix() * glm::vec4(v, 1.0f);
    float w = clip.w;
    if (std::fabs(w) < 1e-12f) w = w < 0 ? -1e-12f : 1e-12f;  // in the camera's own plane
    // Maps -1..1 to 0..1, so the centre lands on 0.5. The z is camera-space distance, not clip
    // depth, as ViewportToWorldPoint expects.
    return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, v.z};
}

Vec3 Camera::ViewportToWorldPoint(const Vec3& viewport) const {
    // Half the view's height at distance 1, about 0.577 for 60 degrees. At aspect 2, viewport (1,
    // 0.5) with z 10 gives a local point of about (11.5, 0, 10).
    float tanHalf = std::tan(fieldOfView * Mathf::DEG2RAD * 0.5f);
    float z = viewport.z;
    Vec3 local((viewport.x * 2.0f - 1.0f) * tanHalf * Aspect() * z, (viewport.y * 2.0f - 1.0f) * tanHalf * z,
               z);
    const Transform& t = GetTransform();
    return t.Position() + t.Rotation() * local;
}

Ray Camera::ViewportPointToRay(const Vec2& viewport) const {
    Vec3 onNear = ViewportToWorldPoint(Vec3(viewport, nearClip));
    return Ray(onNear, onNear - GetTransform().Position());
}

Vec3 Camera::ScreenToViewportPoint(const Vec3& screen) {
    return {screen.x / static_cast<float>(Screen::Width()), screen.y / static_cast<float>(Screen::Height()),
            screen.z};
}

Vec3 Camera::ViewportToScreenPoint(const Vec3& viewport) {
    return {viewport.x * static_cast<float>(Screen::Width()),
            viewport.y * static_cast<float>(Screen::Height()), viewport.z};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ScreenPointToRay(const Vec2& screen) const {
    // The zero depth is not used: the ray starts at the near plane.
    Vec3 vp = ScreenToViewportPoint(Vec3(screen, 0));
    return ViewportPointToRay(Vec2(vp.x, vp.y));
}

bool Camera::IsVisible(const engine::Bounds& bounds) const {
    return Frustum::FromMatrix(ViewProjectionMatrix()).Intersects(bounds);
}

RUBBLE_TYPE(Camera, "Camera", Component) {
    type.Field("fieldOfView", &Camera::fieldOfView);
    type.Field("nearClip", &Camera::nearClip);
    type.Field("farClip", &Camera::farClip);
    type.Field("backgroundColor", &Camera::backgroundColor);
    type.Field("isMain", &Camera::isMain);
}

}  // namespace engine
