#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

class Building;

// The parent of a level's buildings: counts their fragments at start and reports the share
// destroyed, which drives the level progress. Scenery buildings (level 0) do not count.
class BuildingArea : public engine::Component {
public:
    static void RegisterType();

    int OriginFragCount() const { return originFragCount; }
    int DestroyedFragCount() const;
    // DestroyedFragCount / OriginFragCount; 0.95 or more reads as 1. An area without a counted
    // fragment reports 0.
    float DestroyPercent();
    const std::vector<engine::Ref<Building>>& Buildings() const { return buildings; }

    void OnCreate() override;

private:
    int originFragCount = 0;
    float destroyPercent = 0;
    std::vector<engine::Ref<Building>> buildings;
};

}  // namespace game
