#pragma once

#include "engine/core/Component.h"

namespace engine {

// A switch over the constraints below it (AimConstraint): while the rig is disabled or its
// object inactive they let go and the animated (or rest) pose shows; `weight` fades
// them in between. Effects turn a character's rig off when it falls as a ragdoll.
class Rig : public Component {
public:
    static void RegisterType();
    float weight = 1.0f;

    // The weight the constraints use: 0 while disabled or inactive, else `weight` in 0..1.
    float EffectiveWeight() const;
    void SetWeight(float value) { weight = value; }
};

}  // namespace engine
