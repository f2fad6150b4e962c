#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Mathf.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
class SceneObject;
}  // namespace engine

namespace game {

class AudioData;
class AudioUnit;
class TweenColor;
class VehicleBasket;
class VehicleCollectArea;
class VehicleUpgradablePart;

// The root of every vehicle template: turns the joystick's direction into a heading and a
// speed, moves the vehicle by its transform, slows it while its damaging part grinds through
// tough fragments, plays the engine sounds and applies the bought upgrades.
class Vehicle : public engine::Component {
public:
    static void RegisterType();

    engine::Ref<TweenColor> outline;
    engine::Ref<engine::Animator> animator;
    engine::Ref<VehicleCollectArea> collectArea;
    engine::Ref<VehicleBasket> basket;
    std::vector<engine::Ref<VehicleUpgradablePart>> upgradableParts;
    engine::Ref<VehicleUpgradablePart> efficiencySource;
    float speedMax = 0;
    float acc = 5;
    float rotSpeed = 30;
    float speedMulLerp = 3;
    AudioData* audioEngineStart = nullptr;
    AudioData* audioEngineLoop = nullptr;
    engine::Vec2 engineLoopVolume{0};
    engine::Vec2 engineLoopPitch{0};
    AudioData* audioReverseWarning = nullptr;

    float CurSpeed() const { return curSpeed; }
    float SpeedMax() const { return speedMax; }
    float SpeedPercent() const { return speedMax != 0 ? curSpeed / speedMax : 0; }
    float Acc() const { return acc; }
    float RotSpeed() const { return rotSpeed * rotSpeedMul; }
    bool EnableForcePos() const { return enableForcePos; }
    void SetEnableForcePos(bool value) { enableForcePos = value; }
    engine::SceneObject* ForcePosTrans() const { return forcePosTrans.Get(); }
    void SetForcePosTrans(engine::SceneObject* value) { forcePosTrans = value; }

private:
    engine::Vec2 moveInput{0};
    float speedMul = 1;
    float animSpeedMul = 1;
    float rotSpeedMul = 1;
    float collectAreaRadiusMul = 1;
    bool enableForcePos = false;
    engine::Ref<engine::SceneObject> forcePosTrans;
    float curSpeed = 0;
    float targetSpeed = 0;
    engine::Quat curRot{1, 0, 0, 0};
    engine::Quat targetRot{1, 0, 0, 0};
    float curSpeedMul = 1;
    engine::Ref<AudioUnit> auEngineLoop;
    engine::Ref<AudioUnit> auReverseWarning;
};

}  // namespace game
