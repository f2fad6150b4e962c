#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/app/AppTypes.h"
#include "engine/content/Assets.h"
#include "engine/content/ProjectLoader.h"
#include "engine/core/Log.h"
#include "engine/services/SaveStore.h"
#include "game/GameTypes.h"

// What every fuzz target needs once: all types registered, the shipped project and content,
// a save folder of its own, and a quiet log (each input's lines are captured and dropped).
namespace fuzz_support {

inline void Start() {
    engine::RegisterAppTypes();
    game::RegisterGameTypes();
    engine::Assets::SetContentRoot(RUBBLE_CONTENT_DIR);
    engine::Log::SetConsoleLevel(engine::Log::Level::Error);
    {
        engine::LogCapture quiet;
        engine::ProjectLoader::Load();
    }
    char pattern[] = "/tmp/rubble-fuzz-XXXXXX";
    if (!::mkdtemp(pattern)) std::abort();
    engine::SaveStore::SetDirectory(pattern);
}

// Fails the input loudly: a broken promise of the code under test, not a bad input.
[[noreturn]] inline void Broken(const std::string& what) {
    std::fprintf(stderr, "fuzz: %s\n", what.c_str());
    std::abort();
}

}  // namespace fuzz_support
