// Costs of the object model: spawning small template trees, and one frame over components
// that take part in it, with and without a crowd of passive ones (which should cost nothing).

#include <benchmark/benchmark.h>

#include <memory>

#include "engine/content/Spawn.h"
#include "engine/content/Template.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/Codec.h"

namespace core_bench {

using namespace engine;

class BenchTicker : public Component {
public:
    static void RegisterType();
    int ticks = 0;
    float speed = 1;
    void OnFrame() override { ticks++; }
};
// Passive: no frame hooks (like colliders, renderers, resting fragments).
class BenchInert : public Component {
public:
    static void RegisterType();
    float weight = 1;
};
class BenchInertB : public Component {
public:
    static void RegisterType();
    int tag = 0;
};

RUBBLE_TYPE(BenchTicker, "BenchTicker", Component) {
    type.Field("speed", &BenchTicker::speed);
}
RUBBLE_TYPE(BenchInert, "BenchInert", Component) {
    type.Field("weight", &BenchInert::weight);
}
RUBBLE_TYPE(BenchInertB, "BenchInertB", Component) {
    type.Field("tag", &BenchInertB::tag);
}

// A root and two children, three components in all.
const Template& SmallTree() {
    TypeRegistry::RegisterTypes<BenchTicker, BenchInert, BenchInertB>();
    static const Template tpl("templates/bench_crate", "bench_crate.json", nlohmann::json::parse(R"({
        "name": "Crate", "position": [1, 0, 2],
        "components": [{"type": "BenchTicker", "speed": 2}],
        "children": [
            {"name": "Lid", "position": [0, 1, 0], "components": [{"type": "BenchInert", "weight": 0.5}]},
            {"name": "Base", "rotation": [0, 90, 0], "components": [{"type": "BenchInertB", "tag": 3}]}
        ]})"));
    return tpl;
}

constexpr int TREES = 10000;
constexpr int ACTIVE = 10000;
constexpr int PASSIVE_OBJECTS = 100000;  // three passive components each: 300,000

void BM_SpawnSmallTrees(benchmark::State& state) {
    const Template& tpl = SmallTree();
    for (auto _ : state) {
        state.PauseTiming();
        auto rt = std::make_unique<Runtime>();
        state.ResumeTiming();
        for (int i = 0; i < TREES; ++i) benchmark::DoNotOptimize(Spawn(&tpl));
        state.PauseTiming();
        rt.reset();
        state.ResumeTiming();
    }
    state.counters["trees"] = TREES;
    state.counters["per_tree"] = benchmark::Counter(
        TREES, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["per_object"] = benchmark::Counter(
        3.0 * TREES, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SpawnSmallTrees)->Unit(benchmark::kMillisecond);

// One frame over ACTIVE components with OnFrame; state.range(0) adds 300,000 passive ones.
void BM_FrameActiveComponents(benchmark::State& state) {
    const bool withPassive = state.range(0) != 0;
    Runtime rt;
    std::vector<BenchTicker*> tickers;
    for (int i = 0; i < ACTIVE; ++i)
        tickers.push_back(SceneObject::Create("Active")->AddComponent<BenchTicker>());
    if (withPassive) {
        SceneObject* pile = SceneObject::Create("Pile");
        for (int i = 0; i < PASSIVE_OBJECTS; ++i) {
            SceneObject* o = SceneObject::Create("Fragment", &pile->transform);
            o->AddComponent<BenchInert>();
            o->AddComponent<BenchInertB>();
            o->AddComponent<BenchInert>();
        }
    }
    rt.Frame(1 / 60.f);  // starts everything; the loop learns which classes have no frame hooks
    for (auto _ : state) rt.Frame(1 / 60.f);
    benchmark::DoNotOptimize(tickers.back()->ticks);
    state.counters["active"] = ACTIVE;
    state.counters["passive"] = withPassive ? 3.0 * PASSIVE_OBJECTS : 0.0;
    state.counters["frame_list"] = static_cast<double>(rt.HookListSize(Component::HOOK_FRAME));
    state.counters["per_active"] = benchmark::Counter(
        ACTIVE, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameActiveComponents)->Arg(0)->Arg(1)->ArgName("passive300k")->Unit(benchmark::kMicrosecond);

// The frame's fixed cost (the systems of every linked room) with nothing in the scene, to read
// the figures above against.
void BM_FrameEmpty(benchmark::State& state) {
    Runtime rt;
    rt.Frame(1 / 60.f);
    for (auto _ : state) rt.Frame(1 / 60.f);
}
BENCHMARK(BM_FrameEmpty)->Unit(benchmark::kMicrosecond);

}  // namespace core_bench
