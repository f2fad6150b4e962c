/*
 * Resizes a rectangle to the minimum or preferred size reported by LayoutUtility, one axis at a
 * time, leaving unconstrained axes as they are.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/reflect/Codec.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void ContentSizeFitter::Apply(const Vec2& parentSize) const {
    RectTransform* rt = GetRectTransform();
    if (!rt) return;
    for (int axis = 0; axis < 2; ++axis) {
        const FitMode fit = axis == 0 ? horizontalFit : verticalFit;
        if (fit == FitMode::Unconstrained) continue;
        const float size = fit == FitMode::MinSize ? LayoutUtility::GetMinSize(*rt, axis)
                                                   : LayoutUtility::GetPreferredSize(*rt, axis);
        // A rectangle's size is sizeDelta plus the part of the parent its anchors span, so that
        // part is taken off. With a parent of 400, anchors 0 to 0.5 and a wanted size of 150,
        // sizeDelta becomes 150 - 200 = -50.
        rt->sizeDelta[axis] = size - parentSize[axis] * (rt->anchorMax[axis] - rt->anchorMin[axis]);
    }
}

RUBBLE_TYPE(ContentSizeFitter, "ContentSizeFitter", engine::UiBehaviour) {
    RUBBLE_ENUM(ContentSizeFitter::FitMode, "ContentSizeFitter.FitMode",
                {{"Unconstrained", ContentSizeFitter::FitMode::Unconstrained},
                 {"MinSize", ContentSizeFitter::FitMode::MinSize},
                 {"PreferredSize", ContentSizeFitter::FitMode::PreferredSize}});
    type.Field("horizontalFit", &ContentSizeFitter::horizontalFit);
    type.Field("verticalFit", &ContentSizeFitter::verticalFit);
}

}  // namespace engine
