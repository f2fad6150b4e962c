#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
}

namespace game {

class VehicleUpgradablePart;

// Slows an arm's animation to the efficiency of the hitbox it drives, so a bucket digging
// into tough material moves more slowly. The animator on the same object reads the float
// "AnimSpeedMul" (the vehicle's own animator float is spelt differently).
class VehicleArm : public engine::Component {
public:
    static void RegisterType();
    static constexpr const char* ANIM_SPEED_MUL_PARAMETER = "AnimSpeedMul";

    engine::Ref<VehicleUpgradablePart> efficiencySource;

    float AnimSpeedMul() const { return animSpeedMul; }
    // Also tells the animator, when there is one.
    void SetAnimSpeedMul(float value);
    engine::Animator* Animator() const;

    void OnCreate() override;
    void OnFrame() override;

private:
    float animSpeedMul = 1;
    engine::Ref<engine::Animator> animator;
};

}  // namespace game
