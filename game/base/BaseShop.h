#pragma once

#include "game/base/BaseScreenZone.h"

namespace game {

// The zone of the base that opens the vehicle shop.
class BaseShop : public BaseScreenZone {
public:
    static void RegisterType();

    const char* OpenEvent() const override;
    const char* CloseEvent() const override;
    // Listener of the close event.
    void OnShopClose() { OnClose(); }
};

}  // namespace game
