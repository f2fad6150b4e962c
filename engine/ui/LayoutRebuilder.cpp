/*
 * Hands the rectangle to the UI system's subtree layout.
 */
#include "engine/ui/LayoutRebuilder.h"

#include "engine/ui/UiSystem.h"

namespace engine {

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& rect) {
    UiSystem::LayoutSubtree(rect);
}

}  // namespace engine
