/*
 * Answers two questions for layout groups: which children take part, and how large each wants to
 * be. GetSizes collects what a rectangle's components report and lets explicit settings override
 * it. A nested group is asked for its Totals, which calls GetSizes on its own children in turn, so
 * measuring descends through nested groups.
 */
#include "engine/ui/LayoutUtility.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"

namespace engine {

LayoutUtility::Sizes LayoutUtility::GetSizes(const RectTransform& rect, int axis) {
    // Reported sizes start at 0, explicit ones at -1, which means not set.
    Sizes found, set{-1, -1, -1};
    for (const auto& c : rect.Owner().Components()) {
        const UiBehaviour* ub = UiBehaviour::AsUi(c.get());
        if (!ub || !ub->Enabled()) continue;
        switch (ub->UiKind()) {
            case UiBehaviour::Kind::Element: {
                const auto* le = static_cast<const LayoutElement*>(ub);
                // With several elements on one object the largest value wins, so an unset -1 does
                // not hide a set one.
                set.min = std::max(set.min, axis == 0 ? le->minWidth : le->minHeight);
                set.preferred = std::max(set.preferred, axis == 0 ? le->preferredWidth : le->preferredHeight);
                set.flexible = std::max(set.flexible, axis == 0 ? le->flexibleWidth : le->flexibleHeight);
                break;
            }
            case UiBehaviour::Kind::Graphic: {
                const auto* g = static_cast<const Graphic*>(ub);
                // Graphics add to the preferred size alone; their minimum stays 0, so a group may
                // shrink them unless an element sets a minimum.
                found.preferred =
                    std::max(found.preferred, axis == 0 ? g->PreferredWidth() : g->PreferredHeight());
                break;
            }
            case UiBehaviour::Kind::Layout: {
                // The cast relies on Kind::Layout being reported by this class and its subclasses
                // alone.
                const auto t = static_cast<const HorizontalOrVerticalLayoutGroup*>(ub)->Totals(axis);
                found.min = std::max(found.min, t.min);
                found.preferred = std::max(found.preferred, t.preferred);
                found.flexible = std::max(found.flexible, t.flexible);
                break;
            }
            default:
                break;
        }
    }
    Sizes out;
    out.min = set.min >= 0 ? set.min : found.min;
    // The minimum wins over a smaller preferred size: 50 and 30 give a preferred size of 50.
    out.preferred = std::max(out.min, set.preferred >= 0 ? set.preferred : found.preferred);
    out.flexible = set.flexible >= 0 ? set.flexible : found.flexible;
    return out;
}

// LayoutChildren repeats this test inside its own component loop, so a change to the rule must be
// made in both.
bool LayoutUtility::IgnoresLayout(const RectTransform& rect) {
    for (const auto& c : rect.Owner().Components()) {
        const UiBehaviour* ub = UiBehaviour::AsUi(c.get());
        if (ub && ub->UiKind() == UiBehaviour::Kind::Element && ub->Enabled() &&
            static_cast<const LayoutElement*>(ub)->ignoreLayout)
            return true;
    }
    return false;
}

void LayoutUtility::LayoutChildren(const RectTransform& parent, std::vector<RectTransform*>& out) {
    out.clear();
    for (Transform* t : parent.GetTransform().Children()) {
        SceneObject& o = t->Owner();
        // Checks the child's own active flag, not those of its ancestors.
        if (!o.ActiveSelf()) continue;
        // One look at the components finds the rectangle and any request to be left out.
        RectTransform* r = nullptr;
        bool ignore = false;
        for (const auto& c : o.Components()) {
            UiBehaviour* ub = UiBehaviour::AsUi(c.get());
            if (!ub) continue;
            const UiBehaviour::Kind kind = ub->UiKind();
            // The first rectangle found is used, and unlike the element below it need not be
            // enabled.
            if (kind == UiBehaviour::Kind::Rect && !r) r = static_cast<RectTransform*>(ub);
            if (kind == UiBehaviour::Kind::Element && ub->Enabled() &&
                static_cast<const LayoutElement*>(ub)->ignoreLayout)
                ignore = true;
        }
        if (r && !ignore) out.push_back(r);
    }
}

}  // namespace engine
