#pragma once

#include "engine/core/Layers.h"

namespace game {

class LayerMaskUtils {
public:
    // The mask's bit for (layer mod 32), read as a signed 32-bit number and compared with 0;
    // so layer 31, the sign bit, is never reported as included.
    static bool Includes(const engine::LayerMask& layerMask, int layer);
};

}  // namespace game
