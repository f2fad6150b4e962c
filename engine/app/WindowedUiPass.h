#pragma once

#include <vector>

#include "engine/render/gl/GlOverlay.h"

namespace engine {

class UiDrawList;

// Draws the UI canvases over the scene with the GL backend: in the render phase, between the
// scene and the frame's end (RenderSystem::ORDER_OVERLAY), it asks the UI for this frame's
// triangles and hands them to GlRenderBackend::DrawOverlay. Does nothing with another backend.
class WindowedUiPass {
public:
    // Plugs the UI draw into the frame's render (the app's registration).
    static void RegisterSystems();
    // Builds and draws the UI now (the registered system calls this).
    static void Draw();
    // The UI's draw list as the GL overlay takes it.
    static void Convert(const UiDrawList& list, std::vector<GlOverlay::Vertex>& vertices,
                        std::vector<GlOverlay::Command>& commands);
};

}  // namespace engine
