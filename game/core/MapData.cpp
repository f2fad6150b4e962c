/*
 * Registers a map's icon and scene reference by name with the reflection layer.
 */
#include "game/core/MapData.h"

#include "engine/reflect/Codec.h"
#include "engine/render/Sprite.h"

namespace game {

RUBBLE_TYPE(MapData, "MapData", engine::DataAsset) {
    type.Field("icon", &MapData::icon);
    type.Field("scene", &MapData::scene);
}

}  // namespace game
