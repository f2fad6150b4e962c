/*
 * Adds a sine wave to the local height saved in OnStart, one full wave per bodyShakeTime;
 * switching the shake off leaves the body at its last offset.
 */
#include "game/vehicle/VehicleBody.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/reflect/Codec.h"
#include "game/vehicle/Vehicle.h"

namespace game {

void VehicleBody::OnCreate() {
    vehicle = GetComponentInParent<game::Vehicle>();
}

void VehicleBody::OnStart() {
    originPos = GetTransform().LocalPosition();
}

void VehicleBody::OnFrame() {
    if (!enableBodyShake) return;
    bodyShakeTimer += engine::Time::DeltaTime();
    if (bodyShakeTimer > bodyShakeTime) bodyShakeTimer = 0;
    // A quarter of the period gives a phase of PI / 2 and so the full bodyShakeAmount upwards; a
    // period of 0 keeps the phase at 0 and the body at its origin.
    const float phase = bodyShakeTime > 0 ? 2 * engine::Mathf::PI * bodyShakeTimer / bodyShakeTime : 0.0f;
    GetTransform().SetLocalPosition(originPos + engine::Vec3(0, 1, 0) * (std::sin(phase) * bodyShakeAmount));
}

RUBBLE_TYPE(VehicleBody, "VehicleBody", engine::Component) {
    type.Field("enableBodyShake", &VehicleBody::enableBodyShake);
    type.Field("bodyShakeAmount", &VehicleBody::bodyShakeAmount);
    type.Field("bodyShakeTime", &VehicleBody::bodyShakeTime);
}

}  // namespace game
