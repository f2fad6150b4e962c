#pragma once

namespace game {

// Registers the engine rooms the game builds on and every game class for content. Called once
// by the executable (and by the game's tests); later calls do nothing.
void RegisterGameTypes();

}  // namespace game
