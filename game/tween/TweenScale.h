#pragma once

#include "engine/core/Mathf.h"
#include "engine/core/Ref.h"
#include "engine/reflect/EventList.h"
#include "engine/tween/Tween.h"
#include "game/tween/Tweenable.h"

namespace engine {
class HorizontalLayoutGroup;
class RectTransform;
}  // namespace engine

namespace game {

// Scales its object between an in and an out local scale (pulses of counters, nodes, pop-ups).
// Unlike the fades, asking for the state it already has does nothing, it tweens even on an
// inactive object, it applies its start state on creation, and it leaves `state` alone when
// a tween completes.
class TweenScale : public Tweenable {
public:
    static void RegisterType();
    engine::Vec3 valueIn{1, 1, 0};
    engine::Vec3 valueOut{0, 0, 0};
    float timeIn = 0;
    float timeOut = 0;
    engine::EaseKind easeIn = engine::EaseKind::OutCubic;
    engine::EaseKind easeOut = engine::EaseKind::OutCubic;
    float delayIn = 0;
    float delayOut = 0;
    // true: start in.
    bool startState = false;
    // Only the selected axes are written.
    bool x = true;
    bool y = true;
    bool z = true;
    // The applied scale is the origin scale plus the tween value.
    bool relative = false;
    bool activeWhenIn = false;
    bool disactiveWhenOut = false;
    bool destroyWhenOut = false;
    bool ignoreTimeScale = true;
    bool triggerOutWhenInComplete = false;
    engine::EventList onInComplete;
    engine::EventList onOutComplete;
    bool state = false;

    void OnCreate() override;

    bool State() const override { return state; }
    void SetState(bool value) override;
    void In() override;
    void Out() override;
    void ForceIn() override;
    void ForceOut() override;
    void ForceSetState(bool s);
    void SetValue(const engine::Vec3& value);
    void OnInComplete();
    void OnOutComplete();

    // The local scale when first needed.
    engine::Vec3 OriginScale();
    const engine::Vec3& CurValue() const { return curValue; }

private:
    engine::Vec3 originScale{0, 0, 0};
    bool originScaleSetted = false;
    engine::Vec3 curValue{0, 0, 0};
    engine::Tween tween;
    engine::Ref<engine::RectTransform> rectTransform;
    // The row this object sits in, rebuilt at once when the scale changes so its neighbours
    // make room in the same frame.
    engine::Ref<engine::HorizontalLayoutGroup> layoutGroup;
};

}  // namespace game
