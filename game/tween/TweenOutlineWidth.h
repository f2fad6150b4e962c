#pragma once

#include "engine/core/Ref.h"
#include "engine/reflect/EventList.h"
#include "game/tween/TweenMember.h"

namespace engine {
class OutlineEffect;
}

namespace game {

// Moves the width of the outline effect on its object between an in and an out value,
// switching the effect on for every request and off when the out tween ends (the vehicle's
// upgrade flash). Runs on game time (a paused game freezes the outline).
class TweenOutlineWidth : public TweenMember<TweenOutlineWidth> {
public:
    static void RegisterType();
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

    void OnInComplete();
    void OnOutComplete();

    // The outline width when first needed (0 without an outline effect).
    float OriginValue();

private:
    friend class TweenMember<TweenOutlineWidth>;
    void WriteTarget(float value);
    void OnRequest();
    bool Unscaled() const { return false; }

    engine::OutlineEffect* Outline();

    float originValue = 0;
    bool originValueSetted = false;
    engine::Ref<engine::OutlineEffect> outline;
};

}  // namespace game
