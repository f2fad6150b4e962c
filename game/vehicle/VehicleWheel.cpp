/*
 * Finds the vehicle above on creation, then turns the wheel each frame by an angle scaled with
 * frame time.
 */
#include "game/vehicle/VehicleWheel.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/reflect/Codec.h"
#include "game/vehicle/Vehicle.h"

namespace game {

void VehicleWheel::OnCreate() {
    vehicle = GetComponentInParent<game::Vehicle>();
}

void VehicleWheel::OnFrame() {
    const game::Vehicle* v = vehicle.Get();
    // With speedMax 360 at half speed the rate is 180, so a 0.02 s frame turns 3.6 degrees.
    curSpeed = v ? speedMax * v->SpeedPercent() : 0.0f;
    GetTransform().Rotate(engine::Vec3(curSpeed * engine::Time::DeltaTime(), 0, 0));
}

RUBBLE_TYPE(VehicleWheel, "VehicleWheel", engine::Component) {
    type.Field("speedMax", &VehicleWheel::speedMax);
}

}  // namespace game
