/*
 * Filters trigger callbacks by layer and hands the other collider to the bound calls. Enter and
 * exit apply the same test, so a visit is reported at both ends as long as neither the mask nor
 * the layer changes in between.
 */
#include "game/util/ColliderTriggerEventReceiver.h"

#include "engine/physics/Collider.h"
#include "engine/reflect/Codec.h"
#include "game/util/LayerMaskUtils.h"

namespace game {

void ColliderTriggerEventReceiver::OnTriggerEnter(engine::Collider& other) {
    // The layer tested belongs to the object that owns the entering collider, not to this one.
    if (LayerMaskUtils::Includes(layerMask, other.Owner().Layer()))
        onTriggerEnter.Invoke(engine::MethodArg(static_cast<engine::Object*>(&other)));
}

void ColliderTriggerEventReceiver::OnTriggerExit(engine::Collider& other) {
    if (LayerMaskUtils::Includes(layerMask, other.Owner().Layer()))
        onTriggerExit.Invoke(engine::MethodArg(static_cast<engine::Object*>(&other)));
}

RUBBLE_TYPE(ColliderTriggerEventReceiver, "ColliderTriggerEventReceiver", engine::Component) {
    type.Field("layerMask", &ColliderTriggerEventReceiver::layerMask);
    type.Field("onTriggerEnter", &ColliderTriggerEventReceiver::onTriggerEnter);
    type.Field("onTriggerExit", &ColliderTriggerEventReceiver::onTriggerExit);
}

}  // namespace game
