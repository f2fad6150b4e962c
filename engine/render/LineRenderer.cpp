/*
 * Edits a line's points with range checks, blends its width and colour along the way and turns its
 * points into world space. Bounds builds on WorldPositions, so both treat useWorldSpace alike.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/reflect/Codec.h"

namespace engine {

void LineRenderer::SetPositionCount(int count) {
    // A negative count is taken as zero and empties the line; cast directly, it would become a
    // huge size_t.
    positions.resize(static_cast<size_t>(std::max(0, count)), Vec3(0));
}

void LineRenderer::SetPosition(int index, const Vec3& p) {
    if (index >= 0 && index < PositionCount()) positions[static_cast<size_t>(index)] = p;
}

Vec3 LineRenderer::GetPosition(int index) const {
    return index >= 0 && index < PositionCount() ? positions[static_cast<size_t>(index)] : Vec3(0);
}

float LineRenderer::WidthAt(float t) const {
    return Mathf::Lerp(startWidth, endWidth, t) * widthMultiplier;
}

Color LineRenderer::ColorAt(float t) const {
    return Color::Lerp(startColor, endColor, t);
}

std::vector<Vec3> LineRenderer::WorldPositions() const {
    if (useWorldSpace) return positions;
    std::vector<Vec3> out;
    out.reserve(positions.size());
    const Transform& t = GetTransform();
    for (const Vec3& p : positions) out.push_back(t.TransformPoint(p));
    return out;
}

engine::Bounds LineRenderer::Bounds() const {
    std::vector<Vec3> pts = WorldPositions();
    // Without points there is nothing to start the box from, so it has zero size at the object's
    // position.
    if (pts.empty()) return engine::Bounds(GetTransform().Position(), Vec3(0));
    // Starting from a real point keeps the origin out of the box when the line lies away from it.
    engine::Bounds b(pts[0], Vec3(0));
    for (const Vec3& p : pts) b.Encapsulate(p);
    b.Expand(std::max(startWidth, endWidth) * widthMultiplier);
    return b;
}

RUBBLE_TYPE(LineRenderer, "LineRenderer", Renderer) {
    type.Field("positions", &LineRenderer::positions);
    type.Field("loop", &LineRenderer::loop);
    type.Field("useWorldSpace", &LineRenderer::useWorldSpace);
    type.Field("startWidth", &LineRenderer::startWidth);
    type.Field("endWidth", &LineRenderer::endWidth);
    type.Field("widthMultiplier", &LineRenderer::widthMultiplier);
    type.Field("startColor", &LineRenderer::startColor);
    type.Field("endColor", &LineRenderer::endColor);
}

}  // namespace engine
