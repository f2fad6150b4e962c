#pragma once

#include <string>

namespace game {

// The vehicle a run plays with (`--vehicle NAME`): the catalogue's vehicle of that name is
// given to the save if it does not own it yet and equipped, and the save is written, so the
// game controller of every map spawns it. Meant for test and play runs with a save folder of
// their own.
class RunVehicle {
public:
    // False, with an error line naming the vehicles there are, when the catalogue has none of
    // that name; the save is then left as it was.
    static bool Equip(const std::string& name);
};

}  // namespace game
