#pragma once

#include "engine/reflect/Record.h"

namespace game {

// A point of a level's progress bar: what happens when the share of the level's buildings
// destroyed passes `percent`. A level's nodes are set on its game controller.
struct ProgressNode {
    RUBBLE_RECORD_MARK;

    enum class Type {
        Start = 0,    // no effect
        Clear = 1,    // the first one is the clear target; passing it unlocks the next map
        Money = 2,    // pays `amount` money
        Diamond = 3,  // pays `amount` diamonds
    };

    Type type = Type::Start;
    // 0 to 1.
    float percent = 0;
    int amount = 0;
};

}  // namespace game
