/*
 * Supplies the parts of an outline width tween that its base, TweenMember, leaves open. The base
 * calls OnRequest before it changes the state, sends each new width through WriteTarget, and calls
 * one of the two completion hooks at the end. Without an outline effect the widths go nowhere, but
 * state and events still run.
 */
#include "game/tween/TweenOutlineWidth.h"

#include "engine/core/SceneObject.h"
#include "engine/reflect/Codec.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/OutlineEffect.h"
#include "game/tween/TweenDriver.h"

namespace game {

engine::OutlineEffect* TweenOutlineWidth::Outline() {
    return TweenDriver::Find(*this, outline);
}

// The first call fixes the answer: later width changes are not picked up, and if no effect was
// found then, 0 is kept for good.
float TweenOutlineWidth::OriginValue() {
    if (!originValueSetted) {
        if (auto* o = Outline()) originValue = o->width;
        originValueSetted = true;
    }
    return originValue;
}

void TweenOutlineWidth::WriteTarget(float value) {
    if (auto* o = Outline()) o->width = value;
}

// Asking for the state already held never gets here, because the base returns first.
void TweenOutlineWidth::OnRequest() {
    if (enableWhenIn)
        if (auto* o = Outline()) o->SetEnabled(true);
}

// State has to be true before Out, which returns at once otherwise. With the trigger set, State()
// therefore already reads false inside the listeners.
void TweenOutlineWidth::OnInComplete() {
    state = true;
    // The out tween is already on its way when the listeners hear that the in tween ended.
    if (triggerOutWhenInComplete) Out();
    onInComplete.Invoke();
}

// Listeners are called before this method switches off the effect or the object.
void TweenOutlineWidth::OnOutComplete() {
    state = false;
    onOutComplete.Invoke();
    if (disableWhenOut)
        if (auto* o = Outline()) o->SetEnabled(false);
    if (disactiveWhenOut) Owner().SetActive(false);
}

// The fields are this class's own, while In to ForceSetState are inherited from TweenMember.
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
    type.Method<bool>("SetState", &TweenOutlineWidth::SetState);
    type.Method<bool>("ForceSetState", &TweenOutlineWidth::ForceSetState);
}

}  // namespace game
