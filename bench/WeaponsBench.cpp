// The headless frame of the world test scene while the Tank, standing on the road, shells a
// brick house of about 2,000 fragments: its turrets track the building, the cannon fires its
// clips, every shell damages the bricks in its radius, explodes (pushing the loose pieces and
// shaking the camera) and breaks some into debris, resources and smoke. One run per iteration;
// counters are per frame, in milliseconds: the median and the 99th percentile of the frames of
// the shelling, the worst one, and, as a floor from the same run, the median frame of the same
// scene before the tank drives up (idling next to the intact town).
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
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/SaveStore.h"
#include "game/core/EventBus.h"
#include "game/core/GameManager.h"
#include "game/core/RunVehicle.h"
#include "game/vehicle/Vehicle.h"
#include "game/vehicle/VehicleCannon.h"
#include "game/world/Building.h"
#include "game/world/BuildingArea.h"

namespace {

constexpr float DT = 1.0f / 60.0f;
constexpr int IDLE_FRAMES = 120;
constexpr int RUN_UP_FRAMES = 40;
constexpr int FIRE_FRAMES = 60 * 12;

// A two-storey brick house of about 2,000 bricks, across the tank's road.
const char* BIG_HOUSE = R"({
  "name": "Big House", "position": [0, 0, 6],
  "components": [ { "type": "Building", "buildingData": "data/buildings/brick_house",
                    "debrisData": "data/debris/brick", "resourceAmount": 100 } ],
  "generate": { "kind": "Building", "style": "BrickHouse", "footprint": [14, 12], "floors": 2, "seed": 21 } })";


void BM_WorldTestTankFire2000(benchmark::State& state) {
    namespace fs = std::filesystem;
    std::string dir = fs::temp_directory_path().string() + "/rubble-bench-tank-XXXXXX";
    if (!::mkdtemp(dir.data())) {
        state.SkipWithError("no temp folder");
        return;
    }
    engine::SaveStore::SetDirectory(dir);
    engine::Assets::SetContentRoot(RUBBLE_CONTENT_DIR);
    std::vector<double> fire, idle;
    int fragments = 0, broken = 0, shots = 0;
    for (auto _ : state) {
        std::optional<engine::Runtime> rt;
        rt.emplace();
        game::EventBus::Reset();
        engine::Input::Reset();
        engine::Random::Seed(3);
        if (!engine::ProjectLoader::Load() || !game::RunVehicle::Equip("Tank") ||
            !engine::SceneManager::LoadNow("scenes/world_test")) {
            state.SkipWithError("the world test scene with the tank does not load");
            return;
        }
        rt->Frame(DT);
        game::GameManager* game = game::GameManager::instance.Get();
        game::BuildingArea* area = game ? game->BuildingArea() : nullptr;
        game::Vehicle* tank = game ? game->Vehicle() : nullptr;
        engine::Transform* gunner = tank ? tank->GetTransform().Find("Gunner/Lv0") : nullptr;
        game::VehicleCannon* cannon = gunner ? gunner->Owner().GetComponent<game::VehicleCannon>() : nullptr;
        if (!area || !cannon) {
            state.SkipWithError("the scene has no building area or no tank");
            return;
        }
        if (engine::Transform* small = area->GetTransform().Find("Brick House"))
            small->Owner().SetActive(false);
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

        auto timed = [&](std::vector<double>* into, int frames) {
            for (int i = 0; i < frames; ++i) {
                const auto t0 = std::chrono::steady_clock::now();
                rt->Frame(DT);
                if (into)
                    into->push_back(
                        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                            .count());
            }
        };
        // The tank's first shots go wherever its gun points before its first aim: the idle
        // floor is measured with it looking at the town, firing from its second second on.
        timed(&idle, IDLE_FRAMES);
        const int before = cannon->ShotCount();
        engine::Input::SetKey(engine::Input::Key::W, true);
        timed(nullptr, RUN_UP_FRAMES);
        engine::Input::ReleaseAllKeys();
        timed(&fire, FIRE_FRAMES);
        broken = building->DestroyedFragCount();
        shots = cannon->ShotCount() - before;
        rt.reset();
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    state.counters["median_ms"] = bench::Percentile(fire, 0.5);
    state.counters["p99_ms"] = bench::Percentile(fire, 0.99);
    state.counters["max_ms"] = bench::Percentile(fire, 1.0);
    state.counters["idle_median_ms"] = bench::Percentile(idle, 0.5);
    state.counters["fragments"] = fragments;
    state.counters["broken"] = broken;
    state.counters["shots"] = shots;
}
BENCHMARK(BM_WorldTestTankFire2000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
