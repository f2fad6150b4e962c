/*
 * Each frame the shared timing step gives a curve time, Evaluate samples the driven axes into
 * curValue, and Apply merges them into the local position. The position saved in OnCreate is the
 * origin for relative mode, so it must be read before OnStart makes the first write.
 */
#include "game/fx/FXPositionCurve.h"

#include "engine/anim/CurveCodec.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/reflect/Codec.h"
#include "game/fx/FXCurveTiming.h"

namespace game {

void FXPositionCurve::OnCreate() {
    originValue = GetTransform().LocalPosition();
}

void FXPositionCurve::OnStart() {
    Evaluate(0);
    Apply();
}

void FXPositionCurve::OnFrame() {
    bool ended = false;
    Evaluate(FXCurveTiming::Step(timer, duration, loop, engine::Time::DeltaTime(), ended));
    Apply();
}

void FXPositionCurve::Evaluate(float t) {
    if (x) curValue.x = curveX.Evaluate(t);
    if (y) curValue.y = curveY.Evaluate(t);
    if (z) curValue.z = curveZ.Evaluate(t);
}

void FXPositionCurve::Apply() {
    // With an original y of 3 and a curve value of 0.5, y becomes 3.5 when relative and 0.5
    // otherwise.
    const engine::Vec3 v = curValue + (relative ? originValue : engine::Vec3(0));
    // Begins with the current position, not the original one, so that what others wrote to the
    // undriven axes survives.
    engine::Vec3 p = GetTransform().LocalPosition();
    if (x) p.x = v.x;
    if (y) p.y = v.y;
    if (z) p.z = v.z;
    pos = p;
    GetTransform().SetLocalPosition(p);
}

RUBBLE_TYPE(FXPositionCurve, "FXPositionCurve", engine::Component) {
    type.Field("curveX", &FXPositionCurve::curveX);
    type.Field("curveY", &FXPositionCurve::curveY);
    type.Field("curveZ", &FXPositionCurve::curveZ);
    type.Field("x", &FXPositionCurve::x);
    type.Field("y", &FXPositionCurve::y);
    type.Field("z", &FXPositionCurve::z);
    type.Field("duration", &FXPositionCurve::duration);
    type.Field("loop", &FXPositionCurve::loop);
    type.Field("relative", &FXPositionCurve::relative);
}

}  // namespace game
