/*
 * Measures a layout group's children and places them, one axis at a time. SetLayout runs the
 * horizontal pass and then the vertical one; both call Gather for the sizes and totals, then share
 * out the group's own size. A parent that measures this group enters through Totals, which fills a
 * separate child buffer. The horizontal pass fills rects_ and the vertical pass reuses it, so
 * their order matters.
 */
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/reflect/Codec.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {
float AlignmentOnAxis(TextAnchor a, int axis) {
    return axis == 0 ? TextAnchorX(a) : TextAnchorFromTop(a);
}

// Places a child `pos` from the group's top-left along the axis (down for the vertical axis).
void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size, float scale, bool setSize) {
    // With both anchors on one point, sizeDelta is the child's full size, which the lines below
    // rely on.
    child.anchorMin = Vec2(0, 1);
    child.anchorMax = Vec2(0, 1);
    if (setSize) child.sizeDelta[axis] = size;
    const float s = setSize ? size : child.sizeDelta[axis];
    // The position is that of the pivot, and y grows upwards, so the vertical case is negated.
    // With pos 10, size 100, pivot 0.5 and scale 1, x becomes 60 and y becomes -60.
    child.anchoredPosition[axis] =
        axis == 0 ? pos + s * child.pivot[axis] * scale : -pos - s * (1 - child.pivot[axis]) * scale;
}
}  // namespace

HorizontalOrVerticalLayoutGroup::Sizes HorizontalOrVerticalLayoutGroup::Gather(int axis,
                                                                               std::vector<Child>& children,
                                                                               bool listed) const {
    // Without a rectangle the result is all zeros and `children` is left empty.
    Sizes t;
    children.clear();
    const RectTransform* own = GetRectTransform();
    if (!own) return t;
    std::vector<RectTransform*>& list = rects_;
    // `listed` needs an earlier gather on this group with the same children, since rects_ is then
    // taken as it stands.
    if (!listed) LayoutUtility::LayoutChildren(*own, list);
    const bool control = axis == 0 ? childControlWidth : childControlHeight;
    const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    const bool useScale = axis == 0 ? childScaleWidth : childScaleHeight;
    // A row (vertical_ false) gives true for axis 1, a column gives true for axis 0.
    const bool across = vertical_ != (axis == 1);  // the axis the children are not lined up on
    const float pad = static_cast<float>(axis == 0 ? padding.Horizontal() : padding.Vertical());
    t.min = t.preferred = pad;
    for (RectTransform* r : list) {
        Child c{r, 0, 0, 0, useScale ? r->GetTransform().LocalScale()[axis] : 1.0f};
        if (control) {
            const LayoutUtility::Sizes s = LayoutUtility::GetSizes(*r, axis);
            c.min = s.min;
            c.preferred = s.preferred;
            c.flexible = s.flexible;
        } else {
            // An uncontrolled child's current size is both its minimum and its preferred size, so
            // the group cannot plan to shrink it.
            c.min = c.preferred = r->sizeDelta[axis];
        }
        // Force expand sets a floor of 1, so a child that asks for a flexible size of 3 still gets
        // three times the share.
        if (expand) c.flexible = std::max(c.flexible, 1.0f);
        const float mn = c.min * c.scale, pr = c.preferred * c.scale, fl = c.flexible * c.scale;
        // Across the line the largest child decides; along it the children add up.
        if (across) {
            t.min = std::max(mn + pad, t.min);
            t.preferred = std::max(pr + pad, t.preferred);
            t.flexible = std::max(fl, t.flexible);
        } else {
            t.min += mn + spacing;
            t.preferred += pr + spacing;
            t.flexible += fl;
        }
        children.push_back(c);
    }
    // The loop added one spacing per child, but there is one gap fewer. Padding 20, children of 50
    // and 30 and spacing 5 give 20 + 55 + 35 - 5 = 105.
    if (!across && !children.empty()) {
        t.min -= spacing;
        t.preferred -= spacing;
    }
    t.preferred = std::max(t.min, t.preferred);
    return t;
}

HorizontalOrVerticalLayoutGroup::Sizes HorizontalOrVerticalLayoutGroup::Totals(int axis) const {
    // Uses measured_ so that measuring does not overwrite children_, which the placing pass walks.
    return Gather(axis, measured_);
}

// Where content of the given size starts, leading padding included. In a width of 200 with padding
// 10 on both sides, content of 80 leaves 100 over, so centred it starts at 10 + 50 = 60. Content
// that is too large makes the surplus negative and, unless aligned to the left or top, starts
// before the padding.
float HorizontalOrVerticalLayoutGroup::StartOffset(const UiRect& own, int axis,
                                                   float requiredWithoutPadding) const {
    const float required =
        requiredWithoutPadding + static_cast<float>(axis == 0 ? padding.Horizontal() : padding.Vertical());
    const float surplus = own.Size()[axis] - required;
    return static_cast<float>(axis == 0 ? padding.left : padding.top) +
           surplus * AlignmentOnAxis(childAlignment, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(const UiRect& own, int axis) const {
    std::vector<Child>& children = children_;
    const Sizes totals = Gather(axis, children, axis == 1);  // the vertical pass reuses the list
    // Reverses the sized copies, not rects_, so the vertical pass still starts from the original
    // order.
    if (reverseArrangement) std::reverse(children.begin(), children.end());
    const float size = own.Size()[axis];
    const bool control = axis == 0 ? childControlWidth : childControlHeight;
    const float alignment = AlignmentOnAxis(childAlignment, axis);
    const bool across = vertical_ != (axis == 1);
    const float pad = static_cast<float>(axis == 0 ? padding.Horizontal() : padding.Vertical());

    if (across) {
        const float inner = size - pad;
        for (const Child& c : children) {
            // A flexible child fills the inner size, others stop at their preferred size, and
            // neither goes below its minimum. With inner 80, minimum 20 and preferred 50 the
            // result is 50, or 80 when flexible. The inner max keeps the upper bound from dropping
            // below the lower one, which std::clamp requires.
            const float required =
                std::clamp(inner, c.min, std::max(c.min, c.flexible > 0 ? size : c.preferred));
            const float start = StartOffset(own, axis, required * c.scale);
            if (control) {
                SetChildAlongAxis(*c.rect, axis, start, required, c.scale, true);
            } else {
                // The child keeps its own size and is aligned inside the cell it was allotted.
                const float offsetInCell = (required - c.rect->sizeDelta[axis]) * alignment;
                SetChildAlongAxis(*c.rect, axis, start + offsetInCell, 0, c.scale, false);
            }
        }
        return;
    }

    float pos = static_cast<float>(axis == 0 ? padding.left : padding.top);
    float flexibleMultiplier = 0;
    const float surplus = size - totals.preferred;
    if (surplus > 0) {
        // With no flexible child to absorb the surplus, the whole line moves by the alignment.
        // StartOffset adds the padding itself, so it is taken off here.
        if (totals.flexible == 0)
            pos = StartOffset(own, axis, totals.preferred - pad);
        else
            flexibleMultiplier = surplus / totals.flexible;
    }
    // 0 gives the children their minimum sizes, 1 their preferred ones. A size of 150 between
    // totals of 100 and 200 gives 0.5, so a child with 40 and 60 gets 50. Below the total minimum
    // it stays 0 and the children overflow. The test for equal totals avoids dividing by zero.
    float minMaxLerp = 0;
    if (totals.min != totals.preferred)
        minMaxLerp = Mathf::Clamp01((size - totals.min) / (totals.preferred - totals.min));
    for (const Child& c : children) {
        // When there is a surplus the lerp is already at preferred, and the flexible share comes
        // on top: a surplus of 60 over flexible sizes 1 and 2 adds 20 and 40.
        const float childSize =
            Mathf::LerpUnclamped(c.min, c.preferred, minMaxLerp) + c.flexible * flexibleMultiplier;
        if (control) {
            SetChildAlongAxis(*c.rect, axis, pos, childSize, c.scale, true);
        } else {
            const float offsetInCell = (childSize - c.rect->sizeDelta[axis]) * alignment;
            SetChildAlongAxis(*c.rect, axis, pos + offsetInCell, 0, c.scale, false);
        }
        // The child's size is unscaled, but it takes up scaled room, as in Gather's totals.
        pos += childSize * c.scale + spacing;
    }
}

void HorizontalOrVerticalLayoutGroup::SetLayout(const UiRect& ownRect) {
    // Widths first: a wrapped text's preferred height depends on the width it was given.
    SetChildrenAlongAxis(ownRect, 0);
    SetChildrenAlongAxis(ownRect, 1);
}

void HorizontalOrVerticalLayoutGroup::Rebuild() {
    // Lays out the whole subtree, nested groups included; does nothing without a rectangle.
    if (RectTransform* rt = GetRectTransform()) UiSystem::LayoutSubtree(*rt);
}

RUBBLE_TYPE(HorizontalOrVerticalLayoutGroup, "HorizontalOrVerticalLayoutGroup", engine::UiBehaviour) {
    type.Field("padding", &HorizontalOrVerticalLayoutGroup::padding);
    type.Field("spacing", &HorizontalOrVerticalLayoutGroup::spacing);
    type.Field("childAlignment", &HorizontalOrVerticalLayoutGroup::childAlignment);
    type.Field("reverseArrangement", &HorizontalOrVerticalLayoutGroup::reverseArrangement);
    type.Field("childControlWidth", &HorizontalOrVerticalLayoutGroup::childControlWidth);
    type.Field("childControlHeight", &HorizontalOrVerticalLayoutGroup::childControlHeight);
    type.Field("childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::childForceExpandWidth);
    type.Field("childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::childForceExpandHeight);
    type.Field("childScaleWidth", &HorizontalOrVerticalLayoutGroup::childScaleWidth);
    type.Field("childScaleHeight", &HorizontalOrVerticalLayoutGroup::childScaleHeight);
    type.Method("Rebuild", &HorizontalOrVerticalLayoutGroup::Rebuild);
}

}  // namespace engine
