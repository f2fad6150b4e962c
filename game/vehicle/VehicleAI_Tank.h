#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
}

namespace game {

class VehicleCannon;
class VehicleRaycast;
class VehicleTurret;

// The tank's own mind: once a second it moves the aim point onto the building hit closest to
// straight ahead (one unit ahead when there is none), and once a second it fires the cannon
// while both turrets are on target.
class VehicleAI_Tank : public engine::Component {
public:
    static void RegisterType();
    static constexpr float TARGET_UPDATE_TICK = 1.0f;
    static constexpr float ATTACK_UPDATE_TICK = 1.0f;

    engine::Ref<VehicleRaycast> targetRaycast;
    // The horizontal swing and the elevation joint.
    engine::Ref<VehicleTurret> turretH;
    engine::Ref<VehicleTurret> turretV;
    engine::Ref<VehicleCannon> cannon;
    // The aim point; the turrets' own targets point at it in the template.
    engine::Ref<engine::SceneObject> target;

    void OnFrame() override;

private:
    void UpdateTarget();

    float attackUpdateTimer = 0;
    float targetUpdateTimer = 0;
};

}  // namespace game
