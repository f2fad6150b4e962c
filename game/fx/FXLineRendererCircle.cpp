/*
 * The setters each store a value and lay out the whole ring again, so the line follows its
 * settings at once. The renderer is looked up on demand and cached, and OnCreate adds one if the
 * lookup fails. OnEnable puts the renderer into closed, local-space mode before it builds the
 * points, which Rebuild relies on.
 */
#include "game/fx/FXLineRendererCircle.h"

#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/Codec.h"
#include "engine/render/LineRenderer.h"

namespace game {

engine::LineRenderer* FXLineRendererCircle::LineRenderer() {
    // Looked up again while the reference is empty, so a setter called before OnCreate can still
    // find a renderer.
    if (!lineRenderer) lineRenderer = GetComponent<engine::LineRenderer>();
    return lineRenderer.Get();
}

void FXLineRendererCircle::SetVertexCount(int value) {
    vertexCount = value;
    Rebuild();
}

void FXLineRendererCircle::SetLineWitdh(float value) {
    lineWidth = value;
    Rebuild();
}

void FXLineRendererCircle::SetRadius(float value) {
    radius = value;
    Rebuild();
}

void FXLineRendererCircle::OnCreate() {
    if (!LineRenderer()) lineRenderer = Owner().AddComponent<engine::LineRenderer>();
}

void FXLineRendererCircle::OnEnable() {
    engine::LineRenderer* line = LineRenderer();
    if (!line) return;
    line->loop = true;
    line->useWorldSpace = false;
    Rebuild();
}

void FXLineRendererCircle::Rebuild() {
    engine::LineRenderer* line = LineRenderer();
    if (!line) return;
    line->widthMultiplier = lineWidth;
    // A negative count is kept in vertexCount but draws as zero points.
    const int count = std::max(0, vertexCount);
    line->SetPositionCount(count);
    // Dividing by count, not count - 1, leaves the last point one step short of the first, and the
    // loop flag draws the closing side. Four points at radius 2 land on (2, 0, 0), (0, 0, 2), (-2,
    // 0, 0) and (0, 0, -2).
    const float step = count > 0 ? 2 * engine::Mathf::PI / static_cast<float>(count) : 0.0f;
    for (int i = 0; i < count; ++i) {
        const float a = step * static_cast<float>(i);
        line->SetPosition(i, engine::Vec3(radius * std::cos(a), 0, radius * std::sin(a)));
    }
}

RUBBLE_TYPE(FXLineRendererCircle, "FXLineRendererCircle", engine::Component) {
    type.Property("vertexCount", &FXLineRendererCircle::VertexCount, &FXLineRendererCircle::SetVertexCount);
    type.Property("lineWidth", &FXLineRendererCircle::LineWitdh, &FXLineRendererCircle::SetLineWitdh);
    type.Property("radius", &FXLineRendererCircle::Radius, &FXLineRendererCircle::SetRadius);
}

}  // namespace game
