#pragma once

#include "engine/core/Ref.h"
#include "engine/reflect/EventList.h"
#include "game/tween/TweenMember.h"

namespace engine {
class AudioSource;
}

namespace game {

// Moves the volume of the audio source on its object between an in and an out value.
class TweenAudioVolume : public TweenMember<TweenAudioVolume> {
public:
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
    void OnInComplete();
    void OnOutComplete();

    // The volume when first needed (0 without an audio source).
    float OriginValue();

private:
    friend class TweenMember<TweenAudioVolume>;
    void WriteTarget(float value);
    void OnRequest();
    bool Unscaled() const { return ignoreTimeScale; }

    float originValue = 0;
    bool originValueSetted = false;
    engine::Ref<engine::AudioSource> audioSource;
};

}  // namespace game
