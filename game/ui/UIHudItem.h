#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Mathf.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Record.h"
#include "engine/tween/Ease.h"

namespace engine {
class Text;
}

namespace game {

class AudioData;

// One value pop-up: shows "+ " and the value and moves through the designers' keyframes
// (opacity, scale, offset from where it was placed), each move taking its keyframe's time of
// real time, then removes itself. Its own TweenAlpha, TweenScale and TweenPosition (relative,
// with ignoreStartState) play the moves.
class UIHudItem : public engine::Component {
public:
    static void RegisterType();

    struct StepInfo {
        RUBBLE_RECORD_MARK;
        float alpha = 1;
        float scale = 1;
        engine::Vec2 offset{0, 0};
        // Of the move from this keyframe to the next.
        engine::EaseKind ease = engine::EaseKind::OutCubic;
        float time = 0;
    };

    engine::Ref<engine::Text> text;
    AudioData* audio = nullptr;
    std::vector<StepInfo> stepInfos;

    int Point() const { return point; }
    void SetPoint(int value);
    // Plays the sound and starts the keyframes.
    void In();

private:
    engine::Routine Keyframes();

    int point = 0;
};

}  // namespace game
