/*
 * Declares the asset's content fields and finds its shared sprite by path.
 */
#include "engine/render/SpriteAsset.h"

#include "engine/reflect/Codec.h"
#include "engine/render/Sprite.h"

namespace engine {

const Sprite* SpriteAsset::GetSprite() const {
    // Without a path there is no key to look up.
    return AssetPath().empty() ? nullptr : Sprite::Find(AssetPath());
}

RUBBLE_TYPE(SpriteAsset, "SpriteAsset", DataAsset) {
    type.Field("texture", &SpriteAsset::texture);
    type.Field("rect", &SpriteAsset::rect);
    type.Field("border", &SpriteAsset::border);
}

}  // namespace engine
