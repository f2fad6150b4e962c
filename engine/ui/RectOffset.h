#pragma once

#include "engine/reflect/Record.h"

namespace engine {

// Padding inside a rectangle, in canvas units.
struct RectOffset {
    RUBBLE_RECORD_MARK;
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;

    int Horizontal() const { return left + right; }
    int Vertical() const { return top + bottom; }
    bool operator==(const RectOffset&) const = default;
};

}  // namespace engine
