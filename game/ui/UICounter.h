#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}

namespace game {

class AudioData;
class TweenScale;

// A number on the game screen (money, diamonds) that pulses when it changes: the first scale
// tween on the text's object grows it when the number goes up (with a sound), the second
// shrinks it when the number goes down.
class UICounter : public engine::Component {
public:
    static void RegisterType();

    engine::Ref<engine::Text> text;
    // Played when the number grows.
    AudioData* audioAdd = nullptr;

    int Count() const { return count; }
    // Shows the number with its thousands grouped; a change pulses first. An unchanged
    // number only rewrites the text.
    void SetCount(int n);

    void OnCreate() override;

private:
    void FindPulses();

    engine::Ref<TweenScale> tweenScale_up;
    engine::Ref<TweenScale> tweenScale_Down;
    int count = 0;
};

}  // namespace game
