/*
 * Cycles through waiting, puffing and resting, with OnFrame counting down the active timer. The
 * speed is compared with its previous value only while waiting.
 */
#include "game/vehicle/VehicleExhaust.h"

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/reflect/Codec.h"
#include "engine/render/ParticleSystem.h"
#include "game/vehicle/Vehicle.h"

namespace game {

void VehicleExhaust::OnCreate() {
    vehicle = GetComponentInParent<game::Vehicle>();
    emission = GetComponent<engine::ParticleSystem>();
}

void VehicleExhaust::SetEmission(bool on) {
    if (engine::ParticleSystem* ps = emission.Get()) ps->SetEmissionEnabled(on);
}

void VehicleExhaust::SetIsExhausting(bool value) {
    isExhausting = value;
    if (!value) {
        SetEmission(false);
        return;
    }
    // The rest is drawn together with the puff, but its countdown starts only when OnFrame ends
    // the puff.
    exhaustTimer = engine::Random::Range(exhaustTime.x, exhaustTime.y);
    curCoolDown = engine::Random::Range(coolDown.x, coolDown.y);
    SetEmission(true);
}

void VehicleExhaust::OnFrame() {
    const float dt = engine::Time::DeltaTime();
    if (isExhausting) {
        exhaustTimer -= dt;
        if (exhaustTimer <= 0) {
            isExhausting = false;
            SetEmission(false);
            coolDownTimer = curCoolDown;
        }
        return;
    }
    if (coolDownTimer > 0) {
        coolDownTimer -= dt;
        return;
    }
    const game::Vehicle* v = vehicle.Get();
    const float p = v ? v->SpeedPercent() : 0.0f;
    // A ratio going from 0.4 to 0.6 starts a puff, while staying at 0.6 does not. The stored ratio
    // is frozen during puff and rest, so the first check afterwards compares against the speed
    // from before them.
    if (curSpeedPercent < PUFF_RATIO && p > PUFF_RATIO) SetIsExhausting(true);
    if (curSpeedPercent > -PUFF_RATIO && p < -PUFF_RATIO) SetIsExhausting(true);
    curSpeedPercent = p;
}

RUBBLE_TYPE(VehicleExhaust, "VehicleExhaust", engine::Component) {
    type.Field("exhaustTime", &VehicleExhaust::exhaustTime);
    type.Field("coolDown", &VehicleExhaust::coolDown);
}

}  // namespace game
