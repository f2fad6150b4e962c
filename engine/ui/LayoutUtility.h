#pragma once

#include <vector>

namespace engine {

class RectTransform;

// The sizes a layout reads from a rectangle, per axis (0 horizontal, 1 vertical): the largest
// of what its enabled graphics (sprite size, text extent) and layout groups report, unless a
// LayoutElement on it sets the value.
class LayoutUtility {
public:
    struct Sizes {
        float min = 0, preferred = 0, flexible = 0;  // preferred is never below min
    };
    static Sizes GetSizes(const RectTransform& rect, int axis);
    static float GetMinSize(const RectTransform& rect, int axis) { return GetSizes(rect, axis).min; }
    static float GetPreferredSize(const RectTransform& rect, int axis) {
        return GetSizes(rect, axis).preferred;
    }
    static float GetFlexibleSize(const RectTransform& rect, int axis) {
        return GetSizes(rect, axis).flexible;
    }
    // True when an enabled LayoutElement asks to be left out.
    static bool IgnoresLayout(const RectTransform& rect);
    // The children a layout arranges: active, with a rectangle, not ignoring layout; in order.
    static void LayoutChildren(const RectTransform& parent, std::vector<RectTransform*>& out);
    static std::vector<RectTransform*> LayoutChildren(const RectTransform& parent) {
        std::vector<RectTransform*> out;
        LayoutChildren(parent, out);
        return out;
    }
};

}  // namespace engine
