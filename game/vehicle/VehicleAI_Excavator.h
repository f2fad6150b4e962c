#pragma once

#include "engine/core/Component.h"
#include "engine/core/Mathf.h"
#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
}

namespace game {

class Vehicle;
class VehicleDetectArea;
class VehicleRaycast;

// The excavator's own mind: it digs while the volume in front of its bucket senses
// something (the vehicle animator's "IsAttacking"), and once a second points a marker one
// unit away in the direction of the building hit that lies closest to straight ahead.
class VehicleAI_Excavator : public engine::Component {
public:
    static void RegisterType();
    static constexpr float ATTACK_UPDATE_TICK = 0.1f;
    static constexpr float TARGET_UPDATE_TICK = 1.0f;
    static constexpr const char* IS_ATTACKING_PARAMETER = "IsAttacking";

    engine::Ref<VehicleDetectArea> attackDetectArea;
    engine::Ref<VehicleRaycast> targetRaycast;
    // The marker that is moved (what it drives in the rig is the template's business).
    engine::Ref<engine::SceneObject> target;

    game::Vehicle* Vehicle() const;
    engine::Vec3 CurTurretDir() const { return curTurretDir; }

    void OnCreate() override;
    void OnFrame() override;

private:
    void UpdateTarget();

    engine::Ref<game::Vehicle> vehicle;
    float attackUpdateTimer = 0;
    float targetUpdateTimer = 0;
    engine::Vec3 curTurretDir{0, 0, 1};
};

}  // namespace game
