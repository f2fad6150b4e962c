#pragma once

#include <string>

namespace game {

// One run of the program as the game sees it: the recorder that keeps its facts, the
// automatic player when asked for, and the summary written at the end. The executable calls
// Begin before the start scene loads and WriteReport after the last frame.
class GameRun {
public:
    struct Options {
        // Let the automatic player drive.
        bool autoplay = false;
        // No progress lines.
        bool quiet = false;
    };

    // Resets the run's counts and makes the survivors that follow the run.
    static void Begin(const Options& options);
    // Writes the summary taken at quit (or, without one, the summary now) to `file`; false,
    // with the reason in `problem`, when the file cannot be written.
    static bool WriteReport(const std::string& file, std::string& problem);
};

}  // namespace game
