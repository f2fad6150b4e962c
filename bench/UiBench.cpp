#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace {

// A screen of list rows: `rows` rows of ten icons under a panel, every row a horizontal layout,
// so the pass does anchors, layout groups, transforms and the graphics list for each widget.
struct UiScene {
    engine::Runtime rt;
    engine::SceneObject* canvas = nullptr;
    int widgets = 0;

    explicit UiScene(int rows) {
        engine::Screen::SetSize(1080, 1920);
        canvas = engine::SceneObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
        engine::SceneObject* panel = engine::SceneObject::Create("Panel", &canvas->transform);
        panel->AddComponent<engine::RectTransform>()->StretchToParent();
        for (int r = 0; r < rows; ++r) {
            engine::SceneObject* row =
                engine::SceneObject::Create("Row" + std::to_string(r), &panel->transform);
            auto* rect = row->AddComponent<engine::RectTransform>();
            rect->anchorMin = {0, 1};
            rect->anchorMax = {1, 1};
            rect->pivot = {0.5f, 1};
            rect->sizeDelta = {0, 80};
            rect->anchoredPosition = {0, -10.0f * static_cast<float>(r)};
            auto* group = row->AddComponent<engine::HorizontalLayoutGroup>();
            group->spacing = 4;
            row->AddComponent<engine::Image>()->color = engine::Color(0, 0, 0, 0.3f);
            ++widgets;
            for (int i = 0; i < 9; ++i) {
                engine::SceneObject* icon = engine::SceneObject::Create("Icon", &row->transform);
                icon->AddComponent<engine::Image>();
                ++widgets;
            }
        }
        engine::UiSystem::Layout();
    }
};

// One layout pass plus one hit test at a point only the bottom-most widget covers, so the
// hit test walks the whole list.
void BM_UiLayoutAndHitTest(benchmark::State& state) {
    UiScene scene(static_cast<int>(state.range(0)) / 10);
    const engine::Vec2 point{2, 1900};  // inside the first row's background only
    for (auto _ : state) {
        engine::UiSystem::Layout();
        benchmark::DoNotOptimize(engine::EventSystem::Raycast(point));
    }
    state.counters["per_widget"] =
        benchmark::Counter(static_cast<double>(scene.widgets),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UiLayoutAndHitTest)->Arg(2000);

// The hit test alone over the same list.
void BM_UiHitTest(benchmark::State& state) {
    UiScene scene(static_cast<int>(state.range(0)) / 10);
    const engine::Vec2 point{2, 1900};
    for (auto _ : state) benchmark::DoNotOptimize(engine::EventSystem::Raycast(point));
    state.counters["per_widget"] =
        benchmark::Counter(static_cast<double>(scene.widgets),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UiHitTest)->Arg(2000);

// Layout plus the triangles a renderer would draw.
void BM_UiDrawList(benchmark::State& state) {
    UiScene scene(static_cast<int>(state.range(0)) / 10);
    engine::UiDrawList list;
    for (auto _ : state) {
        engine::UiSystem::BuildDrawList(list);
        benchmark::DoNotOptimize(list.vertices.data());
    }
    state.counters["per_widget"] =
        benchmark::Counter(static_cast<double>(scene.widgets),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UiDrawList)->Arg(2000);

}  // namespace
