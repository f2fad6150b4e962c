#pragma once

#include <glm/mat4x4.hpp>

#include "engine/core/Bounds.h"
#include "engine/core/Mathf.h"
#include "engine/render/gl/GlFramebuffer.h"

namespace engine {

class Camera;

// The sun's shadow map: one depth texture seen from the sun, fitted around the part of the
// camera's view nearest to it (out to DISTANCE metres), so the texels go where the player looks.
class GlShadowMap {
public:
    // How far from the camera shadows reach.
    static constexpr float DISTANCE = 70.0f;
    // How far behind the fitted box casters still throw shadows into it (tall buildings).
    static constexpr float BACK_REACH = 80.0f;

    // (Re)creates the depth target; false when it cannot be made.
    bool Ensure(int resolution);
    void Destroy() { target_.Destroy(); }

    // Fits the light's box for a camera and a sun shining along `direction`: around the
    // camera's view out to DISTANCE.
    void Fit(const Camera& camera, const Vec3& direction);
    // The same, around only the part of that view between the heights `low` and `high` (the
    // lowest and highest points that receive shadows there): the follow view looks down, so
    // this is a few tens of metres across and the texels are several times finer. The size
    // moves in steps and only shrinks for a real change, so edges do not crawl.
    void FitReceivers(const Camera& camera, const Vec3& direction, float low, float high);
    // Fits it around a sphere (tests, and scenes without a camera).
    void FitSphere(const Vec3& center, float radius, const Vec3& direction);

    const glm::mat4& ViewProjection() const { return viewProjection_; }
    // False when the box cannot throw a shadow into the fitted volume.
    bool MayCast(const Bounds& bounds) const;
    // World size of one texel (the normal offset that keeps surfaces off their own shadow).
    float TexelWorldSize() const { return texelWorld_; }
    int Resolution() const { return target_.Width(); }
    const GlFramebuffer& Target() const { return target_; }

private:
    GlFramebuffer target_;
    glm::mat4 view_{1};
    glm::mat4 viewProjection_{1};
    float radius_ = 1;
    float fitted_ = 0;  // FitReceivers' last radius
    float depth_ = 1;
    float texelWorld_ = 0.01f;
};

}  // namespace engine
