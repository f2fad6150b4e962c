#include "game/tween/TweenAudioVolume.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Destroy.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/TypeRegistry.h"

namespace game {

void TweenAudioVolume::OnCreate() {
    audioSource = GetComponent<engine::AudioSource>();
}

float TweenAudioVolume::OriginValue() {
    if (!originValueSetted) {
        if (auto* t = audioSource.Get()) originValue = t->volume;
        originValueSetted = true;
    }
    return originValue;
}

void TweenAudioVolume::WriteTarget(float value) {
    auto* t = audioSource.Get();
    if (!t) return;
    if (relative)
        t->volume = OriginValue() + value;
    else if (multiplier)
        t->volume = OriginValue() * value;
    else
        t->volume = value;
}

void TweenAudioVolume::OnRequest() {
    if (activeWhenIn) owner().SetActive(true);
}

void TweenAudioVolume::OnInComplete() {
    state = true;
    onInComplete.Invoke();
}

void TweenAudioVolume::OnOutComplete() {
    state = false;
    onOutComplete.Invoke();
    if (destroyWhenOut) engine::Destroy(&owner());
    if (disactiveWhenOut) owner().SetActive(false);
}

RUBBLE_TYPE(TweenAudioVolume, "TweenAudioVolume", engine::Component) {
    type.Field("valueIn", &TweenAudioVolume::valueIn);
    type.Field("valueOut", &TweenAudioVolume::valueOut);
    type.Field("timeIn", &TweenAudioVolume::timeIn);
    type.Field("timeOut", &TweenAudioVolume::timeOut);
    type.Field("easeIn", &TweenAudioVolume::easeIn);
    type.Field("easeOut", &TweenAudioVolume::easeOut);
    type.Field("delayIn", &TweenAudioVolume::delayIn);
    type.Field("delayOut", &TweenAudioVolume::delayOut);
    type.Field("startState", &TweenAudioVolume::startState);
    type.Field("activeWhenIn", &TweenAudioVolume::activeWhenIn);
    type.Field("destroyWhenOut", &TweenAudioVolume::destroyWhenOut);
    type.Field("disactiveWhenOut", &TweenAudioVolume::disactiveWhenOut);
    type.Field("relative", &TweenAudioVolume::relative);
    type.Field("multiplier", &TweenAudioVolume::multiplier);
    type.Field("ignoreTimeScale", &TweenAudioVolume::ignoreTimeScale);
    type.Field("onInComplete", &TweenAudioVolume::onInComplete);
    type.Field("onOutComplete", &TweenAudioVolume::onOutComplete);
    type.Field("externalTimeIn", &TweenAudioVolume::externalTimeIn);
    type.Field("externalTimeOut", &TweenAudioVolume::externalTimeOut);
    type.Field("state", &TweenAudioVolume::state);
    type.Method("In", &TweenAudioVolume::In);
    type.Method("Out", &TweenAudioVolume::Out);
    type.Method("ForceIn", &TweenAudioVolume::ForceIn);
    type.Method("ForceOut", &TweenAudioVolume::ForceOut);
    type.Method<bool>("SetState", &TweenAudioVolume::SetState);
    type.Method<bool>("ForceSetState", &TweenAudioVolume::ForceSetState);
}

}  // namespace game
