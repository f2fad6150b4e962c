/*
 * Two timers drive the excavator at different rates. The faster one copies the detect area's state
 * to the animator of the vehicle found among its parents; the slower one casts the rays, picks a
 * direction and moves the marker. The two share no results, and either goes without effect when a
 * component it needs is absent.
 */
#include "game/vehicle/VehicleAI_Excavator.h"

#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/reflect/Codec.h"
#include "game/vehicle/Vehicle.h"
#include "game/vehicle/VehicleDetectArea.h"
#include "game/vehicle/VehicleRaycast.h"

namespace game {

game::Vehicle* VehicleAI_Excavator::Vehicle() const {
    return vehicle.Get();
}

void VehicleAI_Excavator::OnCreate() {
    vehicle = GetComponentInParent<game::Vehicle>();
}

void VehicleAI_Excavator::OnFrame() {
    const float dt = engine::Time::DeltaTime();
    attackUpdateTimer += dt;
    if (attackUpdateTimer > ATTACK_UPDATE_TICK) {
        attackUpdateTimer = 0;
        const game::Vehicle* v = vehicle.Get();
        engine::Animator* animator = v ? v->animator.Get() : nullptr;
        const VehicleDetectArea* area = attackDetectArea.Get();
        if (animator && area) animator->SetBool(IS_ATTACKING_PARAMETER, area->Detected());
    }
    targetUpdateTimer += dt;
    if (targetUpdateTimer > TARGET_UPDATE_TICK) {
        targetUpdateTimer = 0;
        UpdateTarget();
    }
}

void VehicleAI_Excavator::UpdateTarget() {
    VehicleRaycast* raycast = targetRaycast.Get();
    if (!raycast) return;
    const engine::Transform& t = GetTransform();
    const game::Vehicle* v = vehicle.Get();
    // Hits are judged against the vehicle's heading, not this object's own, which may differ; the
    // own heading serves only when there is no vehicle.
    const engine::Vec3 ahead = v ? v->GetTransform().Forward() : t.Forward();
    // Without a single hit the marker goes straight ahead of this object.
    engine::Vec3 best = t.Forward();
    // The dot product of two unit vectors is at least -1, so the first hit is accepted even when
    // it lies directly behind.
    float bestScore = -2;
    // Ties keep the earlier ray, the one furthest to the left.
    for (const VehicleRaycast::Result& r : raycast->Raycast()) {
        if (!r.hit) continue;
        // The dot product grows as the angle shrinks: a hit 30 degrees off scores about 0.87 and
        // beats one at 60 degrees with 0.5.
        const float score = glm::dot(r.dir, ahead);
        if (score > bestScore) {
            best = r.dir;
            bestScore = score;
        }
    }
    curTurretDir = best;
    if (engine::SceneObject* marker = target.Get())
        marker->transform.SetPosition(t.Position() + curTurretDir);
}

RUBBLE_TYPE(VehicleAI_Excavator, "VehicleAI_Excavator", engine::Component) {
    type.Field("attackDetectArea", &VehicleAI_Excavator::attackDetectArea);
    type.Field("targetRaycast", &VehicleAI_Excavator::targetRaycast);
    type.Field("target", &VehicleAI_Excavator::target);
}

}  // namespace game
