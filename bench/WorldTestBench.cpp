// The headless frame of the world test scene while the Roller, driven by its joystick's keys,
// crushes a building of about 2,000 fragments: every fragment it touches breaks, drops a
// resource and puffs smoke, and the resources fly into its cart. One run of the whole drive
// per iteration; counters are per frame, in milliseconds: the median and the 99th percentile
// of the frames of the drive, the worst one, and, as a floor from the same run, the median
// frame of the same scene before the drive (the Roller idling next to the intact town).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <optional>
#include <vector>

#include "bench/BenchSupport.h"
#include "engine/content/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/SaveStore.h"
#include "game/core/GameManager.h"
#include "game/vehicle/Vehicle.h"
#include "game/vehicle/VehicleBasket.h"
#include "game/world/Building.h"
#include "game/world/Resource.h"

namespace {

constexpr float DT = 1.0f / 60.0f;
constexpr int IDLE_FRAMES = 120;
constexpr int DRIVE_FRAMES = 60 * 12;

void BM_WorldTestCrush2000(benchmark::State& state) {
    const std::string dir = bench::FreshDir("world");
    if (dir.empty()) {
        state.SkipWithError("no temp folder");
        return;
    }
    engine::SaveStore::SetDirectory(dir);
    engine::Assets::SetContentRoot(RUBBLE_CONTENT_DIR);
    std::vector<double> drive, idle;
    int fragments = 0, broken = 0, resources = 0, carted = 0;
    for (auto _ : state) {
        std::optional<engine::Runtime> rt;
        rt.emplace();
        std::string error;
        // The big house takes the small one's place on the Roller's road.
        game::Building* building = bench::WorldTestWithBigHouse(*rt, 4, nullptr, error);
        if (!building) {
            state.SkipWithError(error.c_str());
            return;
        }
        game::Vehicle* roller = game::GameManager::instance.Get()->Vehicle();
        fragments = building->OriginFragCount();

        bench::TimedFrames(*rt, IDLE_FRAMES, DT, &idle);
        // Up the road through the house, back down through its east side, up again through
        // its west side.
        using Key = engine::Input::Key;
        engine::Input::SetKey(Key::W, true);
        bench::TimedFrames(*rt, DRIVE_FRAMES / 3, DT, &drive);
        engine::Input::ReleaseAllKeys();
        engine::Input::SetKey(Key::S, true);
        engine::Input::SetKey(Key::D, true);
        bench::TimedFrames(*rt, DRIVE_FRAMES / 3, DT, &drive);
        engine::Input::ReleaseAllKeys();
        engine::Input::SetKey(Key::W, true);
        engine::Input::SetKey(Key::A, true);
        bench::TimedFrames(*rt, DRIVE_FRAMES / 3, DT, &drive);
        engine::Input::ReleaseAllKeys();

        broken = building->DestroyedFragCount();
        carted = roller->basket->Amount();
        resources = 0;
        for (engine::SceneObject* root : rt->ActiveScene().Roots())
            resources += static_cast<int>(root->GetComponentsInChildren<game::Resource>(true).size());
        rt.reset();
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    state.counters["median_ms"] = bench::Percentile(drive, 0.5);
    state.counters["p99_ms"] = bench::Percentile(drive, 0.99);
    state.counters["max_ms"] = bench::Percentile(drive, 1.0);
    state.counters["idle_median_ms"] = bench::Percentile(idle, 0.5);
    state.counters["fragments"] = fragments;
    state.counters["broken"] = broken;
    state.counters["resources"] = resources;
    state.counters["carted"] = carted;
}
BENCHMARK(BM_WorldTestCrush2000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
