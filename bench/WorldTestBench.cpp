// The headless frame of the world test scene while the Roller, driven by its joystick's keys,
// crushes a building of about 2,000 fragments: every fragment it touches breaks, drops a
// resource and puffs smoke, and the resources fly into its cart. One run of the whole drive
// per iteration; counters are per frame, in milliseconds: the median and the 99th percentile
// of the frames of the drive, the worst one, and, as a floor from the same run, the median
// frame of the same scene before the drive (the Roller idling next to the intact town).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "bench/BenchSupport.h"
#include "engine/content/Assets.h"
#include "engine/content/ProjectLoader.h"
#include "engine/content/TreeBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/SaveStore.h"
#include "game/core/EventBus.h"
#include "game/core/GameManager.h"
#include "game/vehicle/Vehicle.h"
#include "game/vehicle/VehicleBasket.h"
#include "game/world/Building.h"
#include "game/world/BuildingArea.h"
#include "game/world/Resource.h"

namespace {

constexpr float DT = 1.0f / 60.0f;
constexpr int IDLE_FRAMES = 120;
constexpr int DRIVE_FRAMES = 60 * 12;

// A two-storey brick house of about 2,000 bricks, across the Roller's road.
const char* BIG_HOUSE = R"({
  "name": "Big House", "position": [0, 0, 4],
  "components": [ { "type": "Building", "buildingData": "data/buildings/brick_house",
                    "debrisData": "data/debris/brick", "resourceAmount": 100 } ],
  "generate": { "kind": "Building", "style": "BrickHouse", "footprint": [14, 12], "floors": 2, "seed": 21 } })";


void BM_WorldTestCrush2000(benchmark::State& state) {
    namespace fs = std::filesystem;
    std::string dir = fs::temp_directory_path().string() + "/rubble-bench-world-XXXXXX";
    if (!::mkdtemp(dir.data())) {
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
        game::EventBus::Reset();
        engine::Input::Reset();
        engine::Random::Seed(3);
        if (!engine::ProjectLoader::Load() || !engine::SceneManager::LoadNow("scenes/world_test")) {
            state.SkipWithError("the world test scene does not load");
            return;
        }
        rt->Frame(DT);
        game::GameManager* game = game::GameManager::instance.Get();
        game::BuildingArea* area = game ? game->BuildingArea() : nullptr;
        game::Vehicle* roller = game ? game->Vehicle() : nullptr;
        if (!area || !roller) {
            state.SkipWithError("the scene has no building area or no vehicle");
            return;
        }
        // The big house takes the small one's place on the road.
        if (engine::Transform* small = area->GetTransform().Find("Brick House"))
            small->Owner().SetActive(false);
        // The builder reads the fields at Finish from this node: it must outlive that.
        const nlohmann::json node = nlohmann::json::parse(BIG_HOUSE);
        engine::TreeBuilder builder;
        engine::SceneObject* house = builder.BuildTree(node, "bench");
        if (!builder.Finish() || !house) {
            state.SkipWithError("the big house does not build");
            return;
        }
        rt->Attach(house, &area->GetTransform());
        auto* building = house->GetComponent<game::Building>();
        fragments = building->OriginFragCount();

        auto timed = [&](std::vector<double>& into, int frames) {
            for (int i = 0; i < frames; ++i) {
                const auto t0 = std::chrono::steady_clock::now();
                rt->Frame(DT);
                into.push_back(
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            }
        };
        timed(idle, IDLE_FRAMES);
        // Up the road through the house, back down through its east side, up again through
        // its west side.
        using Key = engine::Input::Key;
        engine::Input::SetKey(Key::W, true);
        timed(drive, DRIVE_FRAMES / 3);
        engine::Input::ReleaseAllKeys();
        engine::Input::SetKey(Key::S, true);
        engine::Input::SetKey(Key::D, true);
        timed(drive, DRIVE_FRAMES / 3);
        engine::Input::ReleaseAllKeys();
        engine::Input::SetKey(Key::W, true);
        engine::Input::SetKey(Key::A, true);
        timed(drive, DRIVE_FRAMES / 3);
        engine::Input::ReleaseAllKeys();

        broken = building->DestroyedFragCount();
        carted = roller->basket->Amount();
        resources = 0;
        for (engine::SceneObject* root : rt->ActiveScene().Roots())
            resources += static_cast<int>(root->GetComponentsInChildren<game::Resource>(true).size());
        rt.reset();
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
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
