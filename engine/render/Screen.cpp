/*
 * Changes the static screen state that the header's inline getters read.
 */
#include "engine/render/Screen.h"

#include <algorithm>

namespace engine {

void Screen::SetSize(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
}

void Screen::Reset() {
    width_ = DEFAULT_WIDTH;
    height_ = DEFAULT_HEIGHT;
    // SetSize leaves dpi_ untouched, so it is restored separately here.
    dpi_ = DEFAULT_DPI;
}

}  // namespace engine
