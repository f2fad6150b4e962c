#pragma once

#include "engine/core/Component.h"
#include "engine/core/Mathf.h"
#include "engine/core/Ref.h"
#include "engine/reflect/EventList.h"
#include "engine/tween/Tween.h"

namespace engine {
class RectTransform;
}

namespace game {

// Slides its object between an in and an out position: the anchored position of a UI
// rectangle (x and y; z is ignored), else the local position.
class TweenPosition : public engine::Component {
public:
    static void RegisterType();
    engine::Vec3 valueIn{0, 0, 0};
    engine::Vec3 valueOut{0, 0, 0};
    float timeIn = 0;
    float timeOut = 0;
    engine::EaseKind easeIn = engine::EaseKind::OutCubic;
    engine::EaseKind easeOut = engine::EaseKind::OutCubic;
    float delayIn = 0;
    float delayOut = 0;
    // true: start in.
    bool startState = false;
    // Activate the object on any request, in or out (so a hidden widget can slide away).
    bool activeWhenIn = false;
    bool disactiveWhenOut = false;
    bool destroyWhenOut = false;
    bool x = true;
    bool y = true;
    bool z = true;
    // The applied position is the origin position plus the tween value.
    bool relative = false;
    bool ignoreTimeScale = true;
    // Set by designers whose callers place the widget themselves: no start state is applied.
    bool ignoreStartState = false;
    bool triggerOutWhenInComplete = false;
    engine::EventList onInComplete;
    engine::EventList onOutComplete;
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

    float TimeIn() const { return timeIn; }
    void SetTimeIn(float t) { timeIn = t; }
    float TimeOut() const { return timeOut; }
    void SetTimeOut(float t) { timeOut = t; }
    // The anchored (z 0) or local position when first needed.
    engine::Vec3 OriginPos();
    const engine::Vec3& CurValue() const { return curValue; }

private:
    engine::RectTransform* Rect();

    engine::Vec3 originPos{0, 0, 0};
    bool originPosSetted = false;
    engine::Ref<engine::RectTransform> rectTransform;
    engine::Vec3 curValue{0, 0, 0};
    engine::Tween tween;
};

}  // namespace game
