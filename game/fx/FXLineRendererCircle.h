#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class LineRenderer;
}

namespace game {

// Lays the line renderer on its object out as a closed circle in the local horizontal plane
// (range rings on the ground). Adds a line renderer when the object has none.
class FXLineRendererCircle : public engine::Component {
public:
    static void RegisterType();

    int VertexCount() const { return vertexCount; }
    void SetVertexCount(int value);
    float LineWitdh() const { return lineWidth; }
    void SetLineWitdh(float value);
    float Radius() const { return radius; }
    void SetRadius(float value);
    engine::LineRenderer* LineRenderer();

    // Width, point count and points from the three values.
    void Rebuild();

    void OnCreate() override;
    void OnEnable() override;

private:
    int vertexCount = 40;
    float lineWidth = 0.2f;
    float radius = 2;
    engine::Ref<engine::LineRenderer> lineRenderer;
};

}  // namespace game
