#pragma once

#include "engine/core/Ref.h"
#include "engine/reflect/EventList.h"
#include "game/tween/TweenMember.h"

namespace engine {
class PostProcessVolume;
}

namespace game {

// Blends the post-processing volume on its object in and out through its weight.
class TweenPPVWeight : public TweenMember<TweenPPVWeight> {
public:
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
    void OnInComplete();
    void OnOutComplete();

    // The weight when first needed (0 without a volume).
    float OriginValue();

private:
    friend class TweenMember<TweenPPVWeight>;
    void WriteTarget(float value);
    void OnRequest();
    bool Unscaled() const { return ignoreTimeScale; }

    float originValue = 0;
    bool originValueSetted = false;
    engine::Ref<engine::PostProcessVolume> postProcessVolume;
};

}  // namespace game
