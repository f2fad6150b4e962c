#pragma once

#include <glm/vec4.hpp>

#include "engine/core/DataAsset.h"
#include "engine/render/Texture.h"

namespace engine {

class Sprite;

// A sprite kept in content so many images share it: {"type": "SpriteAsset", "texture": ...}
// with an image path or a generated texture ({"shapes": {...}}, see GeneratedTexture), and an
// optional part of it and nine-slice border as the sprite object form has them. Images name
// it by its path ("sprite": "data/icons/coin").
class SpriteAsset : public DataAsset {
public:
    static void RegisterType();
    TextureSource texture;
    // x, y, width, height in pixels from the top-left; a zero size is the whole texture.
    glm::vec4 rect{0};
    // left, bottom, right, top in pixels.
    glm::vec4 border{0};

    // The sprite (Sprite::Find by this asset's path); null when it was not loaded from content
    // or its texture cannot be read.
    const Sprite* GetSprite() const;
};

}  // namespace engine
