#pragma once

#include "engine/core/DataAsset.h"

namespace engine {
class Template;
}  // namespace engine

namespace game {

// The templates spawned for collectible items and reward bursts.
class PrefabCategory : public engine::DataAsset {
public:
    static void RegisterType();
    // A collectible money item, thrown by the sell point and by money rewards.
    const engine::Template* itemMoneyPrefab = nullptr;
    // A collectible diamond item, thrown by diamond rewards.
    const engine::Template* itemDiamondPrefab = nullptr;
    // Reward bursts spawned when the level progress passes a money or diamond node.
    const engine::Template* rewardMoneyPrefab = nullptr;
    const engine::Template* rewardDiamondPrefab = nullptr;
    // Kept for the designers; no code reads it.
    const engine::Template* buildingSparkLV1 = nullptr;
};

}  // namespace game
