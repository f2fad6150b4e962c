#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

class Vehicle;

// Spins a wheel about its own x axis in proportion to the vehicle's speed.
class VehicleWheel : public engine::Component {
public:
    static void RegisterType();

    // Degrees per second at the vehicle's top speed.
    float speedMax = 0;

    game::Vehicle* Vehicle() const { return vehicle.Get(); }
    // The present spin rate, degrees per second.
    float CurSpeed() const { return curSpeed; }

    void OnCreate() override;
    void OnFrame() override;

private:
    engine::Ref<game::Vehicle> vehicle;
    float curSpeed = 0;
};

}  // namespace game
