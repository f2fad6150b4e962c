#pragma once

namespace engine {

// Registers every engine room, in layer order, and the app's own frame systems. The
// executable calls it (then the game's registration) before App::Main.
void RegisterAppTypes();

}  // namespace engine
