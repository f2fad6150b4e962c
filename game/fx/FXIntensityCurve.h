#pragma once

#include "engine/anim/Curve.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Light;
}

namespace game {

// Plays a curve on the intensity of its object's light.
class FXIntensityCurve : public engine::Component {
public:
    static void RegisterType();

    engine::Curve curve;
    float duration = 1;
    bool loop = false;
    // The curve scales the intensity the light had on creation.
    bool mutiplier = true;

    float Timer() const { return timer; }
    float CurValue() const { return curValue; }
    float OriginValue() const { return originValue; }

    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;

private:
    void Apply();

    float timer = 0;
    float curValue = 0;
    float originValue = 0;
    engine::Ref<engine::Light> light;
};

}  // namespace game
