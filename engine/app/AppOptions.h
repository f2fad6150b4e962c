#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Command-line options of the game executable.
struct AppOptions {
    std::string program = "game";  // the name it was started by, for messages
    bool headless = false;
    int frames = -1;             // stop after this many frames (-1: no limit)
    float seconds = -1;          // stop after this much simulated time (-1: no limit)
    float delta = 1.0f / 60.0f;  // fixed frame delta of headless runs
    std::string scene;           // start scene instead of the project's
    uint64_t seed = 1;
    std::string saveDir;
    std::string contentDir;
    bool checkContent = false;
    std::vector<std::string> formatContent;  // content JSON files to lay out in the house style
    bool mute = false;
    std::string audioOut;
    int width = 0, height = 0;
    bool fullscreen = false;
    std::string screenshot;
    int quality = -1;
    std::string report;  // a JSON summary of the run, written at exit
    bool quiet = false;
    // Keys held for automatic play: "W", "W@1.5", "W@1.5-3" (seconds of simulated time).
    std::vector<std::string> hold;
    // Pointer taps: "X,Y@T", X and Y shares of the window from its top-left, T simulated seconds.
    std::vector<std::string> tap;
};

}  // namespace engine
