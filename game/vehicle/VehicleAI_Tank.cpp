/*
 * The tank aims and fires on two separate timers. The target tick moves a marker to the building
 * hit nearest to straight ahead, and the attack tick lets the cannon fire while both turrets
 * report that they are aimed. When both fall in one frame, firing is decided before the marker
 * moves.
 */
#include "game/vehicle/VehicleAI_Tank.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/reflect/Codec.h"
#include "game/vehicle/VehicleCannon.h"
#include "game/vehicle/VehicleRaycast.h"
#include "game/vehicle/VehicleTurret.h"

namespace game {

void VehicleAI_Tank::OnFrame() {
    const float dt = engine::Time::DeltaTime();
    attackUpdateTimer += dt;
    if (attackUpdateTimer > ATTACK_UPDATE_TICK) {
        attackUpdateTimer = 0;
        const VehicleTurret* h = turretH.Get();
        const VehicleTurret* v = turretV.Get();
        // A missing turret counts as not aimed, and the cannon is told false as well as true, so
        // it stops firing once either turret loses its aim.
        if (VehicleCannon* gun = cannon.Get()) gun->SetIsFiring(h && v && h->Aimed() && v->Aimed());
    }
    targetUpdateTimer += dt;
    if (targetUpdateTimer > TARGET_UPDATE_TICK) {
        targetUpdateTimer = 0;
        UpdateTarget();
    }
}

void VehicleAI_Tank::UpdateTarget() {
    VehicleRaycast* raycast = targetRaycast.Get();
    if (!raycast) return;
    const engine::Transform& t = GetTransform();
    const engine::Vec3 ahead = t.Forward();
    // With no hit, the marker is placed one unit ahead of this object.
    engine::Vec3 best = t.Position() + ahead;
    float bestScore = -2;
    for (const VehicleRaycast::Result& r : raycast->Raycast()) {
        if (!r.hit) continue;
        const float score = glm::dot(r.dir, ahead);
        // The strict comparison keeps the earlier ray on a tie.
        if (score > bestScore) {
            // Takes the hit point itself, so the marker lies at the target's real distance.
            best = r.pos;
            bestScore = score;
        }
    }
    if (engine::SceneObject* aim = target.Get()) aim->transform.SetPosition(best);
}

RUBBLE_TYPE(VehicleAI_Tank, "VehicleAI_Tank", engine::Component) {
    type.Field("targetRaycast", &VehicleAI_Tank::targetRaycast);
    type.Field("turretH", &VehicleAI_Tank::turretH);
    type.Field("turretV", &VehicleAI_Tank::turretV);
    type.Field("cannon", &VehicleAI_Tank::cannon);
    type.Field("target", &VehicleAI_Tank::target);
}

}  // namespace game
