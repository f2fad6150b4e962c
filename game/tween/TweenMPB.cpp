#include "game/tween/TweenMPB.h"

#include "engine/core/Destroy.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Renderer.h"
#include "game/tween/TweenDriver.h"

namespace game {

void TweenMPB::OnCreate() {
    renderer = GetComponent<engine::Renderer>();
    mpb.Clear();
    if (auto* r = renderer.Get()) r->GetPropertyBlock(mpb);
}

void TweenMPB::OnStart() {
    if (ignoreStartState) return;
    state = startState;
    SetValue(state ? valueIn : valueOut);
}

void TweenMPB::SetValue(const engine::Vec4& value) {
    curValue = value;
    if (valueType == ValueType::Float)
        mpb.SetFloat(valueName, value.x);
    else
        mpb.SetColor(valueName, engine::Color(value));
    if (auto* r = renderer.Get()) r->SetPropertyBlock(mpb);
}

void TweenMPB::SetState(bool value) {
    ignoreStartState = true;
    if (value == state) return;
    if (activeWhenIn) owner().SetActive(true);
    state = value;
    tween.Kill();
    const ExternalTimeDelegate& external = state ? externalTimeIn : externalTimeOut;
    const float duration = external ? external() : (state ? timeIn : timeOut);
    const TweenDriver::Settings s = state
                                        ? TweenDriver::Settings{duration, easeIn, delayIn, ignoreTimeScale}
                                        : TweenDriver::Settings{duration, easeOut, delayOut, ignoreTimeScale};
    tween = TweenDriver::Start(
        *this, state ? valueIn : valueOut, s, [](TweenMPB& c) { return c.curValue; },
        [](TweenMPB& c, const engine::Vec4& v) { c.SetValue(v); },
        [in = state](TweenMPB& c) { in ? c.OnInComplete() : c.OnOutComplete(); });
}

void TweenMPB::In() {
    if (state) return;
    SetValue(valueOut);
    SetState(true);
}

void TweenMPB::Out() {
    if (!state) return;
    SetValue(valueIn);
    SetState(false);
}

void TweenMPB::ForceIn() {
    ForceSetState(false);
    In();
}

void TweenMPB::ForceOut() {
    ForceSetState(true);
    Out();
}

void TweenMPB::ForceSetState(bool s) {
    // A tween still running would overwrite the jump and, on completing, flip the state back.
    tween.Kill();
    state = s;
    SetValue(s ? valueIn : valueOut);
}

void TweenMPB::OnInComplete() {
    state = true;
    onInComplete.Invoke();
    if (triggerOutWhenInComplete) Out();
}

void TweenMPB::OnOutComplete() {
    state = false;
    onOutComplete.Invoke();
    if (destroyWhenOut) engine::Destroy(&owner());
    if (disactiveWhenOut) owner().SetActive(false);
}

RUBBLE_TYPE(TweenMPB, "TweenMPB", engine::Component) {
    type.Field("valueType", &TweenMPB::valueType);
    type.Field("valueName", &TweenMPB::valueName);
    type.Field("valueIn", &TweenMPB::valueIn);
    type.Field("valueOut", &TweenMPB::valueOut);
    type.Field("timeIn", &TweenMPB::timeIn);
    type.Field("timeOut", &TweenMPB::timeOut);
    type.Field("easeIn", &TweenMPB::easeIn);
    type.Field("easeOut", &TweenMPB::easeOut);
    type.Field("delayIn", &TweenMPB::delayIn);
    type.Field("delayOut", &TweenMPB::delayOut);
    type.Field("startState", &TweenMPB::startState);
    type.Field("activeWhenIn", &TweenMPB::activeWhenIn);
    type.Field("destroyWhenOut", &TweenMPB::destroyWhenOut);
    type.Field("disactiveWhenOut", &TweenMPB::disactiveWhenOut);
    type.Field("ignoreTimeScale", &TweenMPB::ignoreTimeScale);
    type.Field("triggerOutWhenInComplete", &TweenMPB::triggerOutWhenInComplete);
    type.Field("onInComplete", &TweenMPB::onInComplete);
    type.Field("onOutComplete", &TweenMPB::onOutComplete);
    type.Field("externalTimeIn", &TweenMPB::externalTimeIn);
    type.Field("externalTimeOut", &TweenMPB::externalTimeOut);
    type.Field("state", &TweenMPB::state);
    type.Method("In", &TweenMPB::In);
    type.Method("Out", &TweenMPB::Out);
    type.Method("ForceIn", &TweenMPB::ForceIn);
    type.Method("ForceOut", &TweenMPB::ForceOut);
    type.Method("SetState", &TweenMPB::SetState);
    type.Method("ForceSetState", &TweenMPB::ForceSetState);
}

RUBBLE_ENUM(TweenMPB::ValueType, "TweenMPB.ValueType",
            {{"Float", TweenMPB::ValueType::Float},
             {"Color", TweenMPB::ValueType::Color},
             {"Vector", TweenMPB::ValueType::Vector}});

}  // namespace game
