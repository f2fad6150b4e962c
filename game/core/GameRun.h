#pragma once

#include <string>

namespace game {

// One run of the program as the game sees it: the recorder that keeps its facts (its summary
// goes into the run report, `--report`), and the automatic player when asked for. The
// executable calls Begin before the start scene loads.
class GameRun {
public:
    struct Options {
        // Let the automatic player drive.
        bool autoplay = false;
        // No progress lines.
        bool quiet = false;
    };

    // Resets the run's counts, makes the survivors that follow the run and adds the game's
    // keys to the run report. A vehicle named (`--vehicle`) is given to the save and equipped
    // first (RunVehicle).
    static void Begin(const Options& options, const std::string& vehicle = "");
};

}  // namespace game
