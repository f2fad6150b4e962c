#pragma once

#include <string>
#include <vector>

#include "engine/core/DataAsset.h"
#include "game/core/VehicleData.h"

namespace game {

// Every vehicle of the game.
class VehicleCategory : public engine::DataAsset {
public:
    static void RegisterType();
    std::vector<VehicleData*> vehicles;

    // The first vehicle whose name is exactly `name`, or null.
    VehicleData* Item(const std::string& name) const;
};

}  // namespace game
