/*
 * Supplies the pair of shop screen events through which the inherited zone logic opens the screen
 * and notices its closing.
 */
#include "game/base/BaseShop.h"

#include "engine/reflect/Codec.h"
#include "game/core/Events.h"

namespace game {

const char* BaseShop::OpenEvent() const {
    return Events::UI_SHOP_OPEN;
}

const char* BaseShop::CloseEvent() const {
    return Events::UI_SHOP_CLOSE;
}

RUBBLE_TYPE(BaseShop, "BaseShop", BaseScreenZone) {
    type.Method("OnShopClose", &BaseShop::OnShopClose);
}

}  // namespace game
