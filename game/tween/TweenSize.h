#pragma once

#include "engine/core/Mathf.h"
#include "engine/core/Ref.h"
#include "engine/reflect/EventList.h"
#include "game/tween/TweenMember.h"

namespace engine {
class RectTransform;
}

namespace game {

// Grows a UI rectangle between an in and an out size (its size delta).
class TweenSize : public TweenMember<TweenSize, engine::Vec2> {
public:
    static void RegisterType();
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

    void OnInComplete();
    void OnOutComplete();

    // The size delta when first needed (z 0).
    engine::Vec3 OriginValue();

private:
    friend class TweenMember<TweenSize, engine::Vec2>;
    void WriteTarget(const engine::Vec2& value);
    void OnRequest();
    bool Unscaled() const { return ignoreTimeScale; }

    engine::RectTransform* Rect();

    engine::Vec3 originValue{0, 0, 0};
    bool originValueSet = false;
    engine::Ref<engine::RectTransform> rectTransform;
};

}  // namespace game
