/*
 * Turns the object by tweening Euler angles held in curValue, which SetValue writes to the
 * transform axis by axis. The state changes when a turn is requested, not when it ends, so
 * completion only notifies listeners. A request for the current state is ignored, and
 * ForceSetState jumps without a tween or an event.
 */
#include "game/tween/TweenRotation.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Codec.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/tween/TweenDriver.h"

namespace game {

void TweenRotation::OnStart() {
    state = startState;
    SetValue(state ? valueIn : valueOut);
}

// The angles are captured on the first call and reused, which keeps relative turns from building
// on each other.
engine::Vec3 TweenRotation::OriginRot() {
    if (!originRotSetted) {
        originRot = GetTransform().LocalEulerAngles();
        originRotSetted = true;
    }
    return originRot;
}

// Starts from the present angles so that unselected axes survive the write. With relative set, an
// origin of 90 and a value of 15 give 105; a next value of 30 gives 120, not 135.
void TweenRotation::SetValue(const engine::Vec3& value) {
    curValue = value;
    engine::Vec3 angles = GetTransform().LocalEulerAngles();
    const bool axes[3] = {x, y, z};
    for (int i = 0; i < 3; ++i)
        if (axes[i]) angles[i] = relative ? OriginRot()[i] + value[i] : value[i];
    GetTransform().SetLocalEulerAngles(angles);
}

// A reversal starts from curValue: at 40 on the way from 0 to 90, SetState(false) turns from 40
// back to 0 and still takes the full out duration.
void TweenRotation::SetState(bool value) {
    if (value == state) return;
    state = value;
    tween.Kill();
    const ExternalTimeDelegate& external = state ? externalTimeIn : externalTimeOut;
    // A set delegate wins over the field: with timeIn 0.5 and a delegate returning 2, the turn in
    // lasts 2.
    const float duration = external ? external() : (state ? timeIn : timeOut);
    const TweenDriver::Settings s = state
                                        ? TweenDriver::Settings{duration, easeIn, delayIn, ignoreTimeScale}
                                        : TweenDriver::Settings{duration, easeOut, delayOut, ignoreTimeScale};
    tween = TweenDriver::Start(
        *this, state ? valueIn : valueOut, s, [](TweenRotation& c) { return c.curValue; },
        [](TweenRotation& c, const engine::Vec3& v) { c.SetValue(v); },
        [in = state](TweenRotation& c) { in ? c.OnInComplete() : c.OnOutComplete(); });
}

void TweenRotation::In() {
    if (state) return;
    SetValue(valueOut);
    SetState(true);
}

// The state is already in while the in turn runs, so calling this midway jumps to valueIn before
// turning out. SetState(false) makes no such jump.
void TweenRotation::Out() {
    if (!state) return;
    SetValue(valueIn);
    SetState(false);
}

// The forced out state lets In pass its check and start from valueOut.
void TweenRotation::ForceIn() {
    ForceSetState(false);
    In();
}

void TweenRotation::ForceOut() {
    ForceSetState(true);
    Out();
}

void TweenRotation::ForceSetState(bool s) {
    // A tween still running would overwrite the jump.
    tween.Kill();
    state = s;
    SetValue(s ? valueIn : valueOut);
}

// A listener may request the next turn, since nothing here touches the state after the call.
void TweenRotation::OnInComplete() {
    onInComplete.Invoke();
}

void TweenRotation::OnOutComplete() {
    onOutComplete.Invoke();
}

RUBBLE_TYPE(TweenRotation, "TweenRotation", engine::Component) {
    type.Field("valueIn", &TweenRotation::valueIn);
    type.Field("valueOut", &TweenRotation::valueOut);
    type.Field("timeIn", &TweenRotation::timeIn);
    type.Field("timeOut", &TweenRotation::timeOut);
    type.Field("easeIn", &TweenRotation::easeIn);
    type.Field("easeOut", &TweenRotation::easeOut);
    type.Field("delayIn", &TweenRotation::delayIn);
    type.Field("delayOut", &TweenRotation::delayOut);
    type.Field("startState", &TweenRotation::startState);
    type.Field("x", &TweenRotation::x);
    type.Field("y", &TweenRotation::y);
    type.Field("z", &TweenRotation::z);
    type.Field("relative", &TweenRotation::relative);
    type.Field("ignoreTimeScale", &TweenRotation::ignoreTimeScale);
    type.Field("onInComplete", &TweenRotation::onInComplete);
    type.Field("onOutComplete", &TweenRotation::onOutComplete);
    type.Field("externalTimeIn", &TweenRotation::externalTimeIn);
    type.Field("externalTimeOut", &TweenRotation::externalTimeOut);
    type.Field("state", &TweenRotation::state);
    type.Method("In", &TweenRotation::In);
    type.Method("Out", &TweenRotation::Out);
    type.Method("ForceIn", &TweenRotation::ForceIn);
    type.Method("ForceOut", &TweenRotation::ForceOut);
    type.Method("SetState", &TweenRotation::SetState);
    type.Method("ForceSetState", &TweenRotation::ForceSetState);
}

}  // namespace game
