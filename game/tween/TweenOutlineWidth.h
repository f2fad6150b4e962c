#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/EventList.h"
#include "engine/tween/Tween.h"
#include "game/tween/ExternalTimeDelegate.h"

namespace engine {
class OutlineEffect;
}

namespace game {

// Moves the width of the outline effect on its object between an in and an out value,
// switching the effect on for every request and off when the out tween ends. Runs on game
// time (a paused game freezes the outline).
class TweenOutlineWidth : public engine::Component {
public:
    using ExternalTimeDelegate = game::ExternalTimeDelegate;

    float valueIn = 1;
    float valueOut = 0;
    float timeIn = 0;
    float timeOut = 0;
    engine::EaseKind easeIn = engine::EaseKind::OutCubic;
    engine::EaseKind easeOut = engine::EaseKind::OutCubic;
    float delayIn = 0;
    float delayOut = 0;
    // true: start in.
    bool startState = false;
    // Enable the outline effect on any request, in or out.
    bool enableWhenIn = true;
    // Disable the outline effect when the out tween completes.
    bool disableWhenOut = true;
    bool disactiveWhenOut = false;
    bool triggerOutWhenInComplete = false;
    engine::EventList onInComplete;
    engine::EventList onOutComplete;
    ExternalTimeDelegate externalTimeIn;
    ExternalTimeDelegate externalTimeOut;
    bool state = false;

    void OnStart() override;

    bool State() const { return state; }
    void SetState(bool value);
    void In();
    void Out();
    void ForceIn();
    void ForceOut();
    void ForceSetState(bool s);
    void SetValue(float value);
    void OnInComplete();
    void OnOutComplete();

    float TimeIn() const { return timeIn; }
    void SetTimeIn(float t) { timeIn = t; }
    float TimeOut() const { return timeOut; }
    void SetTimeOut(float t) { timeOut = t; }
    // The outline width when first needed (0 without an outline effect).
    float OriginValue();
    float CurValue() const { return curValue; }

private:
    engine::OutlineEffect* Outline();

    float originValue = 0;
    bool originValueSetted = false;
    engine::Ref<engine::OutlineEffect> outline;
    float curValue = 0;
    engine::Tween tween;
    // Set by any write of the state: a caller that chose a state before the first frame keeps it.
    bool ignoreStartState = false;
};

}  // namespace game
