#include "game/tween/TweenPPVWeight.h"

#include "engine/core/Destroy.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/PostProcessVolume.h"

namespace game {

void TweenPPVWeight::OnCreate() {
    postProcessVolume = GetComponent<engine::PostProcessVolume>();
}

float TweenPPVWeight::OriginValue() {
    if (!originValueSetted) {
        if (auto* t = postProcessVolume.Get()) originValue = t->weight;
        originValueSetted = true;
    }
    return originValue;
}

void TweenPPVWeight::WriteTarget(float value) {
    auto* t = postProcessVolume.Get();
    if (!t) return;
    if (relative)
        t->weight = OriginValue() + value;
    else if (multiplier)
        t->weight = OriginValue() * value;
    else
        t->weight = value;
}

void TweenPPVWeight::OnRequest() {
    if (activeWhenIn) owner().SetActive(true);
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
    type.Method<bool>("SetState", &TweenPPVWeight::SetState);
    type.Method<bool>("ForceSetState", &TweenPPVWeight::ForceSetState);
}

}  // namespace game
