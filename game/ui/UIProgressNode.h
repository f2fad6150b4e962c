#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/core/ProgressNode.h"

namespace game {

class AudioData;
class TweenColor;
class TweenScale;

// A node of the level progress bar: its fill lights when the progress reaches it, and a
// reward node (money, diamonds, the clear flag) shows a badge with the icon of its kind that
// plays its reached look and sounds.
class UIProgressNode : public engine::Component {
public:
    static void RegisterType();

    // In = reached.
    engine::Ref<TweenScale> fill;
    // The reward badge; shown for every type but Start.
    engine::Ref<TweenScale> areaReward;
    // In = reached colour; only the one of the type is shown.
    engine::Ref<TweenColor> iconMoney;
    engine::Ref<TweenColor> iconDiamond;
    engine::Ref<TweenColor> iconFinish;
    // Played when a reward node is reached; a reward node without one is a set-up error.
    AudioData* audioActivated = nullptr;
    AudioData* audioRewardMoney = nullptr;
    AudioData* audioRewardDiamond = nullptr;
    AudioData* audioRewardFinish = nullptr;
    // Where the node sits on the bar, 0 to 1.
    float percent = 0;

    ProgressNode::Type Type() const { return type; }
    // Shows the badge and the icon of the type.
    void SetType(ProgressNode::Type t);
    bool Activated() const { return activated; }
    // Reached: the fill, and for a reward node its icons, badge and sounds; the same value
    // does nothing, and going back only empties the fill.
    void SetActivated(bool a);

private:
    ProgressNode::Type type = ProgressNode::Type::Start;
    bool activated = false;
    bool missingSoundReported = false;
};

}  // namespace game
