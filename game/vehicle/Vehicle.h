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
    // The animator's float that scales its clips; the double d is the animators' own spelling.
    static constexpr const char* ANIM_SPEED_MUL_PARAMETER = "AnimSpeddMul";
    // Joystick deflections up to this length count as no input.
    static constexpr float INPUT_DEAD = 0.01f;
    // The beeper sounds while the speed aimed at is below this.
    static constexpr float REVERSE_SPEED = -0.1f;

    engine::Ref<TweenColor> outline;
    engine::Ref<engine::Animator> animator;
    engine::Ref<VehicleCollectArea> collectArea;
    engine::Ref<VehicleBasket> basket;
    std::vector<engine::Ref<VehicleUpgradablePart>> upgradableParts;
    // The part whose present hitbox's efficiency slows the vehicle.
    engine::Ref<VehicleUpgradablePart> efficiencySource;
    float speedMax = 0;
    float acc = 5;
    float rotSpeed = 30;
    float speedMulLerp = 3;
    AudioData* audioEngineStart = nullptr;
    AudioData* audioEngineLoop = nullptr;
    // At standstill (x) and at top speed (y).
    engine::Vec2 engineLoopVolume{0};
    engine::Vec2 engineLoopPitch{0};
    AudioData* audioReverseWarning = nullptr;

    float SpeedPercent() const { return speedMax != 0 ? curSpeed / speedMax : 0; }
    float SpeedMul() const { return speedMul; }
    void SetSpeedMul(float value) { speedMul = value; }
    float AnimSpeedMul() const { return animSpeedMul; }
    // Also tells the animator, when there is one.
    void SetAnimSpeedMul(float value);
    float RotSpeedMul() const { return rotSpeedMul; }
    void SetRotSpeedMul(float value) { rotSpeedMul = value; }
    float CollectAreaRadiusMul() const { return collectAreaRadiusMul; }
    // Also resizes the collect area.
    void SetCollectAreaRadiusMul(float value);
    bool EnableForcePos() const { return enableForcePos; }
    void SetEnableForcePos(bool value) { enableForcePos = value; }
    engine::SceneObject* ForcePosTrans() const { return forcePosTrans.Get(); }
    void SetForcePosTrans(engine::SceneObject* value) { forcePosTrans = value; }
    float CurSpeed() const { return curSpeed; }
    // Without any multiplier.
    float SpeedMax() const { return speedMax; }
    float Acc() const { return acc; }
    float RotSpeed() const { return rotSpeed * rotSpeedMul; }

    // Run-time state, for the screens and tests.
    engine::Vec2 MoveInput() const { return moveInput; }
    float TargetSpeed() const { return targetSpeed; }
    float CurSpeedMul() const { return curSpeedMul; }
    engine::Quat CurRot() const { return curRot; }
    engine::Quat TargetRot() const { return targetRot; }
    AudioUnit* EngineLoopUnit() const;
    AudioUnit* ReverseWarningUnit() const;

    // Applies every bought upgrade of the equipped vehicle: turning rate, magnet radius, part
    // versions, the damage product on every hitbox, cart size and capacity.
    void ApplyUpgrade();
    // Listeners of "input_joystick_move" and "vehicle_upgraded".
    void OnJoystickMove();
    void OnVehicleUpgraded();

    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
    void OnDestroy() override;

private:
    void Move(float dt);
    void UpdateEngineSound();
    void UpdateReverseWarning();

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
