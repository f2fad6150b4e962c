#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/app/AppOptions.h"

namespace engine {

class Runtime;

// The executable's main loop: parses the command line, loads the project and the start
// scene, and runs frames headless (fixed delta) or in a window.
class App {
public:
    // Parses argv; returns -1 to go on, or an exit status: 0 after --help, 2 after a bad
    // option, with one line on stderr for each (a number that is not one, out of range, or
    // not finite; an unknown option). `title` heads the --help text (the game names itself).
    static int ParseOptions(int argc, char** argv, AppOptions& options, const char* title = "");
    // The places a run writes to that cannot be used, one line each: the save folder (made
    // when missing; a given one only when its parent exists), and the --audio-out,
    // --screenshot and --report files. Run checks them after loading the project, before
    // anything else, and exits with 2 when any is listed.
    static std::vector<std::string> CheckPlaces(const AppOptions& options);
    static int Main(int argc, char** argv, const char* title = "");
    static int Run(const AppOptions& options);

    // Ends the main loop after the current frame (the game's quit, a closed window).
    static void RequestQuit();
    static bool QuitRequested();
    static const AppOptions& Options();

    // Rooms and the game plug start-up work in here (services, audio, windowed backends).
    using StartupHook = std::function<void(const AppOptions&)>;
    static void AddStartupHook(StartupHook hook);

    static int RunHeadless(const AppOptions& options, Runtime& rt);
    // A checksum of every scene object's path and world pose (active and survivor scenes).
    static std::uint64_t PoseChecksum(Runtime& rt);
    // Presses and releases the keys of --hold and the pointer taps of --tap for this much
    // simulated time (both runners call it before every frame).
    static void ApplyHeldKeys(double seconds);
};

}  // namespace engine
