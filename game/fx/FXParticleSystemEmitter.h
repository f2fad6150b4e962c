#pragma once

#include "engine/core/Component.h"
#include "engine/core/Mathf.h"
#include "engine/core/Ref.h"

namespace engine {
class ParticleSystem;
}

namespace game {

// Switches the emission of the particle system on its object on for a random time, then off
// again (the sell zone's chimneys smoke after every coin). Particles already out live on.
class FXParticleSystemEmitter : public engine::Component {
public:
    static void RegisterType();

    // Range (shortest, longest) of one emission, seconds.
    engine::Vec2 emitTime{1, 2};
    // Starts one timed emission before the first frame: a fire that burns out, the smoke of
    // a blast.
    bool emitOnStart = false;

    bool IsEmitting() const { return isEmitting; }
    // True starts a timed emission (not restarted while one runs); false stops it.
    void SetIsEmitting(bool value);
    float EmitTimer() const { return emitTimer; }

    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;

private:
    void SetEmission(bool on);

    bool isEmitting = false;
    engine::Ref<engine::ParticleSystem> emission;
    float emitTimer = 0;
};

}  // namespace game
