#pragma once

#include <cstdint>
#include <string>

#include "engine/render/PostProcessSettings.h"
#include "engine/render/RenderBackend.h"

namespace engine {

// Draws nothing; counts what a real backend would draw each frame, with the same culling
// against the camera, so headless runs and tests can see the render model at work.
class NullRenderBackend : public RenderBackend {
public:
    struct FrameStats {
        bool hasCamera = false;
        int meshes = 0;         // mesh renderers with a mesh inside the view
        int64_t triangles = 0;  // ... and their triangles
        int culledMeshes = 0;   // ... outside it
        int sprites = 0;
        int lines = 0;
        int texts = 0;
        int particleSystems = 0;  // systems with live particles
        int particles = 0;
        int lights = 0;
        int shadowCasters = 0;  // mesh renderers drawn into the sun's shadow map
        int outlines = 0;
        int highlights = 0;
        bool postProcessing = false;
        PostProcessSettings post;
    };

    const char* Name() const override { return "null"; }
    void BeginFrame(const RenderView& view) override;
    void DrawScene(const RenderView& view) override;
    void EndFrame() override;
    // There are no pixels: always false, with a warning.
    bool Screenshot(const std::string& pngPath) override;
    // A clear texture of the picture's size; the request is counted.
    std::shared_ptr<const Texture> RenderPicture(const PictureView& view) override;

    int FramesBegun() const { return framesBegun_; }
    int FramesEnded() const { return framesEnded_; }
    int ScreenshotRequests() const { return screenshots_; }
    int PictureRequests() const { return pictures_; }
    // The meshes of the last picture asked for.
    int LastPictureMeshes() const { return pictureMeshes_; }
    // The frame drawn last (reset at BeginFrame).
    const FrameStats& LastFrame() const { return stats_; }

private:
    FrameStats stats_;
    int framesBegun_ = 0;
    int framesEnded_ = 0;
    int screenshots_ = 0;
    int pictures_ = 0;
    int pictureMeshes_ = 0;
};

}  // namespace engine
