#pragma once

namespace game {

// What a pop tip shows: nothing new, a plain text, or a level start ("LEVEL n STARTS").
enum class PopTipType {
    None = 0,
    PureText = 1,
    Level = 2,
};

// Gives content the type names.
void RegisterPopTipTypeEnum();

}  // namespace game
