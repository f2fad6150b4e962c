#include <benchmark/benchmark.h>

#include <vector>

#include "engine/tween/TweenManager.h"

namespace {

// The per-frame cost of a screen full of running tweens: 10,000 float tweens with a mix of
// eases, each writing into its own slot of an array, advanced one 60 Hz frame per iteration.
void BM_TweenUpdate(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const engine::EaseKind eases[] = {engine::EaseKind::Linear, engine::EaseKind::OutCubic,
                                      engine::EaseKind::InOutSine, engine::EaseKind::OutBack};
    engine::TweenManager manager;
    std::vector<float> values(static_cast<std::size_t>(count), 0.0f);
    for (int i = 0; i < count; ++i) {
        float* value = &values[static_cast<std::size_t>(i)];
        // Long enough never to finish during the run.
        manager.To([value] { return *value; }, [value](float v) { *value = v; }, 1.0f, 1.0e6f)
            .SetEase(eases[i % 4])
            .SetUpdate(i % 2 == 0);
    }
    for (auto _ : state) {
        manager.Update(1.0f / 60.0f, 1.0f / 60.0f);
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    // Seconds per tween update (shown with an SI prefix, e.g. "12n" = 12 ns).
    state.counters["per_tween"] =
        benchmark::Counter(static_cast<double>(count),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TweenUpdate)->Arg(10000);

// Starting and finishing tweens: each iteration starts 10,000 zero-length tweens and runs the
// update that completes and discards them.
void BM_TweenStartAndFinish(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    engine::TweenManager manager;
    float value = 0.0f;
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) {
            manager.To([&value] { return value; }, [&value](float v) { value = v; }, 1.0f, 0.0f);
        }
        manager.Update(1.0f / 60.0f, 1.0f / 60.0f);
        benchmark::DoNotOptimize(value);
    }
    state.counters["per_tween"] =
        benchmark::Counter(static_cast<double>(count),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TweenStartAndFinish)->Arg(10000);

}  // namespace
