#include "game/vehicle/VehicleArm.h"

#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/Codec.h"
#include "game/vehicle/Hitbox.h"
#include "game/vehicle/Vehicle.h"
#include "game/vehicle/VehicleUpgradablePart.h"

namespace game {

void VehicleArm::OnCreate() {
    animator = GetComponent<engine::Animator>();
}

engine::Animator* VehicleArm::Animator() const {
    return animator.Get();
}

void VehicleArm::SetAnimSpeedMul(float value) {
    animSpeedMul = value;
    if (engine::Animator* a = animator.Get()) a->SetFloat(ANIM_SPEED_MUL_PARAMETER, value);
}

void VehicleArm::OnFrame() {
    // 1 while nothing tough is being dug; the damage to hit points ratio of the toughest
    // fragment met lately otherwise.
    const VehicleUpgradablePart* source = efficiencySource.Get();
    const Hitbox* hitbox = source ? source->CurHitbox() : nullptr;
    SetAnimSpeedMul(hitbox ? hitbox->Efficiency() : 1.0f);
}

RUBBLE_TYPE(VehicleArm, "VehicleArm", engine::Component) {
    type.Field("efficiencySource", &VehicleArm::efficiencySource);
    type.Method("SetAnimSpeedMul", &VehicleArm::SetAnimSpeedMul);
}

}  // namespace game
