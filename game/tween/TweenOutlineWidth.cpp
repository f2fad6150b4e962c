#include "game/tween/TweenOutlineWidth.h"

#include "engine/core/SceneObject.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/OutlineEffect.h"
#include "game/tween/TweenDriver.h"

namespace game {

engine::OutlineEffect* TweenOutlineWidth::Outline() {
    return TweenDriver::Find(*this, outline);
}

void TweenOutlineWidth::OnStart() {
    if (ignoreStartState) return;
    state = startState;
    SetValue(state ? valueIn : valueOut);
}

float TweenOutlineWidth::OriginValue() {
    if (!originValueSetted) {
        if (auto* o = Outline()) originValue = o->width;
        originValueSetted = true;
    }
    return originValue;
}

void TweenOutlineWidth::SetValue(float value) {
    curValue = value;
    if (auto* o = Outline()) o->width = value;
}

void TweenOutlineWidth::SetState(bool value) {
    ignoreStartState = true;
    if (value == state) return;
    if (enableWhenIn)
        if (auto* o = Outline()) o->SetEnabled(true);
    state = value;
    tween.Kill();
    const ExternalTimeDelegate& external = state ? externalTimeIn : externalTimeOut;
    const float duration = external ? external() : (state ? timeIn : timeOut);
    const TweenDriver::Settings s = state ? TweenDriver::Settings{duration, easeIn, delayIn, false}
                                          : TweenDriver::Settings{duration, easeOut, delayOut, false};
    tween = TweenDriver::Start(
        *this, state ? valueIn : valueOut, s, [](TweenOutlineWidth& c) { return c.curValue; },
        [](TweenOutlineWidth& c, const float& v) { c.SetValue(v); },
        [in = state](TweenOutlineWidth& c) { in ? c.OnInComplete() : c.OnOutComplete(); });
}

void TweenOutlineWidth::In() {
    if (state) return;
    SetValue(valueOut);
    SetState(true);
}

void TweenOutlineWidth::Out() {
    if (!state) return;
    SetValue(valueIn);
    SetState(false);
}

void TweenOutlineWidth::ForceIn() {
    ForceSetState(false);
    In();
}

void TweenOutlineWidth::ForceOut() {
    ForceSetState(true);
    Out();
}

void TweenOutlineWidth::ForceSetState(bool s) {
    // A tween still running would overwrite the jump and, on completing, flip the state back.
    tween.Kill();
    state = s;
    SetValue(s ? valueIn : valueOut);
}

void TweenOutlineWidth::OnInComplete() {
    state = true;
    // The out tween is already on its way when the listeners hear that the in tween ended.
    if (triggerOutWhenInComplete) Out();
    onInComplete.Invoke();
}

void TweenOutlineWidth::OnOutComplete() {
    state = false;
    onOutComplete.Invoke();
    if (disableWhenOut)
        if (auto* o = Outline()) o->SetEnabled(false);
    if (disactiveWhenOut) owner().SetActive(false);
}

RUBBLE_TYPE(TweenOutlineWidth, "TweenOutlineWidth", engine::Component) {
    type.Field("valueIn", &TweenOutlineWidth::valueIn);
    type.Field("valueOut", &TweenOutlineWidth::valueOut);
    type.Field("timeIn", &TweenOutlineWidth::timeIn);
    type.Field("timeOut", &TweenOutlineWidth::timeOut);
    type.Field("easeIn", &TweenOutlineWidth::easeIn);
    type.Field("easeOut", &TweenOutlineWidth::easeOut);
    type.Field("delayIn", &TweenOutlineWidth::delayIn);
    type.Field("delayOut", &TweenOutlineWidth::delayOut);
    type.Field("startState", &TweenOutlineWidth::startState);
    type.Field("enableWhenIn", &TweenOutlineWidth::enableWhenIn);
    type.Field("disableWhenOut", &TweenOutlineWidth::disableWhenOut);
    type.Field("disactiveWhenOut", &TweenOutlineWidth::disactiveWhenOut);
    type.Field("triggerOutWhenInComplete", &TweenOutlineWidth::triggerOutWhenInComplete);
    type.Field("onInComplete", &TweenOutlineWidth::onInComplete);
    type.Field("onOutComplete", &TweenOutlineWidth::onOutComplete);
    type.Field("externalTimeIn", &TweenOutlineWidth::externalTimeIn);
    type.Field("externalTimeOut", &TweenOutlineWidth::externalTimeOut);
    type.Field("state", &TweenOutlineWidth::state);
    type.Method("In", &TweenOutlineWidth::In);
    type.Method("Out", &TweenOutlineWidth::Out);
    type.Method("ForceIn", &TweenOutlineWidth::ForceIn);
    type.Method("ForceOut", &TweenOutlineWidth::ForceOut);
    type.Method("SetState", &TweenOutlineWidth::SetState);
    type.Method("ForceSetState", &TweenOutlineWidth::ForceSetState);
}

}  // namespace game
