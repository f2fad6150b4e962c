#pragma once

namespace engine {

// Where content sits inside a rectangle: text alignment and the placement of a layout's
// children. Rows from the top, columns from the left (column = value % 3, row = value / 3).
enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

// Gives content the anchor names.
void RegisterTextAnchorEnum();

// 0 (left), 0.5 or 1 (right).
inline float TextAnchorX(TextAnchor a) {
    return static_cast<float>(static_cast<int>(a) % 3) * 0.5f;
}
// 0 (top), 0.5 or 1 (bottom): measured downwards, as layouts place rows.
inline float TextAnchorFromTop(TextAnchor a) {
    return static_cast<float>(static_cast<int>(a) / 3) * 0.5f;
}

}  // namespace engine
