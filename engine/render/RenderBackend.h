#pragma once

#include <memory>
#include <string>

#include "engine/render/PictureView.h"
#include "engine/render/RenderView.h"

namespace engine {

class Texture;

// What turns the render model into pixels. The render room calls it every frame in the
// render phase: BeginFrame and DrawScene (order RenderSystem::ORDER_SCENE), then other
// rooms draw their overlays (the UI, order RenderSystem::ORDER_OVERLAY), then EndFrame
// (order RenderSystem::ORDER_PRESENT). Backends: null (counts what it would draw) and GL.
class RenderBackend {
public:
    RenderBackend() = default;
    virtual ~RenderBackend() = default;
    RenderBackend(const RenderBackend&) = delete;
    RenderBackend& operator=(const RenderBackend&) = delete;

    virtual const char* Name() const = 0;
    virtual void BeginFrame(const RenderView& view) = 0;
    virtual void DrawScene(const RenderView& view) = 0;
    virtual void EndFrame() = 0;
    // Writes the last finished frame to a PNG file; false (logged) when it cannot.
    virtual bool Screenshot(const std::string& pngPath) = 0;
    // Draws a picture of some meshes into a new texture of the view's size (see
    // ObjectPicture), outside the frame's drawing. A backend without pixels gives a texture of
    // that size with nothing in it (every pixel clear).
    virtual std::shared_ptr<const Texture> RenderPicture(const PictureView& view);

    // The backend the frame loop draws with (none: nothing is drawn; particles still
    // simulate). Installing replaces and frees the previous one. Uninstalled when the
    // runtime shuts down.
    static RenderBackend* Install(std::unique_ptr<RenderBackend> backend);
    static RenderBackend* Current();
    static void Uninstall();
};

}  // namespace engine
