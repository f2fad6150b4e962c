// The headless frame of the world test scene while the Tank, standing on the road, shells a
// brick house of about 2,000 fragments: its turrets track the building, the cannon fires its
// clips, every shell damages the bricks in its radius, explodes (pushing the loose pieces and
// shaking the camera) and breaks some into debris, resources and smoke. One run per iteration;
// counters are per frame, in milliseconds: the median and the 99th percentile of the frames of
// the shelling, the worst one, and, as a floor from the same run, the median frame of the same
// scene before the tank drives up (idling next to the intact town).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <optional>
#include <vector>

#include "bench/BenchSupport.h"
#include "engine/content/Assets.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/SaveStore.h"
#include "game/core/GameManager.h"
#include "game/vehicle/Vehicle.h"
#include "game/vehicle/VehicleCannon.h"
#include "game/world/Building.h"

namespace {

constexpr float DT = 1.0f / 60.0f;
constexpr int IDLE_FRAMES = 120;
constexpr int RUN_UP_FRAMES = 40;
constexpr int FIRE_FRAMES = 60 * 12;

void BM_WorldTestTankFire2000(benchmark::State& state) {
    const std::string dir = bench::FreshDir("tank");
    if (dir.empty()) {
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
        std::string error;
        // The house stands across the tank's road.
        game::Building* building = bench::WorldTestWithBigHouse(*rt, 6, "Tank", error);
        game::Vehicle* tank = building ? game::GameManager::instance.Get()->Vehicle() : nullptr;
        engine::Transform* gunner = tank ? tank->GetTransform().Find("Gunner/Lv0") : nullptr;
        game::VehicleCannon* cannon = gunner ? gunner->Owner().GetComponent<game::VehicleCannon>() : nullptr;
        if (!cannon) {
            state.SkipWithError(building ? "the tank has no cannon" : error.c_str());
            return;
        }
        fragments = building->OriginFragCount();

        // The tank's first shots go wherever its gun points before its first aim: the idle
        // floor is measured with it looking at the town, firing from its second second on.
        bench::TimedFrames(*rt, IDLE_FRAMES, DT, &idle);
        const int before = cannon->ShotCount();
        engine::Input::SetKey(engine::Input::Key::W, true);
        bench::TimedFrames(*rt, RUN_UP_FRAMES, DT, nullptr);
        engine::Input::ReleaseAllKeys();
        bench::TimedFrames(*rt, FIRE_FRAMES, DT, &fire);
        broken = building->DestroyedFragCount();
        shots = cannon->ShotCount() - before;
        rt.reset();
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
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
