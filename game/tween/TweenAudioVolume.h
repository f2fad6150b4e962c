#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/EventList.h"
#include "engine/tween/Tween.h"
#include "game/tween/ExternalTimeDelegate.h"

namespace engine {
class AudioSource;
}

namespace game {

// Moves the volume of the audio source on its object between an in and an out value.
class TweenAudioVolume : public engine::Component {
public:
    using ExternalTimeDelegate = game::ExternalTimeDelegate;

    float valueIn = 2;
    float valueOut = 1;
    float timeIn = 0;
    float timeOut = 0;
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
    // The applied volume is the origin plus the tween value.
    bool relative = false;
    // When not relative, the applied volume is the origin times the tween value.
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
    // The volume when first needed (0 without an audio source).
    float OriginValue();
    float CurValue() const { return curValue; }

private:
    float originValue = 0;
    bool originValueSetted = false;
    engine::Ref<engine::AudioSource> audioSource;
    float curValue = 0;
    engine::Tween tween;
    // Set by any write of the state: a caller that chose a state before the first frame keeps it.
    bool ignoreStartState = false;
};

}  // namespace game
