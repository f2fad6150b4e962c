#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/app/App.h"
#include "engine/app/AppTypes.h"
#include "game/GameTypes.h"
#include "game/core/GameRun.h"

namespace {

// The game's own options, taken out of the command line before the engine reads the rest:
//   --autoplay          the game plays itself
//   --report FILE.json  a flat JSON summary of the run, written at exit
struct GameOptions {
    bool autoplay = false;
    bool quiet = false;
    std::string report;
    bool bad = false;
};

GameOptions TakeGameOptions(std::vector<char*>& args) {
    GameOptions o;
    std::vector<char*> rest;
    bool headless = false, timed = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string a = args[i];
        if (a == "--autoplay") {
            o.autoplay = true;
            continue;
        }
        if (a == "--report" || a.rfind("--report=", 0) == 0) {
            if (a == "--report") {
                if (i + 1 >= args.size()) {
                    std::fprintf(stderr, "rubble: --report needs a file name (see --help)\n");
                    o.bad = true;
                    continue;
                }
                o.report = args[++i];
            } else {
                o.report = a.substr(9);
            }
            continue;
        }
        if (a == "--quiet") o.quiet = true;
        if (a == "--headless") headless = true;
        if (a == "--frames" || a == "--seconds" || a == "--check-content" || a == "--help" || a == "-h")
            timed = true;
        rest.push_back(args[i]);
    }
    // Without a display and without a limit the game plays itself for a while (App::Main ends
    // such a run after 10 simulated seconds).
    if (!headless && !timed && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) o.autoplay = true;
    args = rest;
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    const GameOptions game = TakeGameOptions(args);
    if (game.bad) return 2;
    // The engine's rooms in layer order, then the game: everything content can name.
    engine::RegisterAppTypes();
    game::RegisterGameTypes();
    engine::App::AddStartupHook([game](const engine::AppOptions&) {
        game::GameRun::Begin({game.autoplay, game.quiet});
    });
    // The automatic player prints its own line per second in place of the engine's.
    static char quiet[] = "--quiet";
    if (game.autoplay && !game.quiet) args.push_back(quiet);
    args.push_back(nullptr);
    int status = engine::App::Main(static_cast<int>(args.size()) - 1, args.data());
    if (!game.report.empty()) {
        std::string problem;
        if (!game::GameRun::WriteReport(game.report, problem)) {
            std::fprintf(stderr, "rubble: --report: %s\n", problem.c_str());
            if (status == 0) status = 1;
        }
    }
    return status;
}
