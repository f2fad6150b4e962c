/*
 * Joystick events only store a direction; OnFrame() turns it into motion through Move(), which
 * settles the heading, approaches the target speed, updates the sounds, applies the crushing
 * slowdown and then writes the transform. Upgrades take a separate path: ApplyUpgrade() reads the
 * saved levels at start and after each upgrade event, and pushes the values into the multipliers,
 * parts, hitboxes and cart. The two meet in the turning multiplier and in the hitbox efficiency,
 * which depends on the damage multiplier set here. The looping sounds use pooled units, so they
 * are reached through the ownership check each time.
 */
#include "game/vehicle/Vehicle.h"

#include <cmath>
#include <variant>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/reflect/Codec.h"
#include "game/audio/AudioData.h"
#include "game/audio/AudioUnit.h"
#include "game/core/CameraManager.h"
#include "game/core/DataManager.h"
#include "game/core/EventBus.h"
#include "game/core/Events.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerData.h"
#include "game/core/UpgradeData.h"
#include "game/core/VehicleData.h"
#include "game/tween/TweenColor.h"
#include "game/vehicle/Hitbox.h"
#include "game/vehicle/VehicleBasket.h"
#include "game/vehicle/VehicleCollectArea.h"
#include "game/vehicle/VehicleUpgradablePart.h"

namespace game {

namespace {

// A unit handed out for `data` and not yet given back: the pool reuses units, so a kept
// reference may by now be playing someone else's sound.
AudioUnit* OwnUnit(const engine::Ref<AudioUnit>& ref, const AudioData* data) {
    AudioUnit* unit = ref.Get();
    return unit && unit->InUse() && unit->AudioData() == data ? unit : nullptr;
}

}  // namespace

AudioUnit* Vehicle::EngineLoopUnit() const {
    return OwnUnit(auEngineLoop, audioEngineLoop);
}

AudioUnit* Vehicle::ReverseWarningUnit() const {
    return OwnUnit(auReverseWarning, audioReverseWarning);
}

void Vehicle::SetAnimSpeedMul(float value) {
    animSpeedMul = value;
    if (engine::Animator* a = animator.Get()) a->SetFloat(ANIM_SPEED_MUL_PARAMETER, value);
}

void Vehicle::SetCollectAreaRadiusMul(float value) {
    collectAreaRadiusMul = value;
    if (VehicleCollectArea* area = collectArea.Get()) area->SetRadiusMul(value);
}

void Vehicle::OnCreate() {
    EventBus::Listen(Events::INPUT_JOYSTICK_MOVE, this, [this] { OnJoystickMove(); });
    EventBus::Listen(Events::VEHICLE_UPGRADED, this, [this] { OnVehicleUpgraded(); });
}

// The stored direction stays in force until the next report, since Move() reads it every frame. A
// payload of another type leaves the earlier direction in place.
void Vehicle::OnJoystickMove() {
    const EventBus::Payload payload = EventBus::GetPayload(Events::INPUT_JOYSTICK_MOVE);
    if (const engine::Vec2* direction = std::get_if<engine::Vec2>(&payload)) {
        moveInput = *direction;
        return;
    }
    engine::Log::Error("\"", Events::INPUT_JOYSTICK_MOVE, "\" carries no 2D vector; the vehicle ignores it");
}

void Vehicle::OnVehicleUpgraded() {
    ApplyUpgrade();
    // The outline restarts from its out colour and settles on its in colour: a flash.
    if (TweenColor* flash = outline.Get()) flash->ForceIn();
}

// Can be called repeatedly: values are set from the saved levels rather than added to what is
// there, and the damage product starts again from 1. Without vehicle data or a save nothing is
// changed.
void Vehicle::ApplyUpgrade() {
    GameManager* game = GameManager::instance.Get();
    const VehicleData* data = game ? game->VehicleData() : nullptr;
    const PlayerData* save = DataManager::PlayerData();
    if (!data || !save) return;

    using Type = UpgradeData::Type;
    float damageProduct = 1;
    for (const VehicleData::UpgradeInfo& info : data->upgrades) {
        const int level = save->GetUpgradeLevel(data, info.data);
        if (level == 0) continue;  // what it would set keeps its earlier value
        const Type kinds = info.Type();
        if (HasFlags(kinds, Type::SpeedMul)) {
            // Looked up (a missing value is reported like any other) but nothing scales with it:
            // speedMul follows the efficiency every frame.
            (void)info.GetValue(Type::SpeedMul, level);
        }
        if (HasFlags(kinds, Type::RotSpeedMul)) SetRotSpeedMul(info.GetValue(Type::RotSpeedMul, level));
        if (HasFlags(kinds, Type::Magnet)) SetCollectAreaRadiusMul(info.GetValue(Type::Magnet, level));
        if (HasFlags(kinds, Type::UpgradablePart)) {
            for (const engine::Ref<VehicleUpgradablePart>& ref : upgradableParts)
                if (VehicleUpgradablePart* part = ref.Get(); part && part->data == info.data)
                    part->SetLevel(level);
        }
        // Damage is the one kind that combines across upgrades: factors of 1.5 and 2 give 3. For
        // the other multipliers, a later upgrade of the same kind replaces the earlier value.
        if (HasFlags(kinds, Type::DamageMul)) damageProduct *= info.GetValue(Type::DamageMul, level);
        // The cart kinds apply only alone: an info that mixes them with anything applies neither.
        if (kinds == Type::CartSize) {
            if (VehicleBasket* cart = basket.Get())
                cart->SetLevel(engine::Mathf::RoundToInt(info.GetValue(Type::CartSize, level)));
        } else if (kinds == Type::CartCapacity) {
            if (VehicleBasket* cart = basket.Get())
                cart->SetCapacityMul(info.GetValue(Type::CartCapacity, level));
        }
    }
    // The product is complete only after all upgrades have been read, hence the second loop. It
    // goes to the hitboxes of all part versions, not just the present one, so a version switched
    // to later already has it.
    for (const engine::Ref<VehicleUpgradablePart>& ref : upgradableParts) {
        VehicleUpgradablePart* part = ref.Get();
        if (!part) continue;
        for (const VehicleUpgradablePart::PartInfo& entry : part->partInfos)
            if (Hitbox* hitbox = entry.hitbox.Get()) hitbox->SetDamageMul(damageProduct);
    }
}

void Vehicle::OnStart() {
    ApplyUpgrade();
    engine::Transform& t = GetTransform();
    if (audioEngineLoop) {
        if (AudioUnit* unit = audioEngineLoop->Play(t.Position())) {
            unit->SetTarget(&t);
            // Kept so that UpdateEngineSound() can adjust the loop and OnDestroy() can stop it.
            // The start sound below needs neither, so its unit is not kept.
            auEngineLoop = unit;
        }
    }
    if (audioEngineStart) audioEngineStart->Play(t.Position());
    // Move() writes curRot to the transform every frame, so it must begin at the placed rotation;
    // otherwise the vehicle would snap to the identity heading on its first frame.
    curRot = t.Rotation();
    targetRot = curRot;
    // A vehicle the scene placed itself, not one the game controller spawned and handed over,
    // is the one the cameras follow.
    if (CameraManager* cameras = CameraManager::instance.Get(); cameras && !cameras->Vehicle())
        cameras->SetVehicle(this);
}

void Vehicle::OnFrame() {
    Move(engine::Time::DeltaTime());
}

void Vehicle::Move(float dt) {
    engine::Transform& t = GetTransform();
    // The largest turn allowed this frame; scaling by dt keeps the turning rate independent of the
    // frame rate.
    const float maxTurn = rotSpeed * rotSpeedMul * dt;
    const float deflection = glm::length(moveInput);
    // 1. Steering is absolute: up is world +Z, right is world +X, whatever the heading.
    if (deflection > INPUT_DEAD) {
        // The speed follows how far the stick is pushed: with speedMax 8, a deflection of 0.5 aims
        // at 4.
        targetSpeed = speedMax * deflection;
        targetRot = engine::Mathf::LookRotation(engine::Vec3(moveInput.x, 0, moveInput.y));
        curRot = engine::Mathf::RotateTowards(curRot, targetRot, maxTurn);
    } else {
        // The heading is left alone, even partway through a turn, while step 3 brings the speed
        // down.
        targetSpeed = 0;
    }
    // 2. A base zone holds the vehicle: it stops, turns to the zone's heading and glides there.
    if (enableForcePos) {
        // Written after the joystick's value, so the zone wins over any input. With no hold object
        // the vehicle merely brakes.
        targetSpeed = 0;
        if (engine::SceneObject* hold = forcePosTrans.Get()) {
            targetRot = hold->transform.Rotation();
            curRot = engine::Mathf::RotateTowards(curRot, targetRot, maxTurn);
            // Each frame covers a share of the distance left, 4% at a dt of 0.02, so the glide
            // slows as it nears the spot.
            t.SetPosition(engine::Mathf::Lerp(t.Position(), hold->transform.Position(), 2 * dt));
        }
    }
    // 3.
    curSpeed = engine::Mathf::MoveTowards(curSpeed, targetSpeed, acc * dt);
    // 4, 5.
    UpdateEngineSound();
    UpdateReverseWarning();
    // 6. Crushing tough fragments slows the vehicle; it recovers at the same rate.
    const VehicleUpgradablePart* source = efficiencySource.Get();
    const Hitbox* hitbox = source ? source->CurHitbox() : nullptr;
    // Overwritten every frame, so a value given through SetSpeedMul() lasts only until the next
    // Move(). Without a source part or hitbox there is no slowdown.
    speedMul = hitbox ? hitbox->Efficiency() : 1.0f;
    // Eases towards the new multiplier instead of jumping: from 1 towards 0.4, with speedMulLerp 3
    // and a dt of 0.02, the first step gives 0.964.
    curSpeedMul = engine::Mathf::Lerp(curSpeedMul, speedMul, speedMulLerp * dt);
    // 7, 8.
    t.SetRotation(curRot);
    // Forward() must be read after the rotation is set, so that the step follows this frame's
    // heading. The multiplier scales only the distance covered; curSpeed itself is not reduced by
    // crushing.
    t.SetPosition(t.Position() + t.Forward() * (curSpeed * curSpeedMul * dt));
}

void Vehicle::UpdateEngineSound() {
    AudioUnit* unit = EngineLoopUnit();
    if (!unit) return;
    // The absolute value makes reversing sound like driving forward, and a zero top speed counts
    // as standstill. At half speed, a volume range of (0.2, 0.8) gives 0.5.
    const float s = speedMax != 0 ? std::fabs(curSpeed) / speedMax : 0.0f;
    unit->SetVolume(engineLoopVolume.x + s * (engineLoopVolume.y - engineLoopVolume.x));
    unit->SetPitch(engineLoopPitch.x + s * (engineLoopPitch.y - engineLoopPitch.x));
}

void Vehicle::UpdateReverseWarning() {
    AudioUnit* beeper = ReverseWarningUnit();
    if (targetSpeed < REVERSE_SPEED) {
        // A beeper that is still ours keeps sounding, so a second is not started over it. If its
        // unit has gone back to the pool, the lookup gives null and a new one is played.
        if (beeper || !audioReverseWarning) return;
        if (AudioUnit* unit = audioReverseWarning->Play(GetTransform().Position())) {
            unit->SetTarget(&GetTransform());
            auReverseWarning = unit;
        }
    } else if (beeper) {
        beeper->Stop();
        auReverseWarning = nullptr;
    }
}

// Both units are looked up through the ownership check, so a unit the pool has since lent to
// another sound is not silenced.
void Vehicle::OnDestroy() {
    if (AudioUnit* unit = EngineLoopUnit()) unit->Stop();
    if (AudioUnit* unit = ReverseWarningUnit()) unit->Stop();
    auEngineLoop = nullptr;
    auReverseWarning = nullptr;
}

// Registers the configuration and references to other components; run-time state such as the
// current speed and the multipliers is left out.
RUBBLE_TYPE(Vehicle, "Vehicle", engine::Component) {
    type.Field("outline", &Vehicle::outline);
    type.Field("animator", &Vehicle::animator);
    type.Field("collectArea", &Vehicle::collectArea);
    type.Field("basket", &Vehicle::basket);
    type.Field("upgradableParts", &Vehicle::upgradableParts);
    type.Field("efficiencySource", &Vehicle::efficiencySource);
    type.Field("speedMax", &Vehicle::speedMax);
    type.Field("acc", &Vehicle::acc);
    type.Field("rotSpeed", &Vehicle::rotSpeed);
    type.Field("speedMulLerp", &Vehicle::speedMulLerp);
    type.Field("audioEngineStart", &Vehicle::audioEngineStart);
    type.Field("audioEngineLoop", &Vehicle::audioEngineLoop);
    type.Field("engineLoopVolume", &Vehicle::engineLoopVolume);
    type.Field("engineLoopPitch", &Vehicle::engineLoopPitch);
    type.Field("audioReverseWarning", &Vehicle::audioReverseWarning);
    type.Method("ApplyUpgrade", &Vehicle::ApplyUpgrade);
}

}  // namespace game
