#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A box, `size` across, centred at `center` in the object's local space.
class BoxCollider : public Collider {
public:
    static void RegisterType();
    Vec3 Center() const { return center_; }
    void SetCenter(const Vec3& center);
    // The box's own size, before the transform's scale. Negative sizes are refused.
    Vec3 Size() const { return size_; }
    void SetSize(const Vec3& size);

    Shape ShapeKind() const override { return Shape::Box; }
    Vec3 LocalCenter() const override { return center_; }
    Vec3 ScaledDimensions(const Vec3& lossyScale) const override;

private:
    Vec3 center_{0};
    Vec3 size_{1};
};

}  // namespace engine
