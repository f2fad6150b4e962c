// The destructible world's costs: the world test scene, and a street of generated buildings
// drawn from the game's follow view (14 m up and 12 m behind a point of the street, looking at
// it), at 1280 x 720 and each quality level, each building merged into one mesh or every
// fragment drawn by itself; and loading one
// generated building of some 2,000 fragments headless.
//
// Counters (street): fps, the fragments of the town, the mesh renderers drawn, their triangles,
// the shadow casters and their triangles, the draw calls and the multisampling of the last frame,
// and the median milliseconds of each pass (gather, shadows, sky, opaque, transparent, post).
// (load): the fragments of the building.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "engine/content/ProjectLoader.h"
#include "engine/content/Spawn.h"
#include "engine/content/Template.h"
#include "engine/core/Destroy.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Screen.h"
#include "engine/render/StaticBatch.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/render/null/NullRenderBackend.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/SaveStore.h"
#include "game/core/EventBus.h"
#include "game/world/Building.h"

namespace {

using engine::Vec3;
using nlohmann::json;

// One lot of the street: a building node ready to spawn.
json Lot(int index, const Vec3& at) {
    struct Kind {
        const char* style;
        float w, d;
        int floors;
        const char* data;
        const char* debris;
    };
    static const Kind KINDS[] = {
        {"BrickHouse", 8, 6, 2, "data/buildings/brick_house", "data/debris/brick"},
        {"Flats", 10, 8, 4, "data/buildings/concrete_block", "data/debris/concrete"},
        {"BrickHouse", 7, 7, 1, "data/buildings/brick_house", "data/debris/brick"},
        {"Flats", 14, 10, 6, "data/buildings/concrete_block", "data/debris/concrete"},
        {"Shed", 3, 2.5f, 1, "data/buildings/shed", "data/debris/wood"},
    };
    const Kind& k = KINDS[index % 5];
    return {{"name", std::string(k.style) + " " + std::to_string(index)},
            {"position", {at.x, at.y, at.z}},
            {"components", {{{"type", "Building"}, {"buildingData", k.data}, {"debrisData", k.debris}}}},
            {"generate",
             {{"kind", "Building"},
              {"style", k.style},
              {"footprint", {k.w, k.d}},
              {"floors", k.floors},
              {"seed", index}}}};
}

// Buildings on both sides of a street along +z until they hold `fragments` fragments.
// Returns the fragments made.
int BuildStreet(int fragments, std::vector<std::unique_ptr<engine::Template>>& keep) {
    int made = 0;
    for (int i = 0; made < fragments; ++i) {
        const float side = i % 2 == 0 ? -1.0f : 1.0f;
        const Vec3 at(side * 12.0f, 0, 14.0f * static_cast<float>(i / 2));
        keep.push_back(std::make_unique<engine::Template>("bench/lot", "bench.json", Lot(i, at)));
        engine::SceneObject* b = engine::Spawn(keep.back().get());
        made += b ? b->transform.ChildCount() : 0;
    }
    return made;
}


// town 0: the world test scene (its handful of buildings, the Roller and the camera that
// follows it); otherwise a street of generated buildings holding `town` fragments, seen from a
// follow view of our own. After the timed frames, PASS_FRAMES more are drawn with every pass
// finished before the next, and the median time of each pass is reported.
void BM_StreetFrame(benchmark::State& state) {
    constexpr int PASS_FRAMES = 30;
    const int town = static_cast<int>(state.range(0));
    const bool merged = state.range(1) != 0;
    const int quality = static_cast<int>(state.range(2));
    {
        engine::Runtime rt;
        engine::GlRenderBackend* gl = bench::InstallGl();
        if (!gl || !engine::ProjectLoader::Load()) {
            state.SkipWithError("no display, no OpenGL 3.3 core context, or no project: the street cannot be drawn");
            return;
        }
        std::vector<std::unique_ptr<engine::Template>> lots;
        int made = 0;
        if (town == 0) {
            // The game keeps its player data in a save folder of the bench's own.
            static const std::string saves = bench::FreshDir("street");
            if (saves.empty()) {
                state.SkipWithError("no temp folder");
                return;
            }
            engine::SaveStore::SetDirectory(saves);
            game::EventBus::Reset();
            engine::Input::Reset();
            engine::Random::Seed(3);
            if (!engine::SceneManager::LoadNow("scenes/world_test")) {
                state.SkipWithError("the world test scene does not load");
                return;
            }
            for (engine::SceneObject* root : rt.ActiveScene().Roots())
                for (auto* b : root->GetComponentsInChildren<game::Building>(true))
                    made += b->OriginFragCount();
        } else {
            made = BuildStreet(town, lots);
            engine::SceneObject* sun = engine::SceneObject::Create("Sun");
            sun->transform.SetRotation(engine::Mathf::Euler(48, -38, 0));
            auto* light = sun->AddComponent<engine::Light>();
            light->shadows = true;
            // The follow view over a point a little way down the street.
            const Vec3 point(0, 0, 30);
            engine::SceneObject* cam = engine::SceneObject::Create("Camera");
            cam->transform.SetPosition(point + Vec3(0, 14, -12));
            cam->transform.SetRotation(engine::Mathf::LookRotation(Vec3(0, -14, 12)));
            auto* camera = cam->AddComponent<engine::Camera>();
            camera->isMain = true;
            camera->farClip = 400;
        }
        // The game applies the player's saved options before its first frame: the level under
        // test is set after that.
        if (town == 0) rt.Frame(1.0f / 60.0f);
        engine::QualitySettings::SetQualityLevel(quality);
        if (!merged)
            for (engine::SceneObject* root : rt.ActiveScene().Roots())
                for (auto* b : root->GetComponentsInChildren<engine::StaticBatch>(true)) b->SetEnabled(false);
        // Merges, uploads, first-use work, and the world test's camera settling behind the Roller.
        for (int i = 0; i < (town == 0 ? 90 : 3); ++i) rt.Frame(1.0f / 60.0f);
        glFinish();
        for (auto _ : state) {
            rt.Frame(1.0f / 60.0f);
            glFinish();
        }
        const engine::GlRenderBackend::FrameStats s = gl->LastFrame();
        std::vector<double> gather, shadows, sky, opaque, transparent, post;
        gl->SetPassTiming(true);
        for (int i = 0; i < PASS_FRAMES; ++i) {
            rt.Frame(1.0f / 60.0f);
            const auto& ms = gl->LastFrame().ms;
            gather.push_back(ms.gather);
            shadows.push_back(ms.shadows);
            sky.push_back(ms.sky);
            opaque.push_back(ms.opaque);
            transparent.push_back(ms.transparent);
            post.push_back(ms.post);
        }
        gl->SetPassTiming(false);
        state.counters["fps"] =
            benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
        state.counters["fragments"] = made;
        state.counters["drawn"] = s.meshInstances;
        state.counters["tris"] = static_cast<double>(s.triangles);
        state.counters["shadow_tris"] = static_cast<double>(s.shadowTriangles);
        state.counters["casters"] = s.shadowCasters;
        state.counters["draw_calls"] = s.drawCalls;
        state.counters["msaa"] = s.samples;
        state.counters["fxaa"] = s.fxaa;
        state.counters["texel_cm"] = s.shadowTexel * 100;
        state.counters["gather_ms"] = bench::Median(gather);
        state.counters["shadow_ms"] = bench::Median(shadows);
        state.counters["sky_ms"] = bench::Median(sky);
        state.counters["opaque_ms"] = bench::Median(opaque);
        state.counters["transp_ms"] = bench::Median(transparent);
        state.counters["post_ms"] = bench::Median(post);
    }
    engine::ProjectSettings::Reset();
}
BENCHMARK(BM_StreetFrame)
    ->ArgNames({"town", "merged", "quality"})
    ->ArgsProduct({{0, 10000, 50000}, {1}, {0, 1, 2, 3}})
    ->Args({10000, 0, 1})
    ->Args({50000, 0, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

// The same street headless (no drawing): what the frame costs the game and the physics with
// every fragment resting in its building.
void BM_StreetFrameHeadless(benchmark::State& state) {
    const int fragments = static_cast<int>(state.range(0));
    {
        engine::Runtime rt;
        if (!engine::ProjectLoader::Load()) {
            state.SkipWithError("no project");
            return;
        }
        std::vector<std::unique_ptr<engine::Template>> lots;
        const int made = BuildStreet(fragments, lots);
        for (int i = 0; i < 3; ++i) rt.Frame(1.0f / 60.0f);
        const int64_t before = rt.FramesRun();
        for (auto _ : state) rt.Frame(1.0f / 60.0f);
        state.counters["fragments"] = made;
        state.counters["frames"] = static_cast<double>(rt.FramesRun() - before);
    }
    engine::ProjectSettings::Reset();
}
BENCHMARK(BM_StreetFrameHeadless)
    ->ArgName("fragments")
    ->Arg(10000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// Loading one generated building headless: the generator's nodes, the tree built from them,
// every fragment brought to life, and its first frame (one physics step that puts the bodies
// into the world, and the first merged mesh).
// A template read for the first time (`fresh`) or one spawned before, whose built tree is
// copied.
void BM_LoadGeneratedBuilding(benchmark::State& state) {
    const bool fresh = state.range(0) != 0;
    engine::Runtime rt;
    // A backend that counts what it would draw: merged meshes are only built for drawn frames.
    engine::RenderBackend::Install(std::make_unique<engine::NullRenderBackend>());
    if (!engine::ProjectLoader::Load()) {
        state.SkipWithError("no project");
        return;
    }
    const json node = {{"name", "House"},
                       {"components",
                        {{{"type", "Building"},
                          {"buildingData", "data/buildings/brick_house"},
                          {"debrisData", "data/debris/brick"}}}},
                       {"generate",
                        {{"kind", "Building"},
                         {"style", "BrickHouse"},
                         {"footprint", {11, 9}},
                         {"floors", 3},
                         {"seed", 7}}}};
    auto shared = std::make_unique<engine::Template>("bench/house", "bench.json", node);
    engine::Destroy(engine::Spawn(shared.get()));  // assets, meshes and materials loaded once
    rt.Frame(1.0f / 60.0f);
    int fragments = 0;
    for (auto _ : state) {
        std::unique_ptr<engine::Template> own;
        if (fresh) own = std::make_unique<engine::Template>("bench/house", "bench.json", node);
        engine::SceneObject* house = engine::Spawn(fresh ? own.get() : shared.get());
        // Its first frame: one physics step (the bodies go into the world) and the merge.
        rt.Frame(engine::Time::FixedDeltaTime());
        state.PauseTiming();
        fragments = house->transform.ChildCount();
        engine::DestroyImmediate(house);
        rt.Frame(1.0f / 60.0f);
        state.ResumeTiming();
    }
    state.counters["fragments"] = fragments;
    engine::ProjectSettings::Reset();
}
BENCHMARK(BM_LoadGeneratedBuilding)
    ->ArgName("fresh")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// Hits on a building of some 2,000 fragments: each one takes a fragment out of the merged
// mesh, which is rebuilt before the next frame is drawn (the cost of each hitbox tick that
// lands). Fragments are hit in a scattered order until a quarter of them are out, then the
// building stands again (untimed): the time is the mean over those hits.
void BM_RebuildAfterHit(benchmark::State& state) {
    engine::Runtime rt;
    if (!engine::ProjectLoader::Load()) {
        state.SkipWithError("no project");
        return;
    }
    const json node = {{"name", "House"},
                       {"components", {{{"type", "StaticBatch"}}}},
                       {"generate",
                        {{"kind", "Building"},
                         {"style", "BrickHouse"},
                         {"footprint", {11, 9}},
                         {"floors", 3},
                         {"seed", 7}}}};
    engine::Template tpl("bench/house", "bench.json", node);
    engine::SceneObject* house = nullptr;
    engine::StaticBatch* batch = nullptr;
    int count = 0, hits = 0;
    auto stand = [&] {
        if (house) engine::DestroyImmediate(house);
        house = engine::Spawn(&tpl);
        batch = house->GetComponent<engine::StaticBatch>();
        batch->Rebuild();
        count = house->transform.ChildCount();
        hits = 0;
    };
    stand();
    size_t triangles = batch->MergedTriangles();
    for (auto _ : state) {
        if (hits == count / 4) {
            state.PauseTiming();
            stand();
            state.ResumeTiming();
        }
        batch->Release(house->transform.GetChild((hits++ * 7919) % count)->Owner());
        engine::StaticBatch::RebuildDirty();
    }
    state.counters["fragments"] = count;
    state.counters["triangles"] = static_cast<double>(triangles);
    engine::ProjectSettings::Reset();
}
BENCHMARK(BM_RebuildAfterHit)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
