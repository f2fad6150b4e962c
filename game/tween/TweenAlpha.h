#pragma once

#include "engine/core/Ref.h"
#include "engine/reflect/EventList.h"
#include "engine/tween/Tween.h"
#include "game/tween/Tweenable.h"

namespace engine {
class CanvasGroup;
class Image;
class SpriteRenderer;
class Text;
class WorldText;
}  // namespace engine

namespace game {

// Fades its object between an in and an out opacity. The target is the first of these on the
// object: a canvas group, a UI image, a sprite renderer, a UI text, a world-space text.
class TweenAlpha : public Tweenable {
public:
    float valueIn = 1;
    float valueOut = 0;
    float timeIn = 1;
    float timeOut = 1;
    engine::EaseKind easeIn = engine::EaseKind::OutCubic;
    engine::EaseKind easeOut = engine::EaseKind::OutCubic;
    float delayIn = 0;
    float delayOut = 0;
    // The applied opacity is the tween value times the opacity the target had on creation.
    bool multiplier = false;
    StartStateType startState = StartStateType::None;
    bool activeWhenIn = false;
    bool disactiveWhenOut = false;
    bool triggerOutWhenInComplete = false;
    bool destroyWhenOut = false;
    bool ignoreTimeScale = true;
    engine::EventList onInComplete;
    engine::EventList onOutComplete;
    // The logical state (true = in); it changes when a tween is requested, not when it ends.
    bool state = false;

    void OnCreate() override;
    void OnStart() override;

    bool State() const override { return state; }
    void SetState(bool value) override;
    void In() override;
    void Out() override;
    void ForceIn() override;
    void ForceOut() override;
    void Switch();
    // Jumps to the end value of `s` with no tween and no callbacks.
    void ForceSetState(bool s);
    // Records and applies an opacity.
    void SetValue(float value);
    void OnInComplete();
    void OnOutComplete();

    float OriginValue() const { return originValue; }
    // The last value given to SetValue: where the next tween starts from.
    float CurValue() const { return curValue; }

private:
    engine::CanvasGroup* CanvasGroupTarget();
    engine::Image* ImageTarget();
    engine::SpriteRenderer* SpriteRendererTarget();
    engine::Text* TextTarget();
    engine::WorldText* TextMeshTarget();

    engine::Ref<engine::CanvasGroup> canvasGroup;
    engine::Ref<engine::Image> image;
    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    engine::Ref<engine::Text> text;
    engine::Ref<engine::WorldText> textMesh;
    engine::Tween tween;
    float originValue = 0;
    float curValue = 0;
};

}  // namespace game
