/*
 * Makes the render room's components, assets and nested particle types known in one call, then
 * plugs the room's systems into the frame and adds a reload of the quality settings to the content
 * check. The scene types are registered ahead of them. A one-time flag turns repeat calls into
 * no-ops, so callers need not agree on who goes first.
 */
#include "engine/render/RenderTypes.h"

#include "engine/content/ContentCheck.h"
#include "engine/render/Camera.h"
#include "engine/render/HighlightEffect.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OutlineEffect.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PostProcessProfile.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteAsset.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/StaticBatch.h"
#include "engine/render/WorldText.h"
#include "engine/scene/SceneTypes.h"

namespace engine {

void RegisterRenderTypes() {
    // The flag is set before the work starts, so a call that arrives while types are still being
    // registered returns at once instead of registering them twice.
    static bool done = false;
    if (done) return;
    done = true;
    RegisterSceneTypes();
    Camera::RegisterType();
    HighlightEffect::RegisterType();
    Light::RegisterType();
    LineRenderer::RegisterType();
    Material::RegisterType();
    MeshRenderer::RegisterType();
    OutlineEffect::RegisterType();
    ParticleSystem::ColorRange::RegisterType();
    ParticleSystem::MainModule::RegisterType();
    ParticleSystem::ShapeModule::RegisterType();
    ParticleSystem::Burst::RegisterType();
    ParticleSystem::EmissionModule::RegisterType();
    ParticleSystem::LifetimeModule::RegisterType();
    ParticleSystem::RegisterType();
    PostProcessProfile::RegisterType();
    PostProcessVolume::RegisterType();
    Renderer::RegisterType();
    SpriteAsset::RegisterType();
    SpriteRenderer::RegisterType();
    StaticBatch::RegisterType();
    WorldText::RegisterType();
    RenderSystem::RegisterSystems();
    // Read lazily at run time; the content check reads them now so their problems count.
    RegisterContentCheck([] { QualitySettings::Reload(); });
}

}  // namespace engine
