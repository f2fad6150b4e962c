#pragma once

#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/reflect/EventList.h"
#include "engine/tween/Tween.h"
#include "game/tween/Tweenable.h"

namespace engine {
class HighlightEffect;
class Image;
class Text;
class WorldText;
}  // namespace engine

namespace game {

// Tints its object between an in and an out colour: the first of a UI text, a world-space
// text and a UI image on the object, else the outline colour of its highlight effect.
class TweenColor : public Tweenable {
public:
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

    void OnStart() override;

    bool State() const override { return state; }
    void SetState(bool value) override;
    void In() override;
    void Out() override;
    void ForceIn() override;
    void ForceOut() override;
    void Switch();
    void ForceSetState(bool s);
    // Apply the in or out colour at once, leaving the state alone (editor buttons).
    void SetValueIn();
    void SetValueOut();
    void SetValue(const engine::Color& value);
    void OnInComplete();
    void OnOutComplete();

    const engine::Color& CurValue() const { return curValue; }

private:
    engine::Ref<engine::Text> textUI;
    engine::Ref<engine::WorldText> text;
    engine::Ref<engine::Image> image;
    engine::Ref<engine::HighlightEffect> highLightEffect;
    engine::Tween tween;
    engine::Color curValue = engine::Color::Clear();
};

}  // namespace game
