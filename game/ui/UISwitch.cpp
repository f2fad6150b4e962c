/*
 * Passes one on/off value to a knob tween and two label tweens.
 */
#include "game/ui/UISwitch.h"

#include "engine/reflect/Codec.h"
#include "game/tween/TweenColor.h"
#include "game/tween/TweenPosition.h"

namespace game {

void UISwitch::SetState(bool value) {
    state = value;
    if (TweenPosition* knob = indicator.Get()) knob->SetState(value);
    if (TweenColor* on = textOn.Get()) on->SetState(state);
    // Gets the opposite value, so exactly one label is told to light up. Calls with an unchanged
    // value are passed on as well.
    if (TweenColor* off = textOff.Get()) off->SetState(!state);
}

RUBBLE_TYPE(UISwitch, "UISwitch", engine::Component) {
    type.Field("indicator", &UISwitch::indicator);
    type.Field("textOn", &UISwitch::textOn);
    type.Field("textOff", &UISwitch::textOff);
    type.Method("SetState", &UISwitch::SetState);
}

}  // namespace game
