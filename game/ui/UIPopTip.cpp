#include "game/ui/UIPopTip.h"

#include <algorithm>

#include "engine/content/Spawn.h"
#include "engine/core/Destroy.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/reflect/Codec.h"
#include "engine/ui/RectTransform.h"
#include "game/audio/AudioData.h"
#include "game/ui/UIPopTipItem.h"

namespace game {

void UIPopTip::OnCreate() {
    rectTransform = GetComponent<engine::RectTransform>();
}

void UIPopTip::Add(PopTipType type, const PopTipContent& value) {
    if (type == PopTipType::Level && !value.GetInt("level")) {
        engine::Log::Error("A level pop tip needs a whole number \"level\"");
        return;
    }
    infos.push_back({type, value});
}

void UIPopTip::AddPureText(const std::string& text) {
    Add(PopTipType::PureText, PopTipContent().Set("text", text));
}

void UIPopTip::AddLevel(int level) {
    Add(PopTipType::Level, PopTipContent().Set("level", level));
}

void UIPopTip::OnFrame() {
    if (infos.empty()) return;  // the timer only runs while something waits
    addTimer += engine::Time::DeltaTime();
    if (addTimer < addTime) return;
    if (stepInfos.size() < 2) {
        engine::Log::Error("A pop tip stack needs at least two steps");
        infos.clear();
        return;
    }
    addTimer = 0;
    const Info info = std::move(infos.front());
    infos.pop_front();
    UIPopTipItem* label = TakeLabel();
    if (!label) return;
    if (label->audioIn) label->audioIn->Play();
    label->SetValue(info.value);
    label->SetType(info.type);
    label->Reset();
    label->isActive = true;
    activeItems.emplace_back(label);
    MoveAll();
}

UIPopTipItem* UIPopTip::TakeLabel() {
    while (!idleItems.empty()) {
        engine::Ref<UIPopTipItem> ref = idleItems.front();
        idleItems.pop_front();
        if (UIPopTipItem* item = ref.Get(); item && !item->IsDestroying()) return item;
    }
    if (!popTipItemPrefab) return nullptr;
    engine::SceneObject* object = engine::Spawn(popTipItemPrefab, &GetTransform());
    if (!object) return nullptr;
    UIPopTipItem* item = object->GetComponent<UIPopTipItem>();
    if (!item) engine::Log::Error("Pop tip template has no UIPopTipItem");
    return item;
}

void UIPopTip::MoveAll() {
    for (const engine::Ref<UIPopTipItem>& ref : activeItems)
        if (UIPopTipItem* item = ref.Get()) item->Step();
    if (activeItems.empty()) return;
    UIPopTipItem* oldest = activeItems.front().Get();
    if (oldest && static_cast<size_t>(oldest->step) + 1 != stepInfos.size()) return;
    // At the last step (or gone): it plays its last move while already idle.
    activeItems.pop_front();
    if (oldest) {
        oldest->isActive = false;
        idleItems.emplace_back(oldest);
    }
}

void UIPopTip::Retire(UIPopTipItem* item) {
    // The label that timed out itself, not the oldest one: with stay times growing from step
    // to step a newer label can time out first, and the oldest would then be stepped past the
    // end of the path by a later release.
    const auto it = std::find(activeItems.begin(), activeItems.end(), engine::Ref<UIPopTipItem>(item));
    if (it == activeItems.end()) return;
    activeItems.erase(it);
    idleItems.emplace_back(item);
}

void UIPopTip::Clear() {
    for (const engine::Ref<UIPopTipItem>& ref : activeItems)
        if (UIPopTipItem* item = ref.Get()) engine::Destroy(&item->Owner());
    activeItems.clear();
    infos.clear();
    // A request added after this waits the full addTime, as a first one would.
    addTimer = 0;
}

RUBBLE_RECORD(UIPopTip::StepInfo, "UIPopTip.StepInfo") {
    type.Field("alpha", &UIPopTip::StepInfo::alpha);
    type.Field("scale", &UIPopTip::StepInfo::scale);
    type.Field("offset", &UIPopTip::StepInfo::offset);
    type.Field("stayTime", &UIPopTip::StepInfo::stayTime);
}

RUBBLE_TYPE(UIPopTip, "UIPopTip", engine::Component) {
    type.Field("addTime", &UIPopTip::addTime);
    type.Field("stayTime", &UIPopTip::stayTime);
    type.Field("timeStep", &UIPopTip::timeStep);
    type.Field("stepInfos", &UIPopTip::stepInfos);
    type.Field("popTipItemPrefab", &UIPopTip::popTipItemPrefab);
    type.Method("AddPureText", &UIPopTip::AddPureText);
    type.Method("AddLevel", &UIPopTip::AddLevel);
    type.Method("MoveAll", &UIPopTip::MoveAll);
    type.Method("Clear", &UIPopTip::Clear);
}

}  // namespace game
