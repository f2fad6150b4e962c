#pragma once

#include "engine/core/Component.h"
#include "engine/core/Mathf.h"

namespace game {

// The edge of the playing field: the live vehicle never leaves the rectangle `min`..`max`
// (world x and z) around this object. The vehicle moves by its transform, not by physics, so
// walls alone would not hold it; the fence the player sees is scenery along the same lines.
class MapBounds : public engine::Component {
public:
    static void RegisterType();

    // Corners of the field relative to this object's position, on x and z.
    engine::Vec2 min{-50, -50};
    engine::Vec2 max{50, 50};

    // Whether a world point lies on the field, and the nearest point of the field to it.
    bool Contains(const engine::Vec3& point) const;
    engine::Vec3 Clamp(const engine::Vec3& point) const;

    // After every component has moved this frame.
    void OnLateFrame() override;
};

}  // namespace game
