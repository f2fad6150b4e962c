#pragma once

#include "engine/core/Color.h"
#include "engine/core/Mathf.h"
#include "engine/render/Renderer.h"

namespace engine {

class Sprite;

// Draws a sprite as a quad facing -Z on its object's XY plane, centred on the object,
// Sprite::PIXELS_PER_UNIT pixels to a unit, tinted by `color`.
class SpriteRenderer : public Renderer {
public:
    static void RegisterType();
    // The image; null draws a plain quad of `color`.
    const Sprite* sprite = nullptr;
    Color color = Color::White();
    bool flipX = false;
    bool flipY = false;
    // Among sprites, higher is drawn later (on top).
    int sortingOrder = 0;

    Kind RendererKind() const override { return Kind::Sprite; }
    // The quad's size in local units (1 x 1 without a sprite).
    Vec2 LocalSize() const;
    engine::Bounds Bounds() const override;
};

}  // namespace engine
