/*
 * Sends a ray along z through the screen point onto the rectangle's plane, then expresses the hit
 * in local space or tests it against the rectangle. The local versions build on the world one,
 * which first brings the rectangle up to date. On failure the output argument keeps its old value.
 */
#include "engine/ui/RectTransformUtility.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace engine {

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect,
                                                              const Vec2& screenPoint, Vec3& worldPoint) {
    rect.ForceUpdate();
    const Transform& t = rect.GetTransform();
    const Vec3 normal = t.Rotation() * Vec3(0, 0, 1);
    const Vec3 origin(screenPoint, 0);
    const Vec3 direction(0, 0, 1);
    const float facing = glm::dot(normal, direction);
    // The ray runs parallel to the plane, so the division below would blow up.
    if (std::fabs(facing) < 1e-6f) return false;
    // For an unrotated widget at depth 5 this is 5 / 1, so the hit lies at z 5.
    const float distance = glm::dot(t.Position() - origin, normal) / facing;
    worldPoint = origin + direction * distance;
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect,
                                                              const Vec2& screenPoint, Vec2& localPoint) {
    Vec3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, world)) return false;
    localPoint = Vec2(rect.GetTransform().InverseTransformPoint(world));
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect,
                                                              const Vec2& screenPoint, Vec2& localPoint) {
    return rect && ScreenPointToLocalPointInRectangle(*rect, screenPoint, localPoint);
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, const Vec2& screenPoint) {
    Vec2 local;
    return ScreenPointToLocalPointInRectangle(rect, screenPoint, local) && rect.Rect().Contains(local);
}

}  // namespace engine
