#pragma once

#include "engine/core/Component.h"
#include "engine/core/Mathf.h"
#include "engine/core/Ref.h"

namespace game {

class Vehicle;

// Bobs the body up and down, a little, to suggest a running engine.
class VehicleBody : public engine::Component {
public:
    static void RegisterType();

    bool enableBodyShake = false;
    // Bob height.
    float bodyShakeAmount = 0.001f;
    // Bob period, seconds.
    float bodyShakeTime = 0.3f;

    game::Vehicle* Vehicle() const { return vehicle.Get(); }
    float BodyShakeTimer() const { return bodyShakeTimer; }
    // The local position before the first frame, which the bob is around.
    engine::Vec3 OriginPos() const { return originPos; }

    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;

private:
    engine::Ref<game::Vehicle> vehicle;
    float bodyShakeTimer = 0;
    engine::Vec3 originPos{0};
};

}  // namespace game
