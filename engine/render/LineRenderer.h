#pragma once

#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Mathf.h"
#include "engine/render/Renderer.h"

namespace engine {

// A camera-facing strip through a list of points, its width and colour running from the
// first point to the last.
class LineRenderer : public Renderer {
public:
    static void RegisterType();
    std::vector<Vec3> positions;
    // Joins the last point back to the first.
    bool loop = false;
    // Points are world positions; otherwise they are in the object's local space and
    // move with it.
    bool useWorldSpace = true;
    float startWidth = 1.0f;
    float endWidth = 1.0f;
    float widthMultiplier = 1.0f;
    Color startColor = Color::White();
    Color endColor = Color::White();

    Kind RendererKind() const override { return Kind::Line; }

    int PositionCount() const { return static_cast<int>(positions.size()); }
    // Grows with points at the origin, or drops points from the end.
    void SetPositionCount(int count);
    // Out-of-range indices are ignored (and read as the origin).
    void SetPosition(int index, const Vec3& p);
    Vec3 GetPosition(int index) const;
    void SetPositions(const std::vector<Vec3>& points) { positions = points; }
    // One colour along the whole line.
    void SetColor(const Color& c) { startColor = endColor = c; }
    // Width at a share t (0..1) of the way along, multiplier applied.
    float WidthAt(float t) const;
    Color ColorAt(float t) const;
    // The points in world space.
    std::vector<Vec3> WorldPositions() const;
    // The points' box, grown by the widest width.
    engine::Bounds Bounds() const override;
};

}  // namespace engine
