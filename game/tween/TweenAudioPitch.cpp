#include "game/tween/TweenAudioPitch.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Destroy.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/tween/TweenDriver.h"

namespace game {

void TweenAudioPitch::OnCreate() {
    audioSource = GetComponent<engine::AudioSource>();
}

void TweenAudioPitch::OnStart() {
    if (ignoreStartState) return;
    state = startState;
    SetValue(state ? valueIn : valueOut);
}

float TweenAudioPitch::OriginValue() {
    if (!originValueSetted) {
        if (auto* t = audioSource.Get()) originValue = t->pitch;
        originValueSetted = true;
    }
    return originValue;
}

void TweenAudioPitch::SetValue(float value) {
    curValue = value;
    auto* t = audioSource.Get();
    if (!t) return;
    if (relative)
        t->pitch = OriginValue() + value;
    else if (multiplier)
        t->pitch = OriginValue() * value;
    else
        t->pitch = value;
}

void TweenAudioPitch::SetState(bool value) {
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
        *this, state ? valueIn : valueOut, s, [](TweenAudioPitch& c) { return c.curValue; },
        [](TweenAudioPitch& c, const float& v) { c.SetValue(v); },
        [in = state](TweenAudioPitch& c) { in ? c.OnInComplete() : c.OnOutComplete(); });
}

void TweenAudioPitch::In() {
    if (state) return;
    SetValue(valueOut);
    SetState(true);
}

void TweenAudioPitch::Out() {
    if (!state) return;
    SetValue(valueIn);
    SetState(false);
}

void TweenAudioPitch::ForceIn() {
    ForceSetState(false);
    In();
}

void TweenAudioPitch::ForceOut() {
    ForceSetState(true);
    Out();
}

void TweenAudioPitch::ForceSetState(bool s) {
    // A tween still running would overwrite the jump and, on completing, flip the state back.
    tween.Kill();
    state = s;
    SetValue(s ? valueIn : valueOut);
}

void TweenAudioPitch::OnInComplete() {
    state = true;
    onInComplete.Invoke();
}

void TweenAudioPitch::OnOutComplete() {
    state = false;
    onOutComplete.Invoke();
    if (destroyWhenOut) engine::Destroy(&owner());
    if (disactiveWhenOut) owner().SetActive(false);
}

RUBBLE_TYPE(TweenAudioPitch, "TweenAudioPitch", engine::Component) {
    type.Field("valueIn", &TweenAudioPitch::valueIn);
    type.Field("valueOut", &TweenAudioPitch::valueOut);
    type.Field("timeIn", &TweenAudioPitch::timeIn);
    type.Field("timeOut", &TweenAudioPitch::timeOut);
    type.Field("easeIn", &TweenAudioPitch::easeIn);
    type.Field("easeOut", &TweenAudioPitch::easeOut);
    type.Field("delayIn", &TweenAudioPitch::delayIn);
    type.Field("delayOut", &TweenAudioPitch::delayOut);
    type.Field("startState", &TweenAudioPitch::startState);
    type.Field("activeWhenIn", &TweenAudioPitch::activeWhenIn);
    type.Field("destroyWhenOut", &TweenAudioPitch::destroyWhenOut);
    type.Field("disactiveWhenOut", &TweenAudioPitch::disactiveWhenOut);
    type.Field("relative", &TweenAudioPitch::relative);
    type.Field("multiplier", &TweenAudioPitch::multiplier);
    type.Field("ignoreTimeScale", &TweenAudioPitch::ignoreTimeScale);
    type.Field("onInComplete", &TweenAudioPitch::onInComplete);
    type.Field("onOutComplete", &TweenAudioPitch::onOutComplete);
    type.Field("externalTimeIn", &TweenAudioPitch::externalTimeIn);
    type.Field("externalTimeOut", &TweenAudioPitch::externalTimeOut);
    type.Field("state", &TweenAudioPitch::state);
    type.Method("In", &TweenAudioPitch::In);
    type.Method("Out", &TweenAudioPitch::Out);
    type.Method("ForceIn", &TweenAudioPitch::ForceIn);
    type.Method("ForceOut", &TweenAudioPitch::ForceOut);
    type.Method("SetState", &TweenAudioPitch::SetState);
    type.Method("ForceSetState", &TweenAudioPitch::ForceSetState);
}

}  // namespace game
