/*
 * Prepares what the benchmarks share: a GL window, a render backend, temp folders, frame timing
 * and a staged scene. InstallGl goes through GlWindow first, so a context is current before the
 * backend is constructed. The scene set-up clears events and input and fixes the random seed
 * before loading, so that repeated runs start alike. Failures come back as null or an empty
 * string, which the caller has to check.
 */
#include "bench/BenchSupport.h"

#include <SDL.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/app/SdlGlWindow.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Screen.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/content/ProjectLoader.h"
#include "engine/content/TreeBuilder.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneManager.h"
#include "game/core/EventBus.h"
#include "game/core/GameManager.h"
#include "game/core/RunVehicle.h"
#include "game/world/Building.h"
#include "game/world/BuildingArea.h"

namespace bench {

engine::SdlGlWindow* GlWindow(int width, int height) {
    // The lambda runs on the first call only. If no display variable is set then, or Open fails,
    // nothing tries again and later calls return null as well.
    static engine::SdlGlWindow* window = [] {
        auto* w = new engine::SdlGlWindow();
        if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) {
            engine::SdlGlWindow::Settings s;
            s.width = 1280;
            s.height = 720;
            s.hidden = true;
            s.vsync = false;
            w->Open(s);
        }
        return w;
    }();
    if (!window->IsOpen()) return nullptr;
    int w = 0, h = 0;
    window->WindowSize(w, h);
    // The window is opened at 1280 x 720, so a request for 720 x 1280 resizes it here, while a
    // matching size skips the call.
    if (w != width || h != height) SDL_SetWindowSize(window->Window(), width, height);
    window->MakeCurrent();
    return window;
}

double Percentile(std::vector<double> values, double share) {
    if (values.empty()) return 0;
    // Adding 0.5 before the cast rounds to the nearest index: 10 values at share 0.5 give 0.5 * 9
    // + 0.5 = 5, the sixth smallest. The min keeps the index on the last element if share exceeds
    // 1.
    const size_t at = std::min(values.size() - 1,
                               static_cast<size_t>(share * static_cast<double>(values.size() - 1) + 0.5));
    // Only the element at this index has to be in its sorted place, so a full sort is not needed.
    // The reordering touches the by-value copy, not the caller's vector.
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
    return values[at];
}

engine::GlRenderBackend* InstallGl(int width, int height) {
    if (!GlWindow(width, height)) return nullptr;
    engine::Screen::SetSize(width, height);
    auto* gl = static_cast<engine::GlRenderBackend*>(
        engine::RenderBackend::Install(std::make_unique<engine::GlRenderBackend>(false)));
    return gl->Ok() ? gl : nullptr;
}

std::string FreshDir(const std::string& name) {
    // mkdtemp overwrites the six X characters in place, so dir holds the real folder name once it
    // succeeds.
    std::string dir = (std::filesystem::temp_directory_path() / ("rubble-bench-" + name + "-XXXXXX")).string();
    return ::mkdtemp(dir.data()) ? dir : std::string();
}

void TimedFrames(engine::Runtime& rt, int frames, float dt, std::vector<double>* into) {
    for (int i = 0; i < frames; ++i) {
        const auto start = std::chrono::steady_clock::now();
        rt.Frame(dt);
        if (into)
            into->push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
}

game::Building* WorldTestWithBigHouse(engine::Runtime& rt, float z, const char* vehicle, std::string& error) {
    game::EventBus::Reset();
    engine::Input::Reset();
    engine::Random::Seed(3);
    // The order matters: the project loads first, then the vehicle is equipped, then the scene
    // loads with that choice made. A null vehicle skips Equip.
    if (!engine::ProjectLoader::Load() || (vehicle && !game::RunVehicle::Equip(vehicle)) ||
        !engine::SceneManager::LoadNow("scenes/world_test")) {
        error = "the world test scene does not load";
        return nullptr;
    }
    rt.Frame(1.0f / 60.0f);
    game::GameManager* game = game::GameManager::instance.Get();
    game::BuildingArea* area = game ? game->BuildingArea() : nullptr;
    if (!area || !game->Vehicle()) {
        error = "the scene has no building area or no vehicle";
        return nullptr;
    }
    // The small house is only switched off and stays in the tree; a scene without it is accepted.
    if (engine::Transform* small = area->GetTransform().Find("Brick House")) small->Owner().SetActive(false);
    // The builder reads the fields at Finish from this node: it must outlive that.
    const nlohmann::json node = {
        {"name", "Big House"},
        {"position", {0, 0, z}},
        {"components",
         {{{"type", "Building"},
           {"buildingData", "data/buildings/brick_house"},
           {"debrisData", "data/debris/brick"},
           {"resourceAmount", 100}}}},
        {"generate",
         {{"kind", "Building"}, {"style", "BrickHouse"}, {"footprint", {14, 12}}, {"floors", 2}, {"seed", 21}}}};
    engine::TreeBuilder builder;
    engine::SceneObject* house = builder.BuildTree(node, "bench");
    if (!builder.Finish() || !house) {
        error = "the big house does not build";
        return nullptr;
    }
    // The house joins the building area only after Finish has succeeded, so a failed build is
    // never attached.
    rt.Attach(house, &area->GetTransform());
    return house->GetComponent<game::Building>();
}

}  // namespace bench
