#pragma once

#include "engine/camera/ImpulseManager.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Record.h"

namespace engine {

// On the main camera: each frame takes the pose of the live rig (the enabled
// VirtualCamera of highest priority, ties to the one enabled last), blends from the pose it
// had whenever the live rig changes, adds the camera impulses, and writes the result to its
// own transform and to the field of view of the render Camera on its object, if any.
//
// The brain runs after OnLateFrame (and before audio and render), so rigs see the targets
// where every component left them this frame, and the listener and the renderer see the
// final camera.
class CameraBrain : public Component {
public:
    static void RegisterType();
    enum class BlendStyle {
        Cut = 0,        // no blend: jump to the new rig
        EaseInOut = 1,  // slow start and end
        Linear = 2,
    };

    struct Blend {
        RUBBLE_RECORD_MARK;
        BlendStyle style = BlendStyle::EaseInOut;
        float time = 2.0f;  // seconds
    };

    Blend defaultBlend;
    bool ignoreTimeScale = false;  // blends run on unscaled time when set
    bool applyImpulses = true;

    // The rig filming now (the one being blended to during a blend); null when none.
    VirtualCamera* ActiveCamera() const { return active_.Get(); }
    bool IsBlending() const { return blending_; }
    // How far through the blend time (0..1); 1 when not blending.
    float BlendProgress() const;
    // The eased share of the new rig in the pose (0..1); 1 when not blending.
    float BlendWeight() const;
    // The pose of the last update without the shake, and the shake added on top of it.
    VirtualCamera::Pose Output() const { return output_; }
    ImpulseManager::Shake CurrentShake() const { return shake_; }
    float FieldOfView() const { return output_.fieldOfView; }

    // One step of the brain (the camera system calls it after every rig has updated).
    void UpdateBrain(float dt);

    static float Ease(BlendStyle style, float t);

    void OnEnable() override;
    void OnDisable() override;

private:
    Ref<VirtualCamera> active_;
    VirtualCamera::Pose from_;    // where the blend started
    VirtualCamera::Pose output_;  // the blended pose, without shake
    ImpulseManager::Shake shake_;
    Vec3 writtenPosition_{0.0f};
    Quat writtenRotation_{1, 0, 0, 0};
    bool hasOutput_ = false;
    bool hadRig_ = false;  // some rig has filmed through this brain
    bool blending_ = false;
    float blendElapsed_ = 0.0f;
    float blendTime_ = 0.0f;
    BlendStyle blendStyle_ = BlendStyle::Cut;
};

}  // namespace engine
