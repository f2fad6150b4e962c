#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

class BaseSell;

// The whole base area: entering it switches the camera to the base view, leaving it switches
// back. The zone's trigger receiver calls OnVehicleEnter / OnVehicleExit.
class Base : public engine::Component {
public:
    static void RegisterType();
    static inline engine::Ref<Base> instance;

    // The base's sell zone; resources and the sell zone find each other through it.
    engine::Ref<BaseSell> sellArea;

    void OnVehicleEnter();
    void OnVehicleExit();

    void OnCreate() override;
};

}  // namespace game
