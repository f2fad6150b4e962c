#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Record.h"
#include "game/core/CameraModeType.h"

namespace engine {
class Camera;
class PostProcessVolume;
class SceneObject;
class VirtualCamera;
}  // namespace engine

namespace game {

class Vehicle;

// Decides which camera rig films the vehicle: one rig per mode (the close view for driving,
// the view of the base). Keeps the rigs' follow target on the live vehicle and tells collected
// items where on screen they fly to in the present mode.
class CameraManager : public engine::Component {
public:
    static void RegisterType();
    static inline engine::Ref<CameraManager> instance;

    struct VcamInfo {
        RUBBLE_RECORD_MARK;
        CameraModeType cameraMode = CameraModeType::Base;
        engine::Ref<engine::VirtualCamera> vcam;
        engine::Ref<engine::SceneObject> itemCollectPosMoney;
        engine::Ref<engine::SceneObject> itemCollectPosDiamond;
    };

    engine::Ref<engine::Camera> main;
    engine::Ref<engine::PostProcessVolume> postProcessVolume;
    // The rigs' follow target, kept on the vehicle.
    engine::Ref<engine::SceneObject> target;
    std::vector<VcamInfo> vcamInfos;

    CameraModeType CameraMode() const { return cameraMode; }
    // Every rig drops to priority 10; the first one of the mode rises to 15 and becomes current.
    void SetCameraMode(CameraModeType mode);
    game::Vehicle* Vehicle() const;
    void SetVehicle(game::Vehicle* v);
    // Where money and diamond items fly in the present mode (null before a mode is set).
    engine::SceneObject* ItemCollectPosMoney() const;
    engine::SceneObject* ItemCollectPosDiamond() const;
    const VcamInfo* CurVCamInfo() const { return curVCamInfo < 0 ? nullptr : &vcamInfos[curVCamInfo]; }

    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;

private:
    CameraModeType cameraMode = CameraModeType::Base;
    engine::Ref<game::Vehicle> vehicle;
    int curVCamInfo = -1;
};

}  // namespace game
