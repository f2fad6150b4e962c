#pragma once

namespace engine {

class RectTransform;

// Layout on demand, for code that measures right after changing content (a row that must be
// its new width before it is read back).
class LayoutRebuilder {
public:
    // Arranges the layout groups and fitters of the rectangle's subtree and places every
    // rectangle in it now, as the next UI pass would.
    static void ForceRebuildLayoutImmediate(RectTransform& rect);
    static void ForceRebuildLayoutImmediate(RectTransform* rect) {
        if (rect) ForceRebuildLayoutImmediate(*rect);
    }
};

}  // namespace engine
