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

// Grows a UI rectangle between an in and an out size (its size delta).
class TweenSize : public engine::Component {
public:
    engine::Vec2 valueIn{100, 100};
    engine::Vec2 valueOut{50, 50};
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
    bool disactiveWhenOut = false;
    bool destroyWhenOut = false;
    bool x = true;
    bool y = true;
    // The applied size is the origin size plus the tween value.
    bool relative = false;
    bool ignoreTimeScale = true;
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
    void SetValue(const engine::Vec2& value);
    void OnInComplete();
    void OnOutComplete();

    float TimeIn() const { return timeIn; }
    void SetTimeIn(float t) { timeIn = t; }
    float TimeOut() const { return timeOut; }
    void SetTimeOut(float t) { timeOut = t; }
    // The size delta when first needed (z 0).
    engine::Vec3 OriginValue();
    const engine::Vec2& CurValue() const { return curValue; }

private:
    engine::RectTransform* Rect();

    engine::Vec3 originValue{0, 0, 0};
    bool originValueSet = false;
    engine::Ref<engine::RectTransform> rectTransform;
    engine::Vec2 curValue{0, 0};
    engine::Tween tween;
    // Set by any write of the state: a caller that chose a state before the first frame keeps it.
    bool ignoreStartState = false;
};

}  // namespace game
