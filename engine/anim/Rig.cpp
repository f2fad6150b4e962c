/*
 * Clamps the weight when it is read, since SetWeight stores any value as given, and registers the
 * type.
 */
#include "engine/anim/Rig.h"

#include "engine/core/Mathf.h"
#include "engine/reflect/Codec.h"

namespace engine {

float Rig::EffectiveWeight() const {
    return IsActiveAndEnabled() ? Mathf::Clamp01(weight) : 0.0f;
}

RUBBLE_TYPE(Rig, "Rig", engine::Component) {
    type.Field("weight", &Rig::weight);
    type.Method("SetWeight", &Rig::SetWeight);
}

}  // namespace engine
