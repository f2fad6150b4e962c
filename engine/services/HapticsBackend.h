#pragma once

namespace engine {

// Where haptic pulses end up on this machine. A desktop has no vibration motor, so the app
// installs one that drives the connected gamepad's rumble; tests install a fake.
class HapticsBackend {
public:
    virtual ~HapticsBackend() = default;
    // True while there is something that can rumble.
    virtual bool Connected() const = 0;
    // Motor strengths 0..1 (the heavy low-frequency motor and the light high-frequency one)
    // for a length in milliseconds.
    virtual void Rumble(float lowFrequency, float highFrequency, int durationMs) = 0;
};

}  // namespace engine
