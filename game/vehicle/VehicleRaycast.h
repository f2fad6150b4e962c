#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Mathf.h"
#include "engine/reflect/Record.h"

namespace game {

// A fan of sphere casts in the horizontal plane that finds buildings around the vehicle: one
// ray every `degree` degrees from range.x to range.y about the world vertical, relative to
// the object's forward direction, against the building layers only.
class VehicleRaycast : public engine::Component {
public:
    static void RegisterType();
    struct Result {
        RUBBLE_RECORD_MARK;
        // The last cast of this ray hit something.
        bool hit = false;
        // The ray's direction and the hit point at its last hit; a miss keeps them.
        engine::Vec3 dir{0};
        engine::Vec3 pos{0};
    };

    // Angle between two rays, degrees.
    int degree = 5;
    // Radius of each sphere cast.
    float radius = 1;
    // First and last ray angle, degrees.
    engine::Vec2 range{-90, 90};
    // x: where each ray starts, along it from the object; y: how far it is cast from there.
    engine::Vec2 distance{1, 10};

    // One entry per ray, made on creation.
    const std::vector<Result>& Results() const { return results; }
    // The angle of ray i, degrees.
    float RayAngle(int i) const;
    // Casts every ray again; the results, refreshed.
    const std::vector<Result>& Raycast();

    void OnCreate() override;

private:
    std::vector<Result> results;
};

}  // namespace game
