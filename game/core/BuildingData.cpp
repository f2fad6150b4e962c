/*
 * Exposes the five fields of a building kind to the engine's reflection layer, each under the same
 * name as its C++ member.
 */
#include "game/core/BuildingData.h"

#include "engine/reflect/Codec.h"
#include "engine/render/Material.h"

namespace game {

RUBBLE_TYPE(BuildingData, "BuildingData", engine::DataAsset) {
    type.Field("level", &BuildingData::level);
    type.Field("color", &BuildingData::color);
    type.Field("material", &BuildingData::material);
    type.Field("fragHp", &BuildingData::fragHp);
    type.Field("moneyPerBrick", &BuildingData::moneyPerBrick);
}

}  // namespace game
