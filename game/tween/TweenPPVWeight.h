#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/EventList.h"
#include "engine/tween/Tween.h"
#include "game/tween/ExternalTimeDelegate.h"

namespace engine {
class PostProcessVolume;
}

namespace game {

// Blends the post-processing volume on its object in and out through its weight.
class TweenPPVWeight : public engine::Component {
public:
    using ExternalTimeDelegate = game::ExternalTimeDelegate;

    float valueIn = 1;
    float valueOut = 0;
    float timeIn = 1;
    float timeOut = 1;
    engine::EaseKind easeIn = engine::EaseKind::OutCubic;
    engine::EaseKind easeOut = engine::EaseKind::OutCubic;
    float delayIn = 0;
    float delayOut = 0;
    // true: start in.
    bool startState = false;
    // Activate the object on any request, in or out.
    bool activeWhenIn = false;
    bool destroyWhenOut = false;
    bool disactiveWhenOut = false;
    // The applied weight is the origin plus the tween value.
    bool relative = false;
    // When not relative, the applied weight is the origin times the tween value.
    bool multiplier = false;
    bool ignoreTimeScale = true;
    engine::EventList onInComplete;
    engine::EventList onOutComplete;
    // When set, the duration of that direction, asked when the tween is requested.
    ExternalTimeDelegate externalTimeIn;
    ExternalTimeDelegate externalTimeOut;
    bool state = false;

    void OnCreate() override;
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
    // The weight when first needed (0 without a volume).
    float OriginValue();
    float CurValue() const { return curValue; }

private:
    float originValue = 0;
    bool originValueSetted = false;
    engine::Ref<engine::PostProcessVolume> postProcessVolume;
    float curValue = 0;
    engine::Tween tween;
    // Set by any write of the state: a caller that chose a state before the first frame keeps it.
    bool ignoreStartState = false;
};

}  // namespace game
