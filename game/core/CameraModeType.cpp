#include "game/core/CameraModeType.h"

#include "engine/reflect/Codec.h"

namespace game {

RUBBLE_ENUM(CameraModeType, "CameraModeType",
            {{"Base", CameraModeType::Base}, {"Game", CameraModeType::Game}});

}  // namespace game
