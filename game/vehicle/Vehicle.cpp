#include "game/vehicle/Vehicle.h"

#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/Codec.h"
#include "game/audio/AudioData.h"
#include "game/tween/TweenColor.h"
#include "game/vehicle/VehicleBasket.h"
#include "game/vehicle/VehicleCollectArea.h"
#include "game/vehicle/VehicleUpgradablePart.h"

namespace game {

RUBBLE_TYPE(Vehicle, "Vehicle", engine::Component) {
    type.Field("outline", &Vehicle::outline);
    type.Field("animator", &Vehicle::animator);
    type.Field("collectArea", &Vehicle::collectArea);
    type.Field("basket", &Vehicle::basket);
    type.Field("upgradableParts", &Vehicle::upgradableParts);
    type.Field("efficiencySource", &Vehicle::efficiencySource);
    type.Field("speedMax", &Vehicle::speedMax);
    type.Field("acc", &Vehicle::acc);
    type.Field("rotSpeed", &Vehicle::rotSpeed);
    type.Field("speedMulLerp", &Vehicle::speedMulLerp);
    type.Field("audioEngineStart", &Vehicle::audioEngineStart);
    type.Field("audioEngineLoop", &Vehicle::audioEngineLoop);
    type.Field("engineLoopVolume", &Vehicle::engineLoopVolume);
    type.Field("engineLoopPitch", &Vehicle::engineLoopPitch);
    type.Field("audioReverseWarning", &Vehicle::audioReverseWarning);
}

}  // namespace game
