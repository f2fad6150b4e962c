/*
 * Clears the counts, equips the vehicle if one is named, puts the recorder and perhaps the
 * automatic player on one surviving object, then registers a callback that reads the recorder when
 * the report is built.
 */
#include "game/core/GameRun.h"

#include "engine/core/RunReport.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/SceneManager.h"
#include "game/core/AutoPlayer.h"
#include "game/core/RunRecorder.h"
#include "game/core/RunStats.h"
#include "game/core/RunVehicle.h"

namespace game {

void GameRun::Begin(const Options& options, const std::string& vehicle) {
    RunStats::Reset();
    if (!vehicle.empty()) RunVehicle::Equip(vehicle);
    engine::SceneObject* run = engine::SceneObject::Create("SYS Run");
    engine::SceneManager::MarkSurvivor(run);
    run->AddComponent<RunRecorder>();
    if (options.autoplay) run->AddComponent<AutoPlayer>()->printProgress = !options.quiet;
    // Asked at exit; without the recorder (the runtime is gone) the summary taken at quit.
    engine::RunReport::AddContributor("game", [](engine::RunReport& report) {
        // Looked up when the callback runs, not captured in Begin, so a recorder that is gone by
        // then gives null here instead of a dangling pointer.
        const RunRecorder* recorder = RunRecorder::instance.Get();
        const RunRecorder::Summary summary = recorder ? recorder->Collect() : RunRecorder::Final();
        for (const auto& [key, value] : summary) report.Set(key, value);
    });
}

}  // namespace game
