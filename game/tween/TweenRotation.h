#pragma once

#include "engine/core/Component.h"
#include "engine/core/Mathf.h"
#include "engine/core/Ref.h"
#include "engine/reflect/EventList.h"
#include "engine/tween/Tween.h"
#include "game/tween/ExternalTimeDelegate.h"

namespace game {

// Turns its object between an in and an out local rotation, given as Euler angles in degrees.
// It always applies its start state before its first frame, never activates its object, and
// leaves `state` alone when a tween completes.
class TweenRotation : public engine::Component {
public:
    static void RegisterType();
    using ExternalTimeDelegate = game::ExternalTimeDelegate;

    engine::Vec3 valueIn{0, 0, 0};
    engine::Vec3 valueOut{0, 0, 0};
    float timeIn = 0;
    float timeOut = 0;
    engine::EaseKind easeIn = engine::EaseKind::OutCubic;
    engine::EaseKind easeOut = engine::EaseKind::OutCubic;
    float delayIn = 0;
    float delayOut = 0;
    // true: start in.
    bool startState = true;
    bool x = true;
    bool y = true;
    bool z = true;
    // The applied angles are the origin angles plus the tween value.
    bool relative = false;
    bool ignoreTimeScale = true;
    engine::EventList onInComplete;
    engine::EventList onOutComplete;
    // When set, the duration of that direction, asked when the tween is requested.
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
    void SetValue(const engine::Vec3& value);
    void OnInComplete();
    void OnOutComplete();

    // The local Euler angles when first needed.
    engine::Vec3 OriginRot();
    const engine::Vec3& CurValue() const { return curValue; }

private:
    engine::Vec3 originRot{0, 0, 0};
    bool originRotSetted = false;
    engine::Vec3 curValue{0, 0, 0};
    engine::Tween tween;
};

}  // namespace game
