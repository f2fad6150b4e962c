/*
 * Supplies the pair of upgrade screen events through which the inherited zone logic opens the
 * screen and notices its closing by any route.
 */
#include "game/base/BaseUpgrade.h"

#include "engine/reflect/Codec.h"
#include "game/core/Events.h"

namespace game {

const char* BaseUpgrade::OpenEvent() const {
    return Events::UI_UPGRADE_OPEN;
}

const char* BaseUpgrade::CloseEvent() const {
    return Events::UI_UPGRADE_CLOSE;
}

RUBBLE_TYPE(BaseUpgrade, "BaseUpgrade", BaseScreenZone) {
    type.Method("OnUpgradeClose", &BaseUpgrade::OnUpgradeClose);
}

}  // namespace game
