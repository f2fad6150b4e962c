#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class RectTransform;
class Slider;
class Template;
}  // namespace engine

namespace game {

class UIProgressNode;

// The level progress bar: the smoothed progress, the sampled one drawn a little ahead, and a
// node widget per progress node of the level, placed along `areaNode` by its percent. Nodes at
// END or beyond get no widget: they give the end node its type.
class UIProgress : public engine::Component {
public:
    static void RegisterType();
    // Nodes from here on are the end of the bar.
    static constexpr float END = 0.95f;
    static constexpr float EMPTY = 0.0005f;
    static constexpr float LEAD = 0.007f;

    engine::Ref<engine::Slider> sliderMain;
    engine::Ref<engine::Slider> sliderInc;
    // The strip the node widgets are placed along, from its left edge.
    engine::Ref<engine::RectTransform> areaNode;
    engine::Ref<UIProgressNode> nodeStart;
    engine::Ref<UIProgressNode> nodeEnd;
    // A UIProgressNode widget, anchored at the left edge of areaNode.
    const engine::Template* uiProgressNodePrefab = nullptr;

    // Plain storage; the bar does not read it.
    float Percent() const { return percent; }
    void SetPercent(float value) { percent = value; }
    float CurPercent() const { return curPercent; }
    float CurTargetPercent() const { return curTargetPercent; }
    const std::vector<engine::Ref<UIProgressNode>>& Nodes() const { return nodes; }

    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;

private:
    float percent = 0;
    float curPercent = 0;
    float curTargetPercent = 0;
    std::vector<engine::Ref<UIProgressNode>> nodes;
    float areaNodeWidth = 0;
};

}  // namespace game
