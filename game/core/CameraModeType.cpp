/*
 * Registers the names of the two camera modes with the engine's reflection layer.
 */
#include "game/core/CameraModeType.h"

#include "engine/reflect/Codec.h"

namespace game {

void RegisterCameraModeTypeEnum() {
    RUBBLE_ENUM(CameraModeType, "CameraModeType",
                {{"Base", CameraModeType::Base}, {"Game", CameraModeType::Game}});
}

}  // namespace game
