#pragma once

#include "engine/core/Color.h"
#include "engine/core/DataAsset.h"

namespace engine {
class Material;
}

namespace game {

// One kind of building.
class BuildingData : public engine::DataAsset {
public:
    static void RegisterType();
    // Buildings of level 1 or more count towards the level progress; level 0 is scenery.
    int level = 0;
    // Kept for the designers; no code reads it.
    engine::Color color = engine::Color::White();
    // Given to every resource a fragment of this kind drops.
    engine::Material* material = nullptr;
    // Hit points of each fragment.
    int fragHp = 0;
    // Money of one dropped resource before the global resource multiplier.
    int moneyPerBrick = 0;
};

}  // namespace game
