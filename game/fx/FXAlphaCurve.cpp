/*
 * Fades an object by evaluating a curve each frame and writing the result to its canvas group and
 * image. Creation records the original opacity before the start step overwrites it with the
 * curve's first value; every frame then advances the shared pass timing and applies again.
 */
#include "game/fx/FXAlphaCurve.h"

#include "engine/anim/CurveCodec.h"
#include "engine/core/Destroy.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/reflect/Codec.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/fx/FXCurveTiming.h"

namespace game {

void FXAlphaCurve::OnCreate() {
    canvasGrounp = GetComponent<engine::CanvasGroup>();
    image = GetComponent<engine::Image>();
    // The image wins when both are there.
    if (engine::CanvasGroup* g = canvasGrounp.Get()) originValue = g->Alpha();
    if (engine::Image* i = image.Get()) originValue = i->GetColor().a;
}

void FXAlphaCurve::OnStart() {
    curValue = curve.Evaluate(0);
    Apply();
}

void FXAlphaCurve::OnFrame() {
    bool ended = false;
    const float t = FXCurveTiming::Step(timer, duration, loop, engine::Time::DeltaTime(), ended);
    curValue = curve.Evaluate(t);
    Apply();
    // Tested after Apply, so the curve's end value is set before the object goes. Without the flag
    // that value is reapplied every frame.
    if (ended && destroyWhenComplete) engine::Destroy(&Owner());
}

void FXAlphaCurve::Apply() {
    // With an original opacity of 0.5, a curve value of 0.4 gives 0.2 when multiplying and 0.4
    // otherwise.
    const float value = mutiplier ? curValue * originValue : curValue;
    if (engine::CanvasGroup* g = canvasGrounp.Get()) g->SetAlpha(value);
    if (engine::Image* i = image.Get()) i->SetAlpha(value);
}

RUBBLE_TYPE(FXAlphaCurve, "FXAlphaCurve", engine::Component) {
    type.Field("curve", &FXAlphaCurve::curve);
    type.Field("duration", &FXAlphaCurve::duration);
    type.Field("loop", &FXAlphaCurve::loop);
    type.Field("mutiplier", &FXAlphaCurve::mutiplier);
    type.Field("destroyWhenComplete", &FXAlphaCurve::destroyWhenComplete);
}

}  // namespace game
