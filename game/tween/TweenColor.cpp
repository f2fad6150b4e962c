#include "game/tween/TweenColor.h"

#include "engine/core/Destroy.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/HighlightEffect.h"
#include "engine/render/WorldText.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/tween/TweenDriver.h"

namespace game {

void TweenColor::OnStart() {
    if (startState == StartStateType::Out) {
        state = false;
        SetValue(valueOut);
    } else if (startState == StartStateType::In) {
        state = true;
        SetValue(valueIn);
    }
}

void TweenColor::SetValue(const engine::Color& value) {
    curValue = value;
    if (auto* t = TweenDriver::Find(*this, textUI))
        t->color = value;
    else if (auto* w = TweenDriver::Find(*this, text))
        w->color = value;
    else if (auto* i = TweenDriver::Find(*this, image))
        i->color = value;
    else if (auto* h = TweenDriver::Find(*this, highLightEffect))
        h->outlineColor = value;
}

void TweenColor::SetValueIn() {
    SetValue(valueIn);
}
void TweenColor::SetValueOut() {
    SetValue(valueOut);
}

void TweenColor::SetState(bool value) {
    state = value;
    tween.Kill();
    if (activeWhenIn && state) owner().SetActive(true);
    if (!owner().ActiveInHierarchy()) {
        ForceSetState(state);
        return;
    }
    const TweenDriver::Settings s = state
                                        ? TweenDriver::Settings{timeIn, easeIn, delayIn, ignoreTimeScale}
                                        : TweenDriver::Settings{timeOut, easeOut, delayOut, ignoreTimeScale};
    tween = TweenDriver::Start(
        *this, state ? valueIn : valueOut, s, [](TweenColor& c) { return c.curValue; },
        [](TweenColor& c, const engine::Color& v) { c.SetValue(v); },
        [in = state](TweenColor& c) { in ? c.OnInComplete() : c.OnOutComplete(); });
}

void TweenColor::In() {
    if (state) return;
    SetValue(valueOut);
    SetState(true);
}

void TweenColor::Out() {
    if (!state) return;
    SetValue(valueIn);
    SetState(false);
}

void TweenColor::ForceIn() {
    ForceSetState(false);
    In();
}

void TweenColor::ForceOut() {
    ForceSetState(true);
    Out();
}

void TweenColor::Switch() {
    if (state)
        Out();
    else
        In();
}

void TweenColor::ForceSetState(bool s) {
    // A tween still running would overwrite the jump and, on completing, flip the state back.
    tween.Kill();
    state = s;
    SetValue(s ? valueIn : valueOut);
}

void TweenColor::OnInComplete() {
    state = true;
    onInComplete.Invoke();
    if (triggerOutWhenInComplete) Out();
}

void TweenColor::OnOutComplete() {
    state = false;
    if (destroyWhenOut) engine::Destroy(&owner());
    if (disactiveWhenOut) owner().SetActive(false);
    onOutComplete.Invoke();
}

RUBBLE_TYPE(TweenColor, "TweenColor", Tweenable) {
    type.Field("valueIn", &TweenColor::valueIn);
    type.Field("valueOut", &TweenColor::valueOut);
    type.Field("timeIn", &TweenColor::timeIn);
    type.Field("timeOut", &TweenColor::timeOut);
    type.Field("easeIn", &TweenColor::easeIn);
    type.Field("easeOut", &TweenColor::easeOut);
    type.Field("delayIn", &TweenColor::delayIn);
    type.Field("delayOut", &TweenColor::delayOut);
    type.Field("startState", &TweenColor::startState);
    type.Field("activeWhenIn", &TweenColor::activeWhenIn);
    type.Field("triggerOutWhenInComplete", &TweenColor::triggerOutWhenInComplete);
    type.Field("destroyWhenOut", &TweenColor::destroyWhenOut);
    type.Field("disactiveWhenOut", &TweenColor::disactiveWhenOut);
    type.Field("ignoreTimeScale", &TweenColor::ignoreTimeScale);
    type.Field("onInComplete", &TweenColor::onInComplete);
    type.Field("onOutComplete", &TweenColor::onOutComplete);
    type.Field("state", &TweenColor::state);
    type.Method("Switch", &TweenColor::Switch);
    type.Method("ForceSetState", &TweenColor::ForceSetState);
    type.Method("SetValueIn", &TweenColor::SetValueIn);
    type.Method("SetValueOut", &TweenColor::SetValueOut);
}

}  // namespace game
