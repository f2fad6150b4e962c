#pragma once

#include <string>
#include <vector>

#include "engine/core/DataAsset.h"
#include "game/core/MapData.h"

namespace game {

// The maps in order of play.
class MapCategory : public engine::DataAsset {
public:
    static void RegisterType();
    std::vector<MapData*> maps;

    // The first map; null only when the list is empty (the shipped list never is).
    MapData* First() const;
    // The first map whose name is exactly `name`, or null.
    MapData* Item(const std::string& name) const;
    // The first map whose scene is the active scene, or null.
    MapData* Current() const;
    // The map after the active one; the first map when the active one is the last or is
    // not a map of the list.
    MapData* Next() const;
};

}  // namespace game
