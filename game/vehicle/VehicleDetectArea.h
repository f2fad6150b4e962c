#pragma once

#include "engine/core/Component.h"

namespace game {

// A trigger volume that reports whether anything has been inside it during the last second.
// The layers it reacts to are its object's layer's business (the collision matrix).
class VehicleDetectArea : public engine::Component {
public:
    static void RegisterType();
    static constexpr float RESET_TIME = 1.0f;

    // Something was inside at some moment since the last reset; right after a reset it reads
    // false until the next physics step finds a collider inside.
    bool Detected() const { return detected; }
    float ResetTimer() const { return resetTimer; }

    void OnTriggerStay(engine::Collider& other) override;
    void OnFrame() override;

private:
    bool detected = false;
    float resetTimer = 0;
};

}  // namespace game
