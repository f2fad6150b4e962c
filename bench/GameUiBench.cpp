// The game screen's interface on map 1 as a player's portrait window shows it (720 x 1280, the
// level software GL starts at): the HUD while the machine waits at the base, and the upgrade
// screen open over it. The same frames are drawn with the game canvas and then without it, so
// the difference is the interface's share of a frame: layout, pointer hit tests, tweens, the
// screens' own components and the interface's draw.
//
// Counters: frame_ms and no_ui_ms (median frame with and without the canvas), ui_ms (their
// difference), ui_share (its part of the frame, percent) and ui_draws (the interface's draw calls).

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "engine/content/ProjectLoader.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Screen.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/SaveStore.h"
#include "game/core/EventBus.h"
#include "game/core/Events.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float DT = 1.0f / 60.0f;
constexpr int WIDTH = 720, HEIGHT = 1280;
constexpr int ROUNDS = 8, SETTLE_FRAMES = 5, ROUND_FRAMES = 30;


double TimedFrame(engine::Runtime& rt) {
    const auto start = Clock::now();
    rt.Frame(DT);
    glFinish();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// screen 0: the HUD; 1: the upgrade screen. The benchmark's own time is frames with the canvas.
void BM_GameUiShare(benchmark::State& state) {
    const bool upgrade = state.range(0) == 1;
    const std::string saves = bench::FreshDir("ui");
    if (saves.empty()) {
        state.SkipWithError("no temp folder");
        return;
    }
    {
        engine::Runtime rt;
        engine::GlRenderBackend* gl = bench::InstallGl(WIDTH, HEIGHT);
        engine::SaveStore::SetDirectory(saves);
        game::EventBus::Reset();
        engine::Input::Reset();
        engine::Random::Seed(5);
        if (!gl || !engine::ProjectLoader::Load() || !engine::SceneManager::LoadNow("scenes/map_1")) {
            state.SkipWithError("no display, no OpenGL 3.3 core context, or no map 1: it cannot be drawn");
            return;
        }
        rt.Frame(DT);  // the saved options apply before the first frame
        engine::QualitySettings::SetQualityLevel(1);
        if (upgrade) game::EventBus::Emit(game::Events::UI_UPGRADE_OPEN);
        // The camera settles, the page slides in, the merged meshes are built.
        for (int i = 0; i < 120; ++i) rt.Frame(DT);
        glFinish();

        for (auto _ : state) TimedFrame(rt);
        const int uiDraws = gl->LastFrame().overlayDraws;
        engine::SceneObject* canvas = nullptr;
        for (engine::SceneObject* root : rt.ActiveScene().Roots())
            if (root->name == "Canvas") canvas = root;
        if (!canvas) {
            state.SkipWithError("map 1 has no canvas");
            return;
        }
        // Frames with and without the canvas in turns, so a machine that speeds up or slows
        // down over the run weighs on both alike.
        std::vector<double> with, without;
        for (int round = 0; round < ROUNDS; ++round)
            for (bool shown : {true, false}) {
                canvas->SetActive(shown);
                for (int i = 0; i < SETTLE_FRAMES; ++i) rt.Frame(DT);
                for (int i = 0; i < ROUND_FRAMES; ++i) (shown ? with : without).push_back(TimedFrame(rt));
            }
        const double a = bench::Median(with), b = bench::Median(without);
        state.counters["frame_ms"] = a;
        state.counters["no_ui_ms"] = b;
        state.counters["ui_ms"] = a - b;
        state.counters["ui_share"] = a > 0 ? 100 * (a - b) / a : 0;
        state.counters["ui_draws"] = uiDraws;
    }
    engine::ProjectSettings::Reset();
    std::error_code ec;
    std::filesystem::remove_all(saves, ec);
}
BENCHMARK(BM_GameUiShare)->ArgName("screen")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace
