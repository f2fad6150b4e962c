/*
 * Films the vehicle by ranking the camera rigs: the rig of the chosen mode gets a higher priority
 * than the rest, and its entry also tells where collected items fly. The saved mode is applied at
 * start, and each frame the shared follow target is moved onto the vehicle that SetVehicle last
 * handed over.
 */
#include "game/core/CameraManager.h"

#include "engine/camera/VirtualCamera.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/Codec.h"
#include "engine/render/Camera.h"
#include "engine/render/PostProcessProfile.h"
#include "engine/render/PostProcessVolume.h"
#include "game/core/DataManager.h"
#include "game/core/PlayerData.h"
#include "game/core/QualityData.h"
#include "game/vehicle/Vehicle.h"

namespace game {

void CameraManager::OnCreate() {
    instance = this;
    // The chosen quality's post-processing profile goes on the volume of the scene's camera
    // manager, whichever that is when the level is chosen.
    QualityData::SetProfileHook([](engine::PostProcessProfile* profile) {
        // Looked up when the hook runs instead of capturing this, so the hook stays usable after
        // this manager is gone; without a live manager or volume it does nothing.
        CameraManager* cameras = CameraManager::instance.Get();
        engine::PostProcessVolume* volume = cameras ? cameras->postProcessVolume.Get() : nullptr;
        if (volume) volume->profile = profile;
    });
}

game::Vehicle* CameraManager::Vehicle() const {
    return vehicle.Get();
}
void CameraManager::SetVehicle(game::Vehicle* v) {
    vehicle = v;
}

void CameraManager::OnStart() {
    if (PlayerData* save = DataManager::PlayerData()) SetCameraMode(save->cameraMode);
}

// When no entry has the mode, all rigs stay at 10 and curVCamInfo keeps its earlier value, though
// cameraMode already holds the new one.
void CameraManager::SetCameraMode(CameraModeType mode) {
    cameraMode = mode;
    for (VcamInfo& info : vcamInfos)
        if (engine::VirtualCamera* rig = info.vcam.Get()) rig->SetPriority(10);
    for (size_t i = 0; i < vcamInfos.size(); ++i) {
        if (vcamInfos[i].cameraMode != mode) continue;
        if (engine::VirtualCamera* rig = vcamInfos[i].vcam.Get()) rig->SetPriority(15);
        // Set even when the entry's rig is missing, so its item positions can still be used.
        curVCamInfo = static_cast<int>(i);
        break;
    }
}

engine::SceneObject* CameraManager::ItemCollectPosMoney() const {
    const VcamInfo* info = CurVCamInfo();
    return info ? info->itemCollectPosMoney.Get() : nullptr;
}

engine::SceneObject* CameraManager::ItemCollectPosDiamond() const {
    const VcamInfo* info = CurVCamInfo();
    return info ? info->itemCollectPosDiamond.Get() : nullptr;
}

void CameraManager::OnFrame() {
    game::Vehicle* v = vehicle.Get();
    engine::SceneObject* t = target.Get();
    // Without a live vehicle the target stays where it was last put.
    if (!v || !t) return;
    const engine::Transform& from = v->GetTransform();
    t->transform.SetPositionAndRotation(from.Position(), from.Rotation());
}

RUBBLE_RECORD(CameraManager::VcamInfo, "CameraManager.VcamInfo") {
    type.Field("cameraMode", &CameraManager::VcamInfo::cameraMode);
    type.Field("vcam", &CameraManager::VcamInfo::vcam);
    type.Field("itemCollectPosMoney", &CameraManager::VcamInfo::itemCollectPosMoney);
    type.Field("itemCollectPosDiamond", &CameraManager::VcamInfo::itemCollectPosDiamond);
}

RUBBLE_TYPE(CameraManager, "CameraManager", engine::Component) {
    type.Field("main", &CameraManager::main);
    type.Field("postProcessVolume", &CameraManager::postProcessVolume);
    type.Field("target", &CameraManager::target);
    type.Field("vcamInfos", &CameraManager::vcamInfos);
}

}  // namespace game
