// The game's real path on map 1: loading the scene, and the headless frame while the automatic
// player crushes, carts and sells (the same run as `rubble --headless --autoplay`).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "engine/content/Assets.h"
#include "engine/content/ProjectLoader.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/SaveStore.h"
#include "game/core/GameManager.h"
#include "game/core/GameRun.h"
#include "game/core/RunRecorder.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* MAP = "scenes/map_1";
constexpr float DT = 1.0f / 60.0f;

std::filesystem::path FreshSaveDir() {
    return bench::FreshDir("map");
}


// From the call to the first frame it can run: reading the scene, generating its buildings,
// creating every component. The first load of the process also reads the assets and
// templates; later ones find them loaded, as a map change in the game does.
void BM_Map1Load(benchmark::State& state) {
    const std::filesystem::path saves = FreshSaveDir();
    std::vector<double> loads;
    for (auto _ : state) {
        engine::Runtime rt;
        engine::ProjectLoader::Load();
        engine::SaveStore::SetDirectory(saves);
        const auto start = Clock::now();
        const bool ok = engine::SceneManager::LoadNow(MAP);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (!ok) state.SkipWithError("map 1 does not load");
        loads.push_back(ms);
        state.SetIterationTime(ms * 1e-3);
    }
    state.counters["first_ms"] = loads.empty() ? 0 : loads.front();
    state.counters["median_ms"] = bench::Percentile(loads, 0.5);
    std::error_code ec;
    std::filesystem::remove_all(saves, ec);
}
BENCHMARK(BM_Map1Load)->Iterations(6)->UseManualTime()->Unit(benchmark::kMillisecond);

// Frames of automatic play from an empty save, `range(0)` simulated seconds, each timed.
void BM_Map1AutoplayFrame(benchmark::State& state) {
    const int frames = static_cast<int>(state.range(0) / DT);
    std::vector<double> ms;
    float progress = 0;
    for (auto _ : state) {
        const std::filesystem::path saves = FreshSaveDir();
        // A new game: the save data asset is read again, not left over from an earlier run.
        engine::Assets::Clear();
        {
            engine::Runtime rt;
            engine::ProjectLoader::Load();
            engine::SaveStore::SetDirectory(saves);
            engine::Random::Seed(1);
            game::GameRun::Begin({/*autoplay=*/true, /*quiet=*/true});
            if (!engine::SceneManager::LoadNow(MAP)) state.SkipWithError("map 1 does not load");
            ms.clear();
            ms.reserve(static_cast<size_t>(frames));
            for (int i = 0; i < frames; ++i) {
                const auto start = Clock::now();
                rt.Frame(DT);
                ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            }
            if (game::GameManager* game = game::GameManager::instance.Get()) progress = game->RawProgress();
        }
        std::error_code ec;
        std::filesystem::remove_all(saves, ec);
        double total = 0;
        for (double m : ms) total += m;
        state.SetIterationTime(total * 1e-3);
    }
    state.counters["frame_median_ms"] = bench::Percentile(ms, 0.5);
    state.counters["frame_p99_ms"] = bench::Percentile(ms, 0.99);
    state.counters["frame_max_ms"] = bench::Percentile(ms, 1.0);
    state.counters["progress"] = progress;
}
BENCHMARK(BM_Map1AutoplayFrame)
    ->Arg(120)
    ->Arg(600)
    ->ArgName("seconds")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
