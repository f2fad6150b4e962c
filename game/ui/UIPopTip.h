#pragma once

#include <deque>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Mathf.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Record.h"
#include "game/ui/PopTipContent.h"
#include "game/ui/PopTipType.h"

namespace engine {
class RectTransform;
class Template;
}  // namespace engine

namespace game {

class UIPopTipItem;

// A stack of short tip labels. Requests wait in a queue and are released one at a time, at
// least addTime apart; each release brings a label in at step 0 and moves every label on
// screen one step further along the designers' path (opacity, scale and offset per step). A
// label leaves when pushed to the last step or when it stays too long at its step, and goes
// back to a pool for the next release.
class UIPopTip : public engine::Component {
public:
    static void RegisterType();

    struct Info {
        PopTipType type = PopTipType::None;
        PopTipContent value;
    };
    struct StepInfo {
        RUBBLE_RECORD_MARK;
        float alpha = 1;
        float scale = 1;
        engine::Vec2 offset{0, 0};
        // How long a label may stay at this step.
        float stayTime = 1;
    };

    float addTime = 0;
    // Not used: the stay time is per step.
    float stayTime = 0;
    // Of every move between steps, and of a label's leaving.
    float timeStep = 0;
    // At least two.
    std::vector<StepInfo> stepInfos;
    // A label carrying a UIPopTipItem, a TweenAlpha, a TweenScale and a TweenPosition.
    const engine::Template* popTipItemPrefab = nullptr;

    // Queues a request. A level start needs the number "level".
    void Add(PopTipType type, const PopTipContent& value);
    // Queues a plain text.
    void AddPureText(const std::string& text);
    // Queues a level start.
    void AddLevel(int level);
    // Every label one step on; the oldest retires when it reaches the last step.
    void MoveAll();
    // Removes the labels on screen and drops the pending requests; pooled labels stay.
    void Clear();

    // A label that timed out leaves the stack (UIPopTipItem calls it).
    void Retire(UIPopTipItem* item);

    void OnCreate() override;
    void OnFrame() override;

    const std::deque<engine::Ref<UIPopTipItem>>& ActiveItems() const { return activeItems; }
    const std::deque<engine::Ref<UIPopTipItem>>& IdleItems() const { return idleItems; }
    size_t PendingCount() const { return infos.size(); }

private:
    UIPopTipItem* TakeLabel();

    float addTimer = 0;
    engine::Ref<engine::RectTransform> rectTransform;
    std::deque<Info> infos;
    std::deque<engine::Ref<UIPopTipItem>> activeItems;
    std::deque<engine::Ref<UIPopTipItem>> idleItems;
};

}  // namespace game
