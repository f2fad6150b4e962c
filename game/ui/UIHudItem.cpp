/*
 * Shows a value and plays a list of keyframes as a routine, then destroys its object. SetPoint
 * writes the text, while In plays the sound and starts the routine. For each neighbouring pair of
 * keyframes the routine rewrites the start, end, time and easing of the tweens beside it, restarts
 * them and waits out the move.
 */
#include "game/ui/UIHudItem.h"

#include <string>

#include "engine/core/Destroy.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/Codec.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioData.h"
#include "game/tween/TweenAlpha.h"
#include "game/tween/TweenPosition.h"
#include "game/tween/TweenScale.h"

namespace game {

void UIHudItem::SetPoint(int value) {
    point = value;
    if (engine::Text* t = text.Get()) t->SetText("+ " + std::to_string(value));
}

void UIHudItem::In() {
    if (audio) audio->Play();
    StartRoutine(Keyframes());
}

engine::Routine UIHudItem::Keyframes() {
    // Kept as references: the routine outlives a frame, a sibling component might not.
    const engine::Ref<TweenAlpha> alphaRef(GetComponent<TweenAlpha>());
    const engine::Ref<TweenScale> scaleRef(GetComponent<TweenScale>());
    const engine::Ref<TweenPosition> positionRef(GetComponent<TweenPosition>());
    // N keyframes make N - 1 moves, so the last one's time and ease go unused: times 0.2, 0.5 and
    // 0.3 last 0.7 seconds. Comparing i + 1 matters because size() - 1 would wrap around on an
    // empty list. With fewer than two keyframes the object is removed without a move.
    for (size_t i = 0; i + 1 < stepInfos.size(); ++i) {
        const StepInfo from = stepInfos[i];
        const StepInfo to = stepInfos[i + 1];
        TweenAlpha* alpha = alphaRef.Get();
        TweenScale* scale = scaleRef.Get();
        TweenPosition* position = positionRef.Get();
        if (alpha) {
            alpha->valueOut = from.alpha;
            alpha->valueIn = to.alpha;
            alpha->timeIn = from.time;
            alpha->easeIn = from.ease;
            alpha->ForceIn();
        }
        if (position) {
            position->valueOut = engine::Vec3(from.offset, 0);
            position->valueIn = engine::Vec3(to.offset, 0);
            position->timeIn = from.time;
            position->easeIn = from.ease;
            // The previous move left this tween in, so it is put back out before In plays the next
            // one.
            position->ForceSetState(false);
            position->In();
        }
        if (scale) {
            scale->valueOut = engine::Vec3(from.scale);
            scale->valueIn = engine::Vec3(to.scale);
            scale->timeIn = from.time;
            scale->easeIn = from.ease;
            scale->ForceIn();
        }
        // This wait alone paces the keyframes, so a missing tween does not shorten the pop-up.
        co_await engine::WaitRealSeconds(from.time);
    }
    engine::Destroy(&Owner());
}

RUBBLE_RECORD(UIHudItem::StepInfo, "UIHudItem.StepInfo") {
    type.Field("alpha", &UIHudItem::StepInfo::alpha);
    type.Field("scale", &UIHudItem::StepInfo::scale);
    type.Field("offset", &UIHudItem::StepInfo::offset);
    type.Field("ease", &UIHudItem::StepInfo::ease);
    type.Field("time", &UIHudItem::StepInfo::time);
}

RUBBLE_TYPE(UIHudItem, "UIHudItem", engine::Component) {
    type.Field("text", &UIHudItem::text);
    type.Field("audio", &UIHudItem::audio);
    type.Field("stepInfos", &UIHudItem::stepInfos);
    type.Method("SetPoint", &UIHudItem::SetPoint);
    type.Method("In", &UIHudItem::In);
}

}  // namespace game
