#pragma once

#include "engine/core/Mathf.h"
#include "engine/ui/UiBehaviour.h"

namespace engine {

// Anchors its rectangle differently when its parent is wider than tall (a landscape window):
// the anchors and pivot given here replace the rectangle's own, which hold when the parent is
// portrait. The position stays the rectangle's (a tween that slides it keeps working) unless
// `landscapePosition` is set.
// A portrait screen's bottom sheet, say, becomes a sheet at the right edge and leaves the middle
// of a landscape window to the world. Applied by the UI pass before the rectangle is placed.
class OrientationLayout : public UiBehaviour {
public:
    static void RegisterType();

    Vec2 landscapeAnchorMin{1, 0};
    Vec2 landscapeAnchorMax{1, 0};
    Vec2 landscapePivot{1, 0};
    // Whether the anchored position changes too, to landscapeAnchoredPosition.
    bool landscapePosition = false;
    Vec2 landscapeAnchoredPosition{0, 0};

    Kind UiKind() const override { return Kind::Orientation; }
    // Sets the rectangle's anchors and pivot for a parent of this size.
    void Apply(const Vec2& parentSize);
    bool Landscape() const { return landscape_; }

private:
    bool stored_ = false;
    bool landscape_ = false;
    Vec2 portraitAnchorMin_{0}, portraitAnchorMax_{0}, portraitPivot_{0}, portraitPosition_{0};
};

}  // namespace engine
