/*
 * Sets a flag on contact and clears it on a free-running timer, so a contact that ends at 0.9 s is
 * forgotten soon after 1 s.
 */
#include "game/vehicle/VehicleDetectArea.h"

#include "engine/core/Time.h"
#include "engine/reflect/Codec.h"

namespace game {

void VehicleDetectArea::OnTriggerStay(engine::Collider&) {
    detected = true;
}

void VehicleDetectArea::OnFrame() {
    resetTimer += engine::Time::DeltaTime();
    if (resetTimer > RESET_TIME) {
        detected = false;
        resetTimer = 0;
    }
}

RUBBLE_TYPE(VehicleDetectArea, "VehicleDetectArea", engine::Component) {}

}  // namespace game
