#include "game/core/GameRun.h"

#include <fstream>

#include "engine/core/SceneObject.h"
#include "engine/scene/SceneManager.h"
#include "game/core/AutoPlayer.h"
#include "game/core/RunRecorder.h"
#include "game/core/RunStats.h"

namespace game {

void GameRun::Begin(const Options& options) {
    RunStats::Reset();
    engine::SceneObject* run = engine::SceneObject::Create("SYS Run");
    engine::SceneManager::MarkSurvivor(run);
    run->AddComponent<RunRecorder>();
    if (options.autoplay) run->AddComponent<AutoPlayer>()->printProgress = !options.quiet;
}

bool GameRun::WriteReport(const std::string& file, std::string& problem) {
    const RunRecorder* recorder = RunRecorder::instance.Get();
    RunRecorder::Summary summary = RunRecorder::Final();
    if (summary.empty() && recorder) summary = recorder->Collect();
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        problem = "cannot write \"" + file + "\"";
        return false;
    }
    out << RunRecorder::ToJson(summary);
    out.close();
    if (!out) {
        problem = "writing \"" + file + "\" failed";
        return false;
    }
    return true;
}

}  // namespace game
