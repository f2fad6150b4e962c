#pragma once

#include "game/base/BaseScreenZone.h"

namespace game {

// The zone of the base that opens the map screen.
class BaseMap : public BaseScreenZone {
public:
    static void RegisterType();

    const char* OpenEvent() const override;
    const char* CloseEvent() const override;
    // Listener of the close event.
    void OnMapClose() { OnClose(); }
};

}  // namespace game
