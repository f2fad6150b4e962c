#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A sphere of `radius` centred at `center` in the object's local space. Under a
// non-uniform scale it takes the largest axis, so it stays round.
class SphereCollider : public Collider {
public:
    static void RegisterType();
    Vec3 Center() const { return center_; }
    void SetCenter(const Vec3& center);
    // Before the transform's scale. Negative radii are refused.
    float Radius() const { return radius_; }
    void SetRadius(float radius);

    Shape ShapeKind() const override { return Shape::Sphere; }
    Vec3 LocalCenter() const override { return center_; }
    Vec3 ScaledDimensions(const Vec3& lossyScale) const override;

private:
    Vec3 center_{0};
    float radius_ = 0.5f;
};

}  // namespace engine
