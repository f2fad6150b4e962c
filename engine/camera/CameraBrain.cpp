#include "engine/camera/CameraBrain.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/reflect/Codec.h"
#include "engine/render/Camera.h"

namespace engine {

namespace {

// Sixty frames of 1/60 s summed in floats may fall a hair short of a second; a blend
// that long should still end on the sixtieth frame.
constexpr float TIME_SLACK = 1e-5f;

std::vector<Ref<CameraBrain>>& LiveBrains() {
    static std::vector<Ref<CameraBrain>> live;
    return live;
}

// After OnLateFrame (the Audio phase follows it): rigs first, so the brains read this
// frame's rig poses; before the audio systems, so the listener hears from the final pose.
constexpr int CAMERA_ORDER = -100;

void UpdateCameras(Runtime&) {
    // Neither rigs nor brains run user code here, so the lists stay as they are.
    const float dt = Time::DeltaTime();
    for (VirtualCamera* rig : VirtualCamera::LiveRigs()) rig->UpdateRig(dt);
    for (const Ref<CameraBrain>& ref : LiveBrains())
        if (CameraBrain* brain = ref.Get())
            brain->UpdateBrain(brain->ignoreTimeScale ? Time::UnscaledDeltaTime() : dt);
    ImpulseManager::Get().Prune(Time::Now());
}

VirtualCamera::Pose Mix(const VirtualCamera::Pose& a, const VirtualCamera::Pose& b, float t) {
    return {Mathf::Lerp(a.position, b.position, t), Mathf::Slerp(a.rotation, b.rotation, t),
            Mathf::Lerp(a.fieldOfView, b.fieldOfView, t)};
}

}  // namespace

void CameraBrain::OnEnable() {
    LiveBrains().push_back(Ref<CameraBrain>(this));
}

void CameraBrain::OnDisable() {
    auto& live = LiveBrains();
    live.erase(std::remove_if(live.begin(), live.end(),
                              [this](const Ref<CameraBrain>& r) { return r.Get() == this; }),
               live.end());
}

float CameraBrain::Ease(BlendStyle style, float t) {
    t = Mathf::Clamp01(t);
    switch (style) {
        case BlendStyle::Cut:
            return 1.0f;
        case BlendStyle::Linear:
            return t;
        case BlendStyle::EaseInOut:
            return t * t * (3.0f - 2.0f * t);
    }
    return t;
}

float CameraBrain::BlendProgress() const {
    if (!blending_ || blendTime_ <= 0.0f) return 1.0f;
    return Mathf::Clamp01(blendElapsed_ / blendTime_);
}

float CameraBrain::BlendWeight() const {
    return blending_ ? Ease(blendStyle_, BlendProgress()) : 1.0f;
}

void CameraBrain::UpdateBrain(float dt) {
    Transform& self = GetTransform();
    // Someone else placed the camera (or this is the first update): start from there.
    if (!hasOutput_ || self.Position() != writtenPosition_ || self.Rotation() != writtenRotation_) {
        output_.position = self.Position();
        output_.rotation = self.Rotation();
        if (const Camera* lens = GetComponent<Camera>(); lens && !hasOutput_)
            output_.fieldOfView = lens->fieldOfView;
    }

    VirtualCamera* live = VirtualCamera::Highest();
    if (live != active_.Get()) {
        // The first rig ever is cut to; after that each change blends from the present pose,
        // which is the middle of the old blend when one was still running.
        const bool blend =
            hadRig_ && live && defaultBlend.style != BlendStyle::Cut && defaultBlend.time > 0.0f;
        blending_ = blend;
        if (blend) {
            from_ = output_;
            blendElapsed_ = 0.0f;
            blendTime_ = defaultBlend.time;
            blendStyle_ = defaultBlend.style;
        }
        active_ = Ref<VirtualCamera>(live);
        hadRig_ = hadRig_ || live;
    } else if (blending_) {
        blendElapsed_ += dt;
        if (blendElapsed_ + TIME_SLACK >= blendTime_) blending_ = false;
    }

    if (live) {
        const VirtualCamera::Pose target = live->State();
        output_ = blending_ ? Mix(from_, target, Ease(blendStyle_, BlendProgress())) : target;
    } else {
        blending_ = false;  // nothing films: hold the last pose
    }
    hasOutput_ = true;

    shake_ = applyImpulses ? ImpulseManager::Get().Evaluate(output_.position, Time::Now())
                           : ImpulseManager::Shake{};
    self.SetPositionAndRotation(output_.position + shake_.position,
                                output_.rotation * Mathf::Euler(shake_.rotation));
    writtenPosition_ = self.Position();
    writtenRotation_ = self.Rotation();
    if (Camera* lens = GetComponent<Camera>()) lens->fieldOfView = output_.fieldOfView;
}

RUBBLE_RECORD(CameraBrain::Blend, "CameraBrain.Blend") {
    type.Field("style", &CameraBrain::Blend::style);
    type.Field("time", &CameraBrain::Blend::time);
}

RUBBLE_TYPE(CameraBrain, "CameraBrain", engine::Component) {
    Runtime::RegisterSystem(Runtime::Phase::AfterLateFrame, CAMERA_ORDER, "camera", &UpdateCameras);
    Runtime::RegisterSystem(Runtime::Phase::Shutdown, 0, "camera brains",
                            [](Runtime&) { LiveBrains().clear(); });
    RUBBLE_ENUM(CameraBrain::BlendStyle, "CameraBrain.BlendStyle",
                {{"Cut", CameraBrain::BlendStyle::Cut},
                 {"EaseInOut", CameraBrain::BlendStyle::EaseInOut},
                 {"Linear", CameraBrain::BlendStyle::Linear}});
    type.Field("defaultBlend", &CameraBrain::defaultBlend);
    type.Field("ignoreTimeScale", &CameraBrain::ignoreTimeScale);
    type.Field("applyImpulses", &CameraBrain::applyImpulses);
}

}  // namespace engine
