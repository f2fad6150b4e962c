/*
 * Registers the prefab slots by name with the reflection system, so that a data asset can fill
 * them; each slot stays null until one is set, and nothing is spawned here.
 */
#include "game/core/PrefabCategory.h"

#include "engine/reflect/Codec.h"

namespace game {

RUBBLE_TYPE(PrefabCategory, "PrefabCategory", engine::DataAsset) {
    type.Field("itemMoneyPrefab", &PrefabCategory::itemMoneyPrefab);
    type.Field("itemDiamondPrefab", &PrefabCategory::itemDiamondPrefab);
    type.Field("rewardMoneyPrefab", &PrefabCategory::rewardMoneyPrefab);
    type.Field("rewardDiamondPrefab", &PrefabCategory::rewardDiamondPrefab);
    type.Field("buildingSparkLV1", &PrefabCategory::buildingSparkLV1);
}

}  // namespace game
