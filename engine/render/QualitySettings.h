#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/QualityLevel.h"

namespace engine {

// The engine's graphics quality levels (0 = lowest) and the one in use. The levels come
// from ProjectSettings::Get().qualityLevels, a list of objects such as
//   {"name": "Low", "shadowsEnabled": false, "shadowResolution": 512, "antiAliasing": 0,
//    "fxaa": false, "renderScale": 0.75, "postProcessing": false, "softShadows": false}
// in level order; an empty list gives the four built-in levels Low, Medium, High, Ultra,
// and an entry's missing values are taken from the built-in level of the same index (the
// last one past the fourth). The first level in use is ProjectSettings::defaultQuality, until
// the renderer is known (UseRendererDefault) or a level is chosen.
class QualitySettings {
public:
    static constexpr int BUILTIN_LEVEL_COUNT = 4;

    static int GetQualityLevel();
    // Switches level (clamped into range). Cheap changes take effect from the next frame;
    // with applyExpensiveChanges off, those that rebuild GPU resources (anti-aliasing,
    // shadow map size) are left for the backend to apply when it suits it
    // (ExpensiveChangesPending).
    static void SetQualityLevel(int level, bool applyExpensiveChanges = true);
    static int LevelCount();
    static std::vector<std::string> Names();
    // Level by index (clamped into range).
    static const QualityLevel& Level(int index);
    static const QualityLevel& Current() { return Level(GetQualityLevel()); }
    // The built-in level of an index (clamped to 0..3).
    static QualityLevel BuiltinLevel(int index);

    // Raised on every level change (a backend re-applies settings when it moves).
    static uint32_t Version();
    static bool ExpensiveChangesPending();
    // Called by the backend once it has applied the deferred changes.
    static void ClearExpensiveChangesPending();

    // Starts at the project's level for the renderer that draws: its "softwareDefault" where GL
    // draws in software, else its "default". A level chosen before (the player's saved one, the
    // command line's) is kept, and so is one chosen after. True when it changed the level.
    static bool UseRendererDefault(bool softwareRasteriser);
    // Whether UseRendererDefault has run: the level now is the one chosen for the renderer that
    // draws (or the command line's), not the project's first guess.
    static bool RendererKnown();
    // Whether a level has been chosen with SetQualityLevel since the levels were read.
    static bool LevelChosen();
    // The command line's level: set now and held against the saved options a game applies as it
    // starts, until a level is chosen again (SetQualityLevel: the options page still changes it).
    static void PinQualityLevel(int level);
    static bool QualityLevelPinned();

    // Reads the levels from the project settings again (after they changed).
    static void Reload();
    // Back to the state before first use: the next call reads the project settings.
    static void Reset();
};

}  // namespace engine
