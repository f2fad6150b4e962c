#include <cstdlib>
#include <string>
#include <vector>

#include "engine/app/App.h"
#include "engine/app/AppTypes.h"
#include "game/GameTypes.h"
#include "game/core/GameRun.h"

namespace {

// The game's own options, taken out of the command line before the engine reads the rest:
//   --autoplay        the game plays itself
//   --vehicle NAME    plays with that vehicle of the catalogue (given to the save and equipped)
struct GameOptions {
    bool autoplay = false;
    bool quiet = false;
    std::string vehicle;
};

GameOptions TakeGameOptions(std::vector<char*>& args) {
    GameOptions o;
    std::vector<char*> rest;
    bool headless = false, limited = false;
    for (size_t i = 0; i < args.size(); ++i) {
        char* arg = args[i];
        const std::string a = arg;
        if (a == "--autoplay") {
            o.autoplay = true;
            continue;
        }
        if (a == "--vehicle" && i + 1 < args.size()) {
            o.vehicle = args[++i];
            continue;
        }
        if (a == "--quiet") o.quiet = true;
        if (a == "--headless") headless = true;
        if (a == "--frames" || a == "--seconds" || a == "--check-content" || a == "--help" || a == "-h")
            limited = true;
        rest.push_back(arg);
    }
    // Without a display and without a limit the game plays itself for a while (the engine ends
    // such a run after 10 simulated seconds).
    if (!headless && !limited && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        o.autoplay = true;
    args = rest;
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    const GameOptions game = TakeGameOptions(args);
    // The engine's rooms in layer order, then the game: everything content can name.
    engine::RegisterAppTypes();
    game::RegisterGameTypes();
    engine::App::AddStartupHook([game](const engine::AppOptions&) {
        game::GameRun::Begin({game.autoplay, game.quiet}, game.vehicle);
    });
    // The automatic player prints its own line per second in place of the engine's.
    static char quiet[] = "--quiet";
    if (game.autoplay && !game.quiet) args.push_back(quiet);
    args.push_back(nullptr);
    return engine::App::Main(static_cast<int>(args.size()) - 1, args.data(),
                             "Rubble: crush the town, cart the rubble, upgrade the machine. "
                             "--autoplay: the game plays itself. --vehicle NAME: play with that vehicle.");
}
