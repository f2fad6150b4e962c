#include "engine/app/App.h"
#include "engine/app/AppTypes.h"
#include "game/GameTypes.h"

int main(int argc, char** argv) {
    // The engine's rooms in layer order, then the game: everything content can name.
    engine::RegisterAppTypes();
    game::RegisterGameTypes();
    return engine::App::Main(argc, argv, "Rubble: crush the town, cart the rubble, upgrade the machine.");
}
