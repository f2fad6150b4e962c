#pragma once

#include "engine/core/Mathf.h"

namespace engine {

class RectTransform;

// Conversions between the screen and UI rectangles, for canvases drawn over the screen (no
// camera): world space of a widget is screen pixels, y up from the bottom-left.
class RectTransformUtility {
public:
    // The screen point as a point of the rectangle's local space (canvas units from its pivot),
    // where a ray straight into the screen meets the rectangle's plane. False for a rectangle
    // seen edge-on, or none.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, const Vec2& screenPoint,
                                                   Vec2& localPoint);
    static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, const Vec2& screenPoint,
                                                   Vec2& localPoint);
    // The same point in world space.
    static bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, const Vec2& screenPoint,
                                                   Vec3& worldPoint);
    static bool RectangleContainsScreenPoint(const RectTransform& rect, const Vec2& screenPoint);
    static Vec2 WorldToScreenPoint(const Vec3& world) { return {world.x, world.y}; }
};

}  // namespace engine
