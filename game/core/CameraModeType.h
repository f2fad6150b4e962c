#pragma once

namespace game {

// Which camera rig films the vehicle: the view of the base, or the close view for driving
// around the level. Saved in PlayerData and applied when a game scene starts.
enum class CameraModeType {
    Base = 0,
    Game = 1,
};

// Gives content the mode names.
void RegisterCameraModeTypeEnum();

}  // namespace game
