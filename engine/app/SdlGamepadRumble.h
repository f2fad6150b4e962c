#pragma once

#include "engine/services/HapticsBackend.h"

namespace engine {

class SdlInput;

// Haptic pulses on a desktop: the rumble of the gamepad that steers (SDL_GameControllerRumble).
// Not connected while no gamepad is plugged in or the one plugged in has no motors.
class SdlGamepadRumble : public HapticsBackend {
public:
    explicit SdlGamepadRumble(const SdlInput& input) : input_(input) {}

    bool Connected() const override;
    void Rumble(float lowFrequency, float highFrequency, int durationMs) override;
    // A 0..1 strength as SDL's motor value.
    static unsigned short MotorValue(float strength);

private:
    const SdlInput& input_;
};

}  // namespace engine
