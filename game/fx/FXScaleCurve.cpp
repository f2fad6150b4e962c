/*
 * While playing, each frame samples the curve at the time given by the shared timing step and
 * writes a uniform factor to the local scale. The scale read in OnCreate is the base for that
 * factor, so it must be saved before OnStart applies the curve's first value.
 */
#include "game/fx/FXScaleCurve.h"

#include "engine/anim/CurveCodec.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/reflect/Codec.h"
#include "game/fx/FXCurveTiming.h"

namespace game {

void FXScaleCurve::OnCreate() {
    originValue = GetTransform().LocalScale();
}

void FXScaleCurve::OnStart() {
    isPlaying = playOnStart;
    // Done even when playOnStart is off, so an idle object already has the scale of the curve's
    // start.
    curValue = curve.Evaluate(0);
    Apply();
}

// A timer at 0.01 or below counts as at rest, so an effect switched off before it got going does
// not begin a pass. With completeLoop off, the scale freezes where it was.
void FXScaleCurve::OnFrame() {
    // Switched off: a pass under way may still run to its wrap.
    if (!isPlaying && !(completeLoop && timer > 0.01f)) return;
    bool ended = false;
    curValue = curve.Evaluate(FXCurveTiming::Step(timer, duration, loop, engine::Time::DeltaTime(), ended));
    Apply();
}

void FXScaleCurve::Apply() {
    // An original scale of (2, 1, 2) and a curve value of 0.5 give (1, 0.5, 1), or (0.5, 0.5, 0.5)
    // with mutiplier off.
    GetTransform().SetLocalScale((mutiplier ? originValue : engine::Vec3(1)) * curValue);
}

RUBBLE_TYPE(FXScaleCurve, "FXScaleCurve", engine::Component) {
    type.Field("curve", &FXScaleCurve::curve);
    type.Field("duration", &FXScaleCurve::duration);
    type.Field("loop", &FXScaleCurve::loop);
    type.Field("mutiplier", &FXScaleCurve::mutiplier);
    type.Field("playOnStart", &FXScaleCurve::playOnStart);
    type.Field("completeLoop", &FXScaleCurve::completeLoop);
    type.Method("SetIsPlaying", &FXScaleCurve::SetIsPlaying);
}

}  // namespace game
