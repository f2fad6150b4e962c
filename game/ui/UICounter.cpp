/*
 * Compares each new number with the stored one to choose which pulse to play, then stores and
 * writes it. The two pulses are told apart only by their order on the label's object; they are
 * looked up on creation and again from SetCount while neither is known.
 */
#include "game/ui/UICounter.h"

#include "engine/core/SceneObject.h"
#include "engine/reflect/Codec.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioData.h"
#include "game/tween/TweenScale.h"
#include "game/util/TextUtils.h"

namespace game {

void UICounter::OnCreate() {
    FindPulses();
}

void UICounter::FindPulses() {
    const engine::Text* label = text.Get();
    if (!label) return;
    const std::vector<TweenScale*> pulses = label->Owner().GetComponents<TweenScale>();
    // With a single tween only growth pulses; a drop then just changes the text.
    if (pulses.size() > 0) tweenScale_up = pulses[0];
    if (pulses.size() > 1) tweenScale_Down = pulses[1];
}

void UICounter::SetCount(int n) {
    // A text set after creation (a counter made in code) still finds its pulses.
    if (!tweenScale_up && !tweenScale_Down) FindPulses();
    // The count starts at 0, so a first SetCount(500) is growth: it pulses and sounds.
    if (n > count) {
        if (TweenScale* up = tweenScale_up.Get()) up->ForceIn();
        if (audioAdd) audioAdd->Play();
    } else if (n < count) {
        if (TweenScale* down = tweenScale_Down.Get()) down->ForceIn();
    }
    count = n;
    if (engine::Text* label = text.Get()) label->SetText(TextUtils::Comma(n));
}

RUBBLE_TYPE(UICounter, "UICounter", engine::Component) {
    type.Field("text", &UICounter::text);
    type.Field("audioAdd", &UICounter::audioAdd);
    type.Method("SetCount", &UICounter::SetCount);
}

}  // namespace game
