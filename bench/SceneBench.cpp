// Loading a map in steps: a scene of one root (the game controller) holding 20,000 fragments
// (buildings of fragments, each with a box collider, a rigid body and a mesh renderer) is
// loaded with LoadAsync one frame at a time, as the game's loading screen does. Reported:
// how many frames it takes, the worst frame, and the steps of the percentage on the way.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "engine/content/Assets.h"
#include "engine/content/ProjectLoader.h"
#include "engine/core/Runtime.h"
#include "engine/scene/SceneManager.h"

namespace scene_bench {

using namespace engine;
namespace fs = std::filesystem;

constexpr int BUILDINGS = 200;
constexpr int FRAGMENTS_PER_BUILDING = 100;  // 20,000 in all

// Writes the map into a content folder of its own, written as a designer would not (every
// fragment spelt out), so the loader has every object to read.
std::string WriteMap() {
    const std::string dir = bench::FreshDir("content");
    if (dir.empty()) return {};
    fs::create_directories(fs::path(dir) / "scenes");
    std::ofstream(fs::path(dir) / "project.json") << R"({"layers": ["Default"], "fixedStep": 0.02})";
    nlohmann::json buildings = nlohmann::json::array();
    for (int b = 0; b < BUILDINGS; ++b) {
        nlohmann::json fragments = nlohmann::json::array();
        for (int f = 0; f < FRAGMENTS_PER_BUILDING; ++f) {
            fragments.push_back({{"name", "Fragment " + std::to_string(f)},
                                 {"position", {f % 5, (f / 25) * 0.5, (f / 5) % 5}},
                                 {"components",
                                  {{{"type", "BoxCollider"}, {"size", {0.5, 0.5, 0.5}}},
                                   {{"type", "RigidBody"}, {"mass", 2}, {"isKinematic", true}},
                                   {{"type", "MeshRenderer"}, {"mesh", "cube"}}}}});
        }
        buildings.push_back({{"name", "House " + std::to_string(b)},
                             {"position", {(b % 20) * 8, 0, (b / 20) * 8}},
                             {"children", std::move(fragments)}});
    }
    nlohmann::json scene = {{"name", "Fragments"},
                            {"objects", {{{"name", "Game Controller"}, {"children", std::move(buildings)}}}}};
    std::ofstream(fs::path(dir) / "scenes" / "fragments.json") << scene.dump();
    return dir;
}

struct Load {
    std::vector<float> progress;  // after each frame
    std::vector<double> ms;       // each frame's wall time
    bool ok = false;
};

// One asynchronous load, frame by frame, in a fresh runtime.
Load LoadOnce() {
    Load load;
    auto rt = std::make_unique<Runtime>();
    ProjectLoader::Load();
    Assets::ReadJson("scenes/fragments");  // from disk once, as a loading screen's first frame does
    auto op = SceneManager::LoadAsync("scenes/fragments");
    while (!op->IsDone()) {
        const auto t0 = std::chrono::steady_clock::now();
        rt->Frame(1 / 60.f);
        load.ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        load.progress.push_back(op->Progress());
    }
    load.ok = !op->Failed() && rt->ActiveScene().ObjectCount() >= BUILDINGS * FRAGMENTS_PER_BUILDING;
    return load;
}

// state.range(0): the work per frame (SceneManager::SetAsyncBudget); 0 is the default.
void BM_LoadAsyncFragments(benchmark::State& state) {
    const int budget =
        state.range(0) > 0 ? static_cast<int>(state.range(0)) : SceneManager::DEFAULT_ASYNC_BUDGET;
    SceneManager::SetAsyncBudget(budget);
    const std::string dir = WriteMap();
    if (dir.empty()) {
        state.SkipWithError("no temp folder");
        return;
    }
    Assets::Clear();
    Assets::SetContentRoot(dir);
    Load last;
    for (auto _ : state) {
        last = LoadOnce();
        state.PauseTiming();
        Assets::Clear();
        state.ResumeTiming();
        if (!last.ok) break;
    }
    if (!last.ok) {
        state.SkipWithError("the map did not load");
    } else {
        double worst = 0, total = 0, largest = 0, smallest = 100;
        std::string steps;
        for (size_t i = 0; i < last.ms.size(); ++i) {
            worst = std::max(worst, last.ms[i]);
            total += last.ms[i];
            const double step = 100.0 * (last.progress[i] - (i > 0 ? last.progress[i - 1] : 0.0f));
            largest = std::max(largest, step);
            if (i > 0 && i + 1 < last.ms.size()) smallest = std::min(smallest, step);
            if (!steps.empty()) steps += ' ';
            steps += std::to_string(static_cast<int>(100 * last.progress[i] + 0.5f));
        }
        const double frames = static_cast<double>(last.ms.size());
        state.counters["fragments"] = BUILDINGS * FRAGMENTS_PER_BUILDING;
        state.counters["budget"] = budget;
        state.counters["frames"] = frames;
        state.counters["worst_ms"] = worst;
        state.counters["mean_ms"] = total / frames;
        state.counters["largest_step_pct"] = largest;
        state.counters["smallest_step_pct"] = smallest;
        // The percentage after each frame.
        state.SetLabel("% " + steps);
    }
    Assets::SetContentRoot(RUBBLE_CONTENT_DIR);
    SceneManager::SetAsyncBudget(SceneManager::DEFAULT_ASYNC_BUDGET);
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_LoadAsyncFragments)
    ->Arg(0)
    ->Arg(2000)
    ->Arg(32000)
    ->ArgName("budget")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace scene_bench
