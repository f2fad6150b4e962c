#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/ui/PopTipContent.h"
#include "game/ui/PopTipType.h"

namespace engine {
class Text;
}

namespace game {

class AudioData;
class TweenAlpha;
class TweenPosition;
class TweenScale;
class UIPopTip;

// One label of a pop tip stack. It sits at a step of its stack's path (or moves to it), counts
// how long it has been there while on screen, and fades out when it stays too long. A
// specialised label may show its content its own way by overriding Value and Type.
class UIPopTipItem : public engine::Component {
public:
    static void RegisterType();

    engine::Ref<engine::Text> text;
    // Played each time the label is released.
    AudioData* audioIn = nullptr;
    // The step the label is at or moving to.
    int step = 0;
    // On screen and counting its stay.
    bool isActive = false;

    virtual const PopTipContent& Value() const { return value; }
    virtual void SetValue(const PopTipContent& v);
    virtual PopTipType Type() const { return type; }
    virtual void SetType(PopTipType t);

    // Shows the content as the type says: "LEVEL n STARTS", the plain text, or (None) leaves
    // the text as it is.
    void UpdateContent();
    // To step 0 at once: its opacity and offset, and no size.
    void Reset();
    // Moves from its step to the next over the stack's timeStep.
    void Step();
    // Fades out from its step and shrinks to half.
    void Out();

    void OnCreate() override;
    void OnFrame() override;

    UIPopTip* PopTip() const { return popTip.Get(); }

protected:
    PopTipContent value;

private:
    engine::Ref<UIPopTip> popTip;
    engine::Ref<TweenAlpha> tweenAlpha;
    engine::Ref<TweenScale> tweenScale;
    engine::Ref<TweenPosition> tweenPosition;
    float stayTimer = 0;
    PopTipType type = PopTipType::None;
};

}  // namespace game
