/*
 * Carries the UI's triangles to the GL overlay once per frame. RegisterSystems hooks Draw into the
 * render phase; Draw has UiSystem fill a list, Convert copies it into the overlay's types, and the
 * backend draws the result.
 */
#include "engine/app/WindowedUiPass.h"

#include "engine/core/Runtime.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {
// Kept between frames so the vectors can reuse their memory. There is one shared instance, so Draw
// must not run on two threads at once.
struct Scratch {
    UiDrawList list;
    std::vector<GlOverlay::Vertex> vertices;
    std::vector<GlOverlay::Command> commands;
};
Scratch& S() {
    static Scratch s;
    return s;
}
}  // namespace

void WindowedUiPass::Convert(const UiDrawList& list, std::vector<GlOverlay::Vertex>& vertices,
                             std::vector<GlOverlay::Command>& commands) {
    // Resizing keeps old elements, so each field has to be overwritten below; a field added to
    // GlOverlay::Command must be set here too, or it may hold last frame's value.
    vertices.resize(list.vertices.size());
    for (size_t i = 0; i < list.vertices.size(); ++i) {
        const UiVertex& v = list.vertices[i];
        vertices[i] = GlOverlay::Vertex{v.position, v.uv, v.color};
    }
    commands.resize(list.commands.size());
    for (size_t i = 0; i < list.commands.size(); ++i) {
        const UiDrawCommand& c = list.commands[i];
        GlOverlay::Command& out = commands[i];
        out.texture = c.texture;
        out.firstVertex = c.firstVertex;
        out.vertexCount = c.vertexCount;
        out.clipped = c.clipped;
        out.clipRect = glm::vec4(c.clipRect.x, c.clipRect.y, c.clipRect.width, c.clipRect.height);
        out.softness = c.softness;
    }
}

void WindowedUiPass::Draw() {
    GlRenderBackend* gl = GlRenderBackend::Current();
    if (!gl) return;
    Scratch& s = S();
    s.list.Clear();
    UiSystem::BuildDrawList(s.list);
    if (s.list.vertices.empty()) return;
    Convert(s.list, s.vertices, s.commands);
    gl->DrawOverlay(s.vertices, s.commands);
}

void WindowedUiPass::RegisterSystems() {
    Runtime::RegisterSystem(Runtime::Phase::Render, RenderSystem::ORDER_OVERLAY, "ui.draw.gl",
                            [](Runtime&) { WindowedUiPass::Draw(); });
}

}  // namespace engine
