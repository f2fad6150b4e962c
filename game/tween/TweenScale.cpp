/*
 * Tweens a local scale held in curValue and, for a UI object in a horizontal row, rebuilds that
 * row on every write. The start state is applied on creation, after the row has been looked up. In
 * and Out snap to the opposite end before SetState starts the tween, while SetState alone
 * continues from the current scale. Completion raises events and may trigger the way out,
 * deactivation or destruction.
 */
#include "game/tween/TweenScale.h"

#include "engine/core/Destroy.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Codec.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/tween/TweenDriver.h"

namespace game {

// The row must be known before SetValue, or the first scale would not rebuild it. It is looked up
// just this once, so an object moved to another parent later still rebuilds the old row.
void TweenScale::OnCreate() {
    rectTransform = GetComponent<engine::RectTransform>();
    if (rectTransform) {
        if (engine::Transform* parent = GetTransform().Parent())
            layoutGroup = parent->Owner().GetComponent<engine::HorizontalLayoutGroup>();
    }
    state = startState;
    SetValue(state ? valueIn : valueOut);
}

// Taken before the first relative write, then fixed. An origin of 1 with a value of 0.2 gives 1.2,
// and a next value of 0.3 gives 1.3.
engine::Vec3 TweenScale::OriginScale() {
    if (!originScaleSetted) {
        originScale = GetTransform().LocalScale();
        originScaleSetted = true;
    }
    return originScale;
}

void TweenScale::SetValue(const engine::Vec3& value) {
    curValue = value;
    engine::Vec3 scale = GetTransform().LocalScale();
    const bool axes[3] = {x, y, z};
    for (int i = 0; i < 3; ++i)
        if (axes[i]) scale[i] = relative ? OriginScale()[i] + value[i] : value[i];
    GetTransform().SetLocalScale(scale);
    if (auto* row = layoutGroup.Get()) row->Rebuild();
}

// Only a change to in can activate the object; the way out leaves it as it is.
void TweenScale::SetState(bool value) {
    if (value == state) return;  // the running tween, if any, goes on
    state = value;
    tween.Kill();
    if (value && activeWhenIn) Owner().SetActive(true);
    const TweenDriver::Settings s = state
                                        ? TweenDriver::Settings{timeIn, easeIn, delayIn, ignoreTimeScale}
                                        : TweenDriver::Settings{timeOut, easeOut, delayOut, ignoreTimeScale};
    tween = TweenDriver::Start(
        *this, state ? valueIn : valueOut, s, [](TweenScale& c) { return c.curValue; },
        [](TweenScale& c, const engine::Vec3& v) { c.SetValue(v); },
        [in = state](TweenScale& c) { in ? c.OnInComplete() : c.OnOutComplete(); });
}

// Does nothing while an in tween is running, because the state is set at the request.
void TweenScale::In() {
    if (state) return;
    SetValue(valueOut);
    SetState(true);
}

void TweenScale::Out() {
    if (!state) return;
    SetValue(valueIn);
    SetState(false);
}

// Drops to valueOut at once, then scales in again, whatever the state was.
void TweenScale::ForceIn() {
    ForceSetState(false);
    In();
}

void TweenScale::ForceOut() {
    ForceSetState(true);
    Out();
}

void TweenScale::ForceSetState(bool s) {
    // A tween still running would overwrite the jump.
    tween.Kill();
    state = s;
    SetValue(s ? valueIn : valueOut);
}

// Out needs the state to be still in, so a listener that has already sent the object out is not
// overridden.
void TweenScale::OnInComplete() {
    onInComplete.Invoke();
    if (triggerOutWhenInComplete) Out();
}

// Listeners hear of the end before the object is destroyed or deactivated.
void TweenScale::OnOutComplete() {
    onOutComplete.Invoke();
    if (destroyWhenOut) engine::Destroy(&Owner());
    if (disactiveWhenOut) Owner().SetActive(false);
}

// Registered under Tweenable; ForceSetState, unlike In, Out and SetState, does not override one of
// its methods.
RUBBLE_TYPE(TweenScale, "TweenScale", Tweenable) {
    type.Field("valueIn", &TweenScale::valueIn);
    type.Field("valueOut", &TweenScale::valueOut);
    type.Field("timeIn", &TweenScale::timeIn);
    type.Field("timeOut", &TweenScale::timeOut);
    type.Field("easeIn", &TweenScale::easeIn);
    type.Field("easeOut", &TweenScale::easeOut);
    type.Field("delayIn", &TweenScale::delayIn);
    type.Field("delayOut", &TweenScale::delayOut);
    type.Field("startState", &TweenScale::startState);
    type.Field("x", &TweenScale::x);
    type.Field("y", &TweenScale::y);
    type.Field("z", &TweenScale::z);
    type.Field("relative", &TweenScale::relative);
    type.Field("activeWhenIn", &TweenScale::activeWhenIn);
    type.Field("disactiveWhenOut", &TweenScale::disactiveWhenOut);
    type.Field("destroyWhenOut", &TweenScale::destroyWhenOut);
    type.Field("ignoreTimeScale", &TweenScale::ignoreTimeScale);
    type.Field("triggerOutWhenInComplete", &TweenScale::triggerOutWhenInComplete);
    type.Field("onInComplete", &TweenScale::onInComplete);
    type.Field("onOutComplete", &TweenScale::onOutComplete);
    type.Field("state", &TweenScale::state);
    type.Method("ForceSetState", &TweenScale::ForceSetState);
}

}  // namespace game
