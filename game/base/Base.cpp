/*
 * Publishes the live base through a static reference on creation and switches the camera mode as
 * the vehicle enters and leaves. Both switches are skipped when there is no camera manager at that
 * moment.
 */
#include "game/base/Base.h"

#include "engine/reflect/Codec.h"
#include "game/base/BaseSell.h"
#include "game/core/CameraManager.h"

namespace game {

void Base::OnCreate() {
    instance = this;
}

void Base::OnVehicleEnter() {
    if (CameraManager* cameras = CameraManager::instance.Get()) cameras->SetCameraMode(CameraModeType::Base);
}

void Base::OnVehicleExit() {
    if (CameraManager* cameras = CameraManager::instance.Get()) cameras->SetCameraMode(CameraModeType::Game);
}

RUBBLE_TYPE(Base, "Base", engine::Component) {
    type.Field("sellArea", &Base::sellArea);
    type.Method("OnVehicleEnter", &Base::OnVehicleEnter);
    type.Method("OnVehicleExit", &Base::OnVehicleExit);
}

}  // namespace game
