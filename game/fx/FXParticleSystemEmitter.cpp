/*
 * A countdown drives the emission switch of the particle system: a start draws a random time,
 * OnFrame counts it down and switches off at zero. The isEmitting flag guards the timer, so asking
 * again during a run neither extends it nor draws a new time. The system is looked up in OnCreate;
 * without one the timer still runs but nothing is emitted.
 */
#include "game/fx/FXParticleSystemEmitter.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/reflect/Codec.h"
#include "engine/render/ParticleSystem.h"
#include "game/util/VectorUtils.h"

namespace game {

void FXParticleSystemEmitter::OnCreate() {
    emission = GetComponent<engine::ParticleSystem>();
}

void FXParticleSystemEmitter::OnStart() {
    if (emitOnStart) SetIsEmitting(true);
}

void FXParticleSystemEmitter::SetEmission(bool on) {
    engine::ParticleSystem* ps = emission.Get();
    if (!ps) return;
    ps->SetEmissionEnabled(on);
    // The switch only matters while the system runs its cycle.
    if (on && !ps->IsPlaying()) ps->Play();
}

void FXParticleSystemEmitter::SetIsEmitting(bool value) {
    if (value == isEmitting) return;
    isEmitting = value;
    if (value) emitTimer = VectorUtils::Random(emitTime);
    SetEmission(value);
}

void FXParticleSystemEmitter::OnFrame() {
    if (!isEmitting) return;
    emitTimer -= engine::Time::DeltaTime();
    // The stop falls on the first frame at or past zero, so an emission can outlast its drawn time
    // by a part of a frame.
    if (emitTimer > 0) return;
    isEmitting = false;
    SetEmission(false);
}

RUBBLE_TYPE(FXParticleSystemEmitter, "FXParticleSystemEmitter", engine::Component) {
    type.Field("emitTime", &FXParticleSystemEmitter::emitTime);
    type.Field("emitOnStart", &FXParticleSystemEmitter::emitOnStart);
    type.Method("SetIsEmitting", &FXParticleSystemEmitter::SetIsEmitting);
}

}  // namespace game
