#include "game/tween/TweenPPVWeight.h"

#include "engine/core/Destroy.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/PostProcessVolume.h"
#include "game/tween/TweenDriver.h"

namespace game {

void TweenPPVWeight::OnCreate() {
    postProcessVolume = GetComponent<engine::PostProcessVolume>();
}

void TweenPPVWeight::OnStart() {
    if (ignoreStartState) return;
    state = startState;
    SetValue(state ? valueIn : valueOut);
}

float TweenPPVWeight::OriginValue() {
    if (!originValueSetted) {
        if (auto* t = postProcessVolume.Get()) originValue = t->weight;
        originValueSetted = true;
    }
    return originValue;
}

void TweenPPVWeight::SetValue(float value) {
    curValue = value;
    auto* t = postProcessVolume.Get();
    if (!t) return;
    if (relative)
        t->weight = OriginValue() + value;
    else if (multiplier)
        t->weight = OriginValue() * value;
    else
        t->weight = value;
}

void TweenPPVWeight::SetState(bool value) {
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
        *this, state ? valueIn : valueOut, s, [](TweenPPVWeight& c) { return c.curValue; },
        [](TweenPPVWeight& c, const float& v) { c.SetValue(v); },
        [in = state](TweenPPVWeight& c) { in ? c.OnInComplete() : c.OnOutComplete(); });
}

void TweenPPVWeight::In() {
    if (state) return;
    SetValue(valueOut);
    SetState(true);
}

void TweenPPVWeight::Out() {
    if (!state) return;
    SetValue(valueIn);
    SetState(false);
}

void TweenPPVWeight::ForceIn() {
    ForceSetState(false);
    In();
}

void TweenPPVWeight::ForceOut() {
    ForceSetState(true);
    Out();
}

void TweenPPVWeight::ForceSetState(bool s) {
    // A tween still running would overwrite the jump and, on completing, flip the state back.
    tween.Kill();
    state = s;
    SetValue(s ? valueIn : valueOut);
}

void TweenPPVWeight::OnInComplete() {
    state = true;
    onInComplete.Invoke();
}

void TweenPPVWeight::OnOutComplete() {
    state = false;
    onOutComplete.Invoke();
    if (destroyWhenOut) engine::Destroy(&owner());
    if (disactiveWhenOut) owner().SetActive(false);
}

RUBBLE_TYPE(TweenPPVWeight, "TweenPPVWeight", engine::Component) {
    type.Field("valueIn", &TweenPPVWeight::valueIn);
    type.Field("valueOut", &TweenPPVWeight::valueOut);
    type.Field("timeIn", &TweenPPVWeight::timeIn);
    type.Field("timeOut", &TweenPPVWeight::timeOut);
    type.Field("easeIn", &TweenPPVWeight::easeIn);
    type.Field("easeOut", &TweenPPVWeight::easeOut);
    type.Field("delayIn", &TweenPPVWeight::delayIn);
    type.Field("delayOut", &TweenPPVWeight::delayOut);
    type.Field("startState", &TweenPPVWeight::startState);
    type.Field("activeWhenIn", &TweenPPVWeight::activeWhenIn);
    type.Field("destroyWhenOut", &TweenPPVWeight::destroyWhenOut);
    type.Field("disactiveWhenOut", &TweenPPVWeight::disactiveWhenOut);
    type.Field("relative", &TweenPPVWeight::relative);
    type.Field("multiplier", &TweenPPVWeight::multiplier);
    type.Field("ignoreTimeScale", &TweenPPVWeight::ignoreTimeScale);
    type.Field("onInComplete", &TweenPPVWeight::onInComplete);
    type.Field("onOutComplete", &TweenPPVWeight::onOutComplete);
    type.Field("externalTimeIn", &TweenPPVWeight::externalTimeIn);
    type.Field("externalTimeOut", &TweenPPVWeight::externalTimeOut);
    type.Field("state", &TweenPPVWeight::state);
    type.Method("In", &TweenPPVWeight::In);
    type.Method("Out", &TweenPPVWeight::Out);
    type.Method("ForceIn", &TweenPPVWeight::ForceIn);
    type.Method("ForceOut", &TweenPPVWeight::ForceOut);
    type.Method("SetState", &TweenPPVWeight::SetState);
    type.Method("ForceSetState", &TweenPPVWeight::ForceSetState);
}

}  // namespace game
