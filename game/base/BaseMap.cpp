/*
 * Supplies the pair of map screen events through which the inherited zone logic opens the screen
 * and notices its closing.
 */
#include "game/base/BaseMap.h"

#include "engine/reflect/Codec.h"
#include "game/core/Events.h"

namespace game {

const char* BaseMap::OpenEvent() const {
    return Events::UI_MAP_OPEN;
}

const char* BaseMap::CloseEvent() const {
    return Events::UI_MAP_CLOSE;
}

RUBBLE_TYPE(BaseMap, "BaseMap", BaseScreenZone) {
    type.Method("OnMapClose", &BaseMap::OnMapClose);
}

}  // namespace game
