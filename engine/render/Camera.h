#pragma once

#include <glm/mat4x4.hpp>

#include "engine/core/Bounds.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Mathf.h"
#include "engine/render/Ray.h"

namespace engine {

// A perspective camera looking along its object's forward (+Z), +Y up, filling the
// screen. Viewport points run from (0, 0) at the bottom left to (1, 1) at the top right,
// with z the distance along the camera's forward; screen points are the same in pixels
// (Screen::Width() x Screen::Height()). Points behind the camera get a negative z.
class Camera : public Component {
public:
    static void RegisterType();
    // Vertical field of view, degrees.
    float fieldOfView = 60.0f;
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    // The scene's main camera (Main prefers it over untagged ones).
    bool isMain = false;

    ~Camera() override;

    // The first enabled camera tagged main, else the first enabled camera, in creation
    // order; null when there is none.
    static Camera* Main();

    // Width over height: the screen's, unless set.
    float Aspect() const;
    void SetAspect(float aspect) { aspect_ = aspect; }
    void ResetAspect() { aspect_ = 0; }

    // World to camera space (camera at the origin looking along +Z, left-handed; the
    // object's scale is ignored).
    glm::mat4 ViewMatrix() const;
    // Camera space to clip space, depth -1 at the near plane to +1 at the far plane.
    glm::mat4 ProjectionMatrix() const;
    glm::mat4 ViewProjectionMatrix() const { return ProjectionMatrix() * ViewMatrix(); }

    Vec3 WorldToViewportPoint(const Vec3& world) const;
    // (x, y) viewport and z the distance along the forward: back to the world.
    Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
    // A ray from the near plane through the viewport point, away from the camera.
    Ray ViewportPointToRay(const Vec2& viewport) const;
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
    Ray ScreenPointToRay(const Vec2& screen) const;
    static Vec3 ScreenToViewportPoint(const Vec3& screen);
    static Vec3 ViewportToScreenPoint(const Vec3& viewport);

    // False only when the box lies wholly outside the view frustum.
    bool IsVisible(const engine::Bounds& bounds) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float aspect_ = 0;  // 0: follow the screen
};

}  // namespace engine
