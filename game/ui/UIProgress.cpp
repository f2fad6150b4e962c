/*
 * Feeds a level progress bar from GameManager, which is looked up anew in OnStart and in every
 * OnFrame. OnCreate zeroes the sliders and measures the strip, OnStart turns the level's progress
 * nodes into widgets placed by that width, and OnFrame then copies the two progress values to the
 * sliders and tells each node whether it has been reached. Node widgets are kept in `nodes`, and
 * the start and end nodes are separate refs handled on their own.
 */
#include "game/ui/UIProgress.h"

#include "engine/content/Spawn.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/Codec.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "game/core/GameManager.h"
#include "game/ui/UIProgressNode.h"

namespace game {

namespace {
void SetSlider(const engine::Ref<engine::Slider>& slider, float value) {
    if (engine::Slider* s = slider.Get()) s->SetValue(value);
}
}  // namespace

void UIProgress::OnCreate() {
    SetSlider(sliderMain, 0);
    SetSlider(sliderInc, 0);
    // Measured once: OnStart places the nodes by this width, so a later resize of the strip does
    // not move them. It stays 0 without a strip.
    if (const engine::RectTransform* strip = areaNode.Get()) areaNodeWidth = strip->Width();
}

void UIProgress::OnStart() {
    nodes.clear();
    GameManager* game = GameManager::instance.Get();
    engine::RectTransform* strip = areaNode.Get();
    if (game) {
        for (const ProgressNode& node : game->progressNodes) {
            // Tested before the template and strip are, since the end node needs neither. A node
            // at 0.97 lands here; if several do, the last in the list sets the type.
            if (node.percent >= END) {
                if (UIProgressNode* end = nodeEnd.Get()) end->SetType(node.type);
                continue;
            }
            if (!uiProgressNodePrefab || !strip) continue;
            engine::SceneObject* made = engine::Spawn(uiProgressNodePrefab, &strip->GetTransform());
            UIProgressNode* widget = made ? made->GetComponent<UIProgressNode>() : nullptr;
            if (!widget) {
                engine::Log::Error("UIProgress: the node template has no UIProgressNode");
                continue;
            }
            made->transform.SetLocalScale(engine::Vec3(1));
            widget->percent = node.percent;
            widget->SetType(node.type);
            // On a strip 400 wide, a node at 0.25 sits at x = 100.
            if (auto* rect = made->GetComponent<engine::RectTransform>())
                rect->SetAnchoredPosition(engine::Vec2(node.percent * areaNodeWidth, 0));
            nodes.emplace_back(widget);
        }
    }
    // OnFrame never touches the start node, so it is lit here, even without a GameManager.
    if (UIProgressNode* start = nodeStart.Get()) start->SetActivated(true);
}

void UIProgress::OnFrame() {
    GameManager* game = GameManager::instance.Get();
    if (!game) return;
    curPercent = game->Progress();
    SetSlider(sliderMain, curPercent);
    curTargetPercent = game->RawProgress();
    // A sampled 0.5 is drawn at 0.507. At EMPTY or below the lead is dropped, or an unstarted
    // level would already show a sliver.
    SetSlider(sliderInc, curTargetPercent <= EMPTY ? 0 : curTargetPercent + LEAD);
    for (const engine::Ref<UIProgressNode>& ref : nodes)
        if (UIProgressNode* node = ref.Get()) node->SetActivated(curPercent >= node->percent);
    // The end node lights at 0.95, the same limit that sent nodes to it, and not at a full bar.
    if (UIProgressNode* end = nodeEnd.Get()) end->SetActivated(curPercent >= END);
}

RUBBLE_TYPE(UIProgress, "UIProgress", engine::Component) {
    type.Field("sliderMain", &UIProgress::sliderMain);
    type.Field("sliderInc", &UIProgress::sliderInc);
    type.Field("areaNode", &UIProgress::areaNode);
    type.Field("nodeStart", &UIProgress::nodeStart);
    type.Field("nodeEnd", &UIProgress::nodeEnd);
    type.Field("uiProgressNodePrefab", &UIProgress::uiProgressNodePrefab);
}

}  // namespace game
