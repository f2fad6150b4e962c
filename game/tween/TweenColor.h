#pragma once

#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/reflect/EventList.h"
#include "game/tween/TweenableMember.h"

namespace engine {
class HighlightEffect;
class Image;
class Text;
class WorldText;
}  // namespace engine

namespace game {

// Tints its object between an in and an out colour: the first of a UI text, a world-space
// text and a UI image on the object, else the outline colour of its highlight effect.
class TweenColor : public TweenableMember<TweenColor, engine::Color> {
public:
    static void RegisterType();
    TweenColor() : TweenableMember(engine::Color::Clear()) {}

    engine::Color valueIn = engine::Color::White();
    engine::Color valueOut{0.5f, 0.5f, 0.5f, 1.0f};
    float timeIn = 1;
    float timeOut = 1;
    engine::EaseKind easeIn = engine::EaseKind::OutCubic;
    engine::EaseKind easeOut = engine::EaseKind::OutCubic;
    float delayIn = 0;
    float delayOut = 0;
    StartStateType startState = StartStateType::None;
    bool activeWhenIn = false;
    bool triggerOutWhenInComplete = false;
    bool destroyWhenOut = false;
    bool disactiveWhenOut = false;
    bool ignoreTimeScale = true;
    engine::EventList onInComplete;
    engine::EventList onOutComplete;
    bool state = false;

    // Apply the in or out colour at once, leaving the state alone (editor buttons).
    void SetValueIn();
    void SetValueOut();
    void OnInComplete();
    void OnOutComplete();

private:
    friend class TweenableMember<TweenColor, engine::Color>;
    void WriteTarget(const engine::Color& value);

    engine::Ref<engine::Text> textUI;
    engine::Ref<engine::WorldText> text;
    engine::Ref<engine::Image> image;
    engine::Ref<engine::HighlightEffect> highLightEffect;
};

}  // namespace game
