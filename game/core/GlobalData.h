#pragma once

#include "engine/core/DataAsset.h"
#include "engine/core/Layers.h"
#include "engine/core/Mathf.h"

namespace engine {
class Material;
}

namespace game {

// Tuning values shared by the whole game.
class GlobalData : public engine::DataAsset {
public:
    static void RegisterType();
    // Layers hit by bullets and by the vehicles' raycasts.
    engine::LayerMask buildingLayerMask;
    // Fragment scale factor at 0 hit points (x) and at full hit points (y).
    engine::Vec2 buildingFragScaleRange{0, 0};
    // How fast the shown level progress follows the real one.
    float progressLerp = 3;
    // Money that must pile up at the sell point before one coin is thrown.
    int minMoneyPerCoin = 100;
    // Scales the resources dropped per fragment; money per resource is divided by it.
    float resourceCountMul = 1;
    // Given to fragments that turn into loose debris.
    engine::Material* matDebris = nullptr;
};

}  // namespace game
