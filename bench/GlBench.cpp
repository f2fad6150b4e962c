#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/BenchSupport.h"
#include "engine/content/ProjectLoader.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Screen.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/scene/SceneManager.h"

namespace {

// Frames per second of the showcase scene with `fragments` extra bricks standing in walls
// behind it (four colours, so four instanced batches), at 1280 x 720 and the given quality
// level. Each frame is finished on the GPU before the next, so the time is the whole frame.
void BM_GlShowcaseFrame(benchmark::State& state) {
    const int fragments = static_cast<int>(state.range(0));
    const int quality = static_cast<int>(state.range(1));
    {
        engine::Runtime rt;
        engine::GlRenderBackend* gl = bench::InstallGl();
        if (!gl || !engine::ProjectLoader::Load() || !engine::SceneManager::LoadNow("scenes/showcase")) {
            state.SkipWithError("no display, no OpenGL 3.3 core context, or no showcase: it cannot be drawn");
            return;
        }
        engine::QualitySettings::SetQualityLevel(quality);
        std::vector<std::unique_ptr<engine::Material>> bricks;
        for (engine::Color c : {engine::Color(0.78f, 0.36f, 0.25f), engine::Color(0.85f, 0.55f, 0.35f),
                                engine::Color(0.62f, 0.62f, 0.6f), engine::Color(0.9f, 0.82f, 0.6f)}) {
            bricks.push_back(std::make_unique<engine::Material>());
            bricks.back()->color = c;
        }
        // Walls of 0.4 m bricks, 100 along x, 10 high, as many rows deep as it takes.
        engine::SceneObject* town = engine::SceneObject::Create("Town");
        for (int i = 0; i < fragments; ++i) {
            const int x = i % 100, y = (i / 100) % 10, z = i / 1000;
            engine::SceneObject* o = engine::SceneObject::Create("Brick", &town->transform);
            o->transform.SetPosition(engine::Vec3(-20.0f + 0.4f * static_cast<float>(x), 0.2f + 0.4f * static_cast<float>(y),
                                                  12.0f + 0.8f * static_cast<float>(z)));
            o->transform.SetLocalScale(engine::Vec3(0.38f));
            auto* r = o->AddComponent<engine::MeshRenderer>();
            r->SetMeshName("cube");
            r->SetSharedMaterial(bricks[static_cast<size_t>((x / 5 + z) % 4)].get());
        }
        for (int i = 0; i < 3; ++i) rt.Frame(1.0f / 60.0f);  // uploads and first-use work
        glFinish();
        for (auto _ : state) {
            rt.Frame(1.0f / 60.0f);
            glFinish();
        }
        const auto& s = gl->LastFrame();
        state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
        state.counters["draw_calls"] = s.drawCalls;
        state.counters["drawn"] = s.meshInstances;
        state.counters["culled"] = s.culledMeshes;
        state.counters["shadow_casters"] = s.shadowCasters;
    }
    engine::ProjectSettings::Reset();
}
BENCHMARK(BM_GlShowcaseFrame)
    ->ArgNames({"fragments", "quality"})
    ->Args({10000, 2})
    ->Args({50000, 2})
    ->Args({10000, 0})
    ->Args({50000, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

}  // namespace
