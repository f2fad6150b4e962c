/*
 * Registers the PopTipType values by name, so reflected data can refer to them.
 */
#include "game/ui/PopTipType.h"

#include "engine/reflect/Codec.h"

namespace game {

void RegisterPopTipTypeEnum() {
    RUBBLE_ENUM(
        PopTipType, "PopTipType",
        {{"None", PopTipType::None}, {"PureText", PopTipType::PureText}, {"Level", PopTipType::Level}});
}

}  // namespace game
