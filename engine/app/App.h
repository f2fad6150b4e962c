#pragma once

#include <functional>
#include <vector>

#include "engine/app/AppOptions.h"

namespace engine {

class Runtime;

// The executable's main loop: parses the command line, loads the project and the start
// scene, and runs frames headless (fixed delta) or in a window.
class App {
public:
    // Parses argv; returns -1 to go on, or an exit status (after --help or a bad option).
    static int ParseOptions(int argc, char** argv, AppOptions& options);
    static int Main(int argc, char** argv);
    static int Run(const AppOptions& options);

    // Ends the main loop after the current frame (the game's quit, a closed window).
    static void RequestQuit();
    static bool QuitRequested();
    static const AppOptions& Options();

    // Rooms and the game plug start-up work in here (services, audio, windowed backends).
    using StartupHook = std::function<void(const AppOptions&)>;
    static void AddStartupHook(StartupHook hook);

    static int RunHeadless(const AppOptions& options, Runtime& rt);
    // Presses and releases the keys of --hold for this much simulated time (both runners call
    // it before every frame).
    static void ApplyHeldKeys(double seconds);
};

}  // namespace engine
