#pragma once

#include "engine/core/Component.h"
#include "engine/core/Mathf.h"
#include "engine/core/Ref.h"

namespace engine {
class ParticleSystem;
}

namespace game {

class Vehicle;

// Puffs exhaust smoke from the particle system on its object when the vehicle's speed ratio
// crosses a half (upwards, or -0.5 downwards): a puff of a random length, then a random rest
// during which nothing is checked.
class VehicleExhaust : public engine::Component {
public:
    static void RegisterType();
    // The speed ratio whose crossing starts a puff.
    static constexpr float PUFF_RATIO = 0.5f;

    // Length of one puff, seconds (drawn from x..y).
    engine::Vec2 exhaustTime{0};
    // Rest after a puff, seconds (drawn from x..y).
    engine::Vec2 coolDown{0};

    game::Vehicle* Vehicle() const { return vehicle.Get(); }
    bool IsExhausting() const { return isExhausting; }
    // True draws the puff's length and the rest after it and switches the emission on;
    // false switches it off.
    void SetIsExhausting(bool value);

    float CurSpeedPercent() const { return curSpeedPercent; }
    float ExhaustTimer() const { return exhaustTimer; }
    float CurCoolDown() const { return curCoolDown; }
    float CoolDownTimer() const { return coolDownTimer; }

    void OnCreate() override;
    void OnFrame() override;

private:
    void SetEmission(bool on);

    engine::Ref<game::Vehicle> vehicle;
    engine::Ref<engine::ParticleSystem> emission;
    float curSpeedPercent = 0;
    float exhaustTimer = 0;
    float curCoolDown = 0;
    float coolDownTimer = 0;
    bool isExhausting = false;
};

}  // namespace game
