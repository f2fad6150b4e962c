#pragma once

#include "engine/anim/Curve.h"
#include "engine/core/Component.h"
#include "engine/core/Mathf.h"

namespace game {

// Plays a curve on its object's local scale, switched on and off through IsPlaying. Switched
// off, it can run on to the end of its pass so the object comes to rest at the curve's start.
class FXScaleCurve : public engine::Component {
public:
    static void RegisterType();

    engine::Curve curve;
    float duration = 1;
    bool loop = false;
    // Scale = the scale found on creation x the curve; otherwise (1, 1, 1) x the curve.
    bool mutiplier = true;
    bool playOnStart = true;
    // After playing is switched off, run on until the pass wraps.
    bool completeLoop = true;

    bool IsPlaying() const { return isPlaying; }
    void SetIsPlaying(bool value) { isPlaying = value; }
    float Timer() const { return timer; }
    float CurValue() const { return curValue; }
    engine::Vec3 OriginValue() const { return originValue; }

    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;

private:
    void Apply();

    bool isPlaying = false;
    float timer = 0;
    float curValue = 0;
    engine::Vec3 originValue{1};
};

}  // namespace game
