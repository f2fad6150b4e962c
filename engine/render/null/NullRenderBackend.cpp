/*
 * Tallies what a frame would draw. BeginFrame clears the figures, DrawScene walks the world's
 * renderers to fill them, and EndFrame leaves them alone, so they can be read until the next
 * BeginFrame. The totals of frames, screenshots and pictures are not reset.
 */
#include "engine/render/null/NullRenderBackend.h"

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/HighlightEffect.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OutlineEffect.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Renderer.h"

namespace engine {

void NullRenderBackend::BeginFrame(const RenderView&) {
    ++framesBegun_;
    stats_ = FrameStats();
}

// Most tallies add up if this is called more than once between BeginFrame calls, while the camera,
// post-processing and light figures are overwritten.
void NullRenderBackend::DrawScene(const RenderView& view) {
    const RenderWorld& world = view.world ? *view.world : RenderWorld::Get();
    stats_.hasCamera = view.camera != nullptr;
    stats_.postProcessing = view.postProcessing;
    stats_.post = view.post;
    // Without a camera the frame still reports its post-processing settings, but nothing is
    // counted.
    if (!view.camera) return;
    const Camera& cam = *view.camera;
    stats_.lights = static_cast<int>(world.Lights().size());
    for (const Renderer* r : world.Renderers()) {
        switch (r->RendererKind()) {
            case Renderer::Kind::Mesh: {
                const auto* mr = static_cast<const MeshRenderer*>(r);
                // Tested before the shadow count, so a renderer without a mesh is no caster
                // either. One outside the view can count as both caster and culled.
                if (!mr->SharedMesh()) break;
                // Shadows come from casters outside the view too.
                if (view.shadows && mr->castShadows) ++stats_.shadowCasters;
                if (cam.IsVisible(mr->Bounds())) {
                    ++stats_.meshes;
                    stats_.triangles += static_cast<int64_t>(mr->SharedMesh()->TriangleCount());
                } else {
                    ++stats_.culledMeshes;
                }
                break;
            }
            case Renderer::Kind::Sprite:
                if (cam.IsVisible(r->Bounds())) ++stats_.sprites;
                break;
            case Renderer::Kind::Line:
                if (cam.IsVisible(r->Bounds())) ++stats_.lines;
                break;
            case Renderer::Kind::Text:
                if (cam.IsVisible(r->Bounds())) ++stats_.texts;
                break;
            case Renderer::Kind::Particles: {
                const auto* ps = static_cast<const ParticleSystem*>(r);
                // Live systems are counted wherever they are, with no visibility test.
                if (ps->ParticleCount() == 0) break;
                ++stats_.particleSystems;
                stats_.particles += ps->ParticleCount();
                break;
            }
        }
    }
    // Outlines and highlights are also counted without regard to the view.
    for (const OutlineEffect* o : world.Outlines())
        if (o->width > 0) ++stats_.outlines;
    for (const HighlightEffect* h : world.Highlights())
        if (h->highlighted) ++stats_.highlights;
}

void NullRenderBackend::EndFrame() {
    ++framesEnded_;
}

bool NullRenderBackend::Screenshot(const std::string& pngPath) {
    ++screenshots_;
    Log::Warning("Screenshot \"", pngPath, "\" not written: the null render backend draws no pixels");
    return false;
}

std::shared_ptr<const Texture> NullRenderBackend::RenderPicture(const PictureView& view) {
    ++pictures_;
    // Replaced by each request, unlike the running total above.
    pictureMeshes_ = static_cast<int>(view.meshes.size());
    return RenderBackend::RenderPicture(view);
}

}  // namespace engine
