/*
 * Derives a sprite quad's size and transformed bounds from its pixel region, and declares its
 * content fields.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/SceneObject.h"
#include "engine/reflect/Codec.h"
#include "engine/render/Sprite.h"

namespace engine {

Vec2 SpriteRenderer::LocalSize() const {
    // A 64 x 32 pixel region gives 0.64 x 0.32 units.
    return sprite ? sprite->Size() / Sprite::PIXELS_PER_UNIT : Vec2(1);
}

engine::Bounds SpriteRenderer::Bounds() const {
    // Zero depth, because the quad is flat in local Z.
    return engine::Bounds(Vec3(0), Vec3(LocalSize(), 0)).Transformed(GetTransform().LocalToWorldMatrix());
}

RUBBLE_TYPE(SpriteRenderer, "SpriteRenderer", Renderer) {
    type.Field("sprite", &SpriteRenderer::sprite);
    type.Field("color", &SpriteRenderer::color);
    type.Field("flipX", &SpriteRenderer::flipX);
    type.Field("flipY", &SpriteRenderer::flipY);
    type.Field("sortingOrder", &SpriteRenderer::sortingOrder);
}

}  // namespace engine
