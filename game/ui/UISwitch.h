#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

class TweenColor;
class TweenPosition;

// The look of an on/off switch: the knob slides to its on (in) or off (out) end, and the
// label of the side that is on lights up. The scene binds SetState, usually to a switch
// button's On and Off lists.
class UISwitch : public engine::Component {
public:
    static void RegisterType();

    engine::Ref<TweenPosition> indicator;
    engine::Ref<TweenColor> textOn;
    engine::Ref<TweenColor> textOff;

    bool State() const { return state; }
    void SetState(bool value);

private:
    bool state = false;
};

}  // namespace game
