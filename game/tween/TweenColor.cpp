/*
 * Applies tweened colours to one component of the object and runs the steps that follow a finished
 * tween. WriteTarget tries four kinds of component in a fixed order and writes the first it finds,
 * so a text on the same object keeps an image from being tinted. The completion handlers settle
 * `state`, fire the events and may go on to the way out or retire the object.
 */
#include "game/tween/TweenColor.h"

#include "engine/core/Destroy.h"
#include "engine/reflect/Codec.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/HighlightEffect.h"
#include "engine/render/WorldText.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/tween/TweenDriver.h"

namespace game {

// The whole colour is replaced, alpha included, so an in and an out colour with different alphas
// also fade the target. With none of the four components present, nothing is written.
void TweenColor::WriteTarget(const engine::Color& value) {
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

// The event fires before Out, so a listener that clears triggerOutWhenInComplete can still keep
// the tween in.
void TweenColor::OnInComplete() {
    state = true;
    onInComplete.Invoke();
    if (triggerOutWhenInComplete) Out();
}

// Listeners are called after the object has been marked for destruction or deactivated, so they
// should not count on it being active.
void TweenColor::OnOutComplete() {
    state = false;
    if (destroyWhenOut) engine::Destroy(&Owner());
    if (disactiveWhenOut) Owner().SetActive(false);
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
    type.Method<bool>("ForceSetState", &TweenColor::ForceSetState);
    // These two let a colour be applied by method name, without going through a change of state.
    type.Method("SetValueIn", &TweenColor::SetValueIn);
    type.Method("SetValueOut", &TweenColor::SetValueOut);
}

}  // namespace game
