#pragma once

#include "engine/core/Ref.h"
#include "engine/reflect/EventList.h"
#include "game/tween/TweenableMember.h"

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
class TweenAlpha : public TweenableMember<TweenAlpha, float> {
public:
    static void RegisterType();
    TweenAlpha() : TweenableMember(0.0f) {}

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
    void OnInComplete();
    void OnOutComplete();

    float OriginValue() const { return originValue; }

private:
    friend class TweenableMember<TweenAlpha, float>;
    // Applies an opacity.
    void WriteTarget(float value);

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
    float originValue = 0;
};

}  // namespace game
