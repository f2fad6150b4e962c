/*
 * Registers the steps of the render phase and gathers what a backend needs for one frame. The
 * scene step refreshes the render world, builds a view from the quality level, screen, sun and
 * main camera, and opens the frame; the present step closes it, leaving room between them for
 * overlays. Particles advance whether or not a backend is installed. The shutdown steps free the
 * backend and put the screen and quality state back.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PostProcessResolver.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Screen.h"
#include "engine/render/StaticBatch.h"

namespace engine {

void RenderSystem::SimulateParticles(float dt) {
    const auto& systems = RenderWorld::Get().ParticleSystems();
    // Simulation adds and removes no systems, so the list holds still while we walk it.
    for (ParticleSystem* ps : systems) ps->Simulate(dt);
}

RenderView RenderSystem::BuildView() {
    RenderView v;
    v.world = &RenderWorld::Get();
    v.quality = QualitySettings::Current();
    v.screenWidth = Screen::Width();
    v.screenHeight = Screen::Height();
    // The scene's own size, apart from the screen's: 1920 at a renderScale of 0.75 gives 1440. A
    // tiny screen could round to 0, so the size is held at 1 or more.
    v.width =
        std::max(1, static_cast<int>(std::lround(static_cast<float>(v.screenWidth) * v.quality.renderScale)));
    v.height = std::max(
        1, static_cast<int>(std::lround(static_cast<float>(v.screenHeight) * v.quality.renderScale)));
    v.sun = Light::Sun();
    // Needs a sun, that sun's own flag and the quality level to agree; the null test comes first
    // because there may be no sun.
    v.shadows = v.sun && v.sun->shadows && v.quality.shadowsEnabled;
    v.postProcessing = v.quality.postProcessing;
    // Without a main camera the view keeps its default matrices, eye, background and post
    // settings, and the backend is still called.
    if (const Camera* cam = Camera::Main()) {
        v.camera = cam;
        v.view = cam->ViewMatrix();
        v.projection = cam->ProjectionMatrix();
        v.eye = cam->GetTransform().Position();
        v.background = cam->backgroundColor;
        // Volumes are weighed at the camera's position, and skipped entirely when the level turns
        // post-processing off.
        if (v.postProcessing) v.post = PostProcessResolver::Resolve(v.eye);
    }
    return v;
}

namespace {

// True between the scene step and the present step, so EndFrame is called only after a BeginFrame.
// A backend installed in between, when there was none before, waits for the next frame.
bool g_frameOpen = false;

}  // namespace

void RenderSystem::RegisterSystems() {
    // Merged meshes are only for drawing: a frame nobody draws (headless) leaves them waiting.
    Runtime::RegisterSystem(Runtime::Phase::Render, RenderSystem::ORDER_BATCHES, "render.batches",
                            [](Runtime&) {
                                if (RenderBackend::Current()) StaticBatch::RebuildDirty();
                            });
    Runtime::RegisterSystem(Runtime::Phase::Render, RenderSystem::ORDER_PARTICLES, "render.particles",
                            [](Runtime&) { RenderSystem::SimulateParticles(Time::DeltaTime()); });
    Runtime::RegisterSystem(Runtime::Phase::Render, RenderSystem::ORDER_SCENE, "render.scene", [](Runtime&) {
        RenderBackend* backend = RenderBackend::Current();
        if (!backend) return;
        RenderWorld::Get().Refresh();
        RenderView view = RenderSystem::BuildView();
        backend->BeginFrame(view);
        backend->DrawScene(view);
        g_frameOpen = true;
    });
    Runtime::RegisterSystem(Runtime::Phase::Render, RenderSystem::ORDER_PRESENT, "render.present",
                            [](Runtime&) {
                                RenderBackend* backend = RenderBackend::Current();
                                if (backend && g_frameOpen) backend->EndFrame();
                                // Cleared even when the backend has gone, so the next frame can't
                                // inherit an open state.
                                g_frameOpen = false;
                            });
    Runtime::RegisterSystem(Runtime::Phase::Shutdown, 0, "render.shutdown", [](Runtime&) {
        RenderBackend::Uninstall();
        g_frameOpen = false;
        Screen::Reset();
    });
    Runtime::RegisterSystem(Runtime::Phase::Shutdown, 0, "render.quality.reset",
                            [](Runtime&) { QualitySettings::Reset(); });
}

}  // namespace engine
