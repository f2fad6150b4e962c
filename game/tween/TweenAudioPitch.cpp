#include "game/tween/TweenAudioPitch.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Destroy.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/TypeRegistry.h"

namespace game {

void TweenAudioPitch::OnCreate() {
    audioSource = GetComponent<engine::AudioSource>();
}

float TweenAudioPitch::OriginValue() {
    if (!originValueSetted) {
        if (auto* t = audioSource.Get()) originValue = t->pitch;
        originValueSetted = true;
    }
    return originValue;
}

void TweenAudioPitch::WriteTarget(float value) {
    auto* t = audioSource.Get();
    if (!t) return;
    if (relative)
        t->pitch = OriginValue() + value;
    else if (multiplier)
        t->pitch = OriginValue() * value;
    else
        t->pitch = value;
}

void TweenAudioPitch::OnRequest() {
    if (activeWhenIn) owner().SetActive(true);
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
    type.Method<bool>("SetState", &TweenAudioPitch::SetState);
    type.Method<bool>("ForceSetState", &TweenAudioPitch::ForceSetState);
}

}  // namespace game
