#include "game/util/LayerMaskUtils.h"

#include <cstdint>

namespace game {

bool LayerMaskUtils::Includes(const engine::LayerMask& layerMask, int layer) {
    // Shift counts wrap to 0..31, negative layers included (-1 is bit 31).
    const uint32_t bit = 1u << (static_cast<uint32_t>(layer) & 31u);
    return static_cast<int32_t>(layerMask.value & bit) > 0;
}

}  // namespace game
