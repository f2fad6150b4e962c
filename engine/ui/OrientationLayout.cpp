/*
 * Switches a rectangle between its own portrait placement and a landscape one. Apply saves the
 * portrait values while the parent stays portrait, then writes whichever set fits the parent's
 * shape.
 */
#include "engine/ui/OrientationLayout.h"

#include "engine/reflect/Codec.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void OrientationLayout::Apply(const Vec2& parentSize) {
    RectTransform* rt = GetRectTransform();
    if (!rt) return;
    // A square parent counts as portrait.
    const bool landscape = parentSize.x > parentSize.y;
    // On the turn to landscape nothing is saved, so the values from the last portrait pass are the
    // ones restored later.
    if (!stored_ || (!landscape_ && !landscape)) {
        // The rectangle's own placement is the portrait one (kept up to date while portrait).
        portraitAnchorMin_ = rt->anchorMin;
        portraitAnchorMax_ = rt->anchorMax;
        portraitPivot_ = rt->pivot;
        portraitPosition_ = rt->anchoredPosition;
        stored_ = true;
    }
    // Staying portrait writes nothing, so other code may move the rectangle; landscape values are
    // written again on each call.
    if (landscape == landscape_ && !landscape) return;
    landscape_ = landscape;
    rt->anchorMin = landscape ? landscapeAnchorMin : portraitAnchorMin_;
    rt->anchorMax = landscape ? landscapeAnchorMax : portraitAnchorMax_;
    rt->pivot = landscape ? landscapePivot : portraitPivot_;
    if (landscapePosition) rt->anchoredPosition = landscape ? landscapeAnchoredPosition : portraitPosition_;
}

RUBBLE_TYPE(OrientationLayout, "OrientationLayout", engine::UiBehaviour) {
    type.Field("landscapeAnchorMin", &OrientationLayout::landscapeAnchorMin);
    type.Field("landscapeAnchorMax", &OrientationLayout::landscapeAnchorMax);
    type.Field("landscapePivot", &OrientationLayout::landscapePivot);
    type.Field("landscapePosition", &OrientationLayout::landscapePosition);
    type.Field("landscapeAnchoredPosition", &OrientationLayout::landscapeAnchoredPosition);
}

}  // namespace engine
