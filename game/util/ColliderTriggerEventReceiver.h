#pragma once

#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/reflect/EventList.h"

namespace game {

// Forwards the colliders of chosen layers entering and leaving this object's trigger volume
// to designer-bound calls; the base zones hear about the vehicle this way. Each call
// receives the collider.
class ColliderTriggerEventReceiver : public engine::Component {
public:
    static void RegisterType();
    // Layers whose colliders are reported (LayerMaskUtils::Includes, so never layer 31).
    engine::LayerMask layerMask;
    engine::EventList onTriggerEnter;
    engine::EventList onTriggerExit;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};

}  // namespace game
