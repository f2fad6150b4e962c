#pragma once

#include <string>

#include "engine/content/SceneRef.h"
#include "engine/core/DataAsset.h"

namespace engine {
class Sprite;
}

namespace game {

// One map of the game. Its `name` is the key the save data uses (PlayerData.levelName and
// the map's progress record).
class MapData : public engine::DataAsset {
public:
    static void RegisterType();
    // Picture on the map screen.
    const engine::Sprite* icon = nullptr;
    // The map's scene, written as its content path ("scenes/map_1"): loaded by it, and the
    // active map is recognised by comparing its path with the active scene's path.
    engine::SceneRef scene;
};

}  // namespace game
