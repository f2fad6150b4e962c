/*
 * Each frame the shared timing step turns the elapsed time into a curve time, and the sampled
 * value goes to the light. The intensity read in OnCreate is the base for scaling, so it has to be
 * taken before OnStart makes the first write.
 */
#include "game/fx/FXIntensityCurve.h"

#include "engine/anim/CurveCodec.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/reflect/Codec.h"
#include "engine/render/Light.h"
#include "game/fx/FXCurveTiming.h"

namespace game {

void FXIntensityCurve::OnCreate() {
    light = GetComponent<engine::Light>();
    if (engine::Light* l = light.Get()) originValue = l->intensity;
}

void FXIntensityCurve::OnStart() {
    curValue = curve.Evaluate(0);
    Apply();
}

void FXIntensityCurve::OnFrame() {
    bool ended = false;
    curValue = curve.Evaluate(FXCurveTiming::Step(timer, duration, loop, engine::Time::DeltaTime(), ended));
    Apply();
}

void FXIntensityCurve::Apply() {
    // With an original intensity of 2 and a curve value of 0.5 the light gets 1; with mutiplier
    // off it gets 0.5.
    if (engine::Light* l = light.Get()) l->intensity = curValue * (mutiplier ? originValue : 1.0f);
}

RUBBLE_TYPE(FXIntensityCurve, "FXIntensityCurve", engine::Component) {
    type.Field("curve", &FXIntensityCurve::curve);
    type.Field("duration", &FXIntensityCurve::duration);
    type.Field("loop", &FXIntensityCurve::loop);
    type.Field("mutiplier", &FXIntensityCurve::mutiplier);
}

}  // namespace game
