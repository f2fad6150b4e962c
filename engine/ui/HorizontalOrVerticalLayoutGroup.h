#pragma once

#include <vector>

#include "engine/ui/RectOffset.h"
#include "engine/ui/TextAnchor.h"
#include "engine/ui/UiBehaviour.h"
#include "engine/ui/UiRect.h"

namespace engine {

class RectTransform;

// Places the active children of its rectangle in a row (or a column) inside the padding, with
// `spacing` between them and the row aligned by `childAlignment`. With `childControlWidth` /
// `childControlHeight` it also sizes them (between their minimum and preferred sizes, plus a
// share of the surplus for flexible children); with `childForceExpand...` every child is
// flexible. Children are anchored at the group's top-left corner. The UI pass arranges the
// children every frame; LayoutRebuilder::ForceRebuildLayoutImmediate does it at once.
class HorizontalOrVerticalLayoutGroup : public UiBehaviour {
public:
    static void RegisterType();
    RectOffset padding;
    float spacing = 0;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    bool reverseArrangement = false;
    bool childControlWidth = true;
    bool childControlHeight = true;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    // Use the children's local scale when measuring them.
    bool childScaleWidth = false;
    bool childScaleHeight = false;

    Kind UiKind() const override { return Kind::Layout; }

    struct Sizes {
        float min = 0, preferred = 0, flexible = 0;
    };
    // What the group needs along an axis (0 horizontal, 1 vertical), padding included.
    Sizes Totals(int axis) const;
    // Sizes and places the children inside the group's own rectangle.
    void SetLayout(const UiRect& ownRect);
    // Rebuilds now: the same as LayoutRebuilder::ForceRebuildLayoutImmediate on this rectangle.
    void Rebuild();
    bool IsVertical() const { return vertical_; }

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

private:
    struct Child {
        RectTransform* rect;
        float min, preferred, flexible, scale;
    };
    // The arranged children with their sizes along the axis, and the totals from them (scaled
    // when the scale counts).
    // With `listed`, the children found by the previous gather are reused.
    Sizes Gather(int axis, std::vector<Child>& children, bool listed = false) const;
    float StartOffset(const UiRect& own, int axis, float requiredWithoutPadding) const;
    void SetChildrenAlongAxis(const UiRect& own, int axis) const;

    bool vertical_;
    // Reused every pass; each group has its own, so nested groups measuring each other do not clash.
    mutable std::vector<RectTransform*> rects_;
    mutable std::vector<Child> children_;
    mutable std::vector<Child> measured_;
};

}  // namespace engine
