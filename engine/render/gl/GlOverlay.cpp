/*
 * Draws a list of textured triangle runs in 2D over what the bound target already holds. Init has
 * to succeed once before Draw does anything: it builds the program and records the vertex layout
 * in a vertex array. Draw sends the vertices in one upload and walks the commands in order, so
 * later ones cover earlier ones, switching texture and clipping as it goes. It leaves depth
 * testing, depth writes and face culling off, so a pass that follows must set what it needs.
 */
#include "engine/render/gl/GlOverlay.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/render/gl/GlShaderSources.h"
#include "engine/render/gl/GlTextureCache.h"

namespace engine {

GlOverlay::~GlOverlay() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool GlOverlay::Init() {
    if (!program_.Build("overlay", GlShaderSources::OverlayVertex(), GlShaderSources::OverlayFragment())) return false;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));
    glBindVertexArray(0);
    program_.Use();
    glUniform1i(program_.Uniform("uTexture"), 0);
    glUseProgram(0);
    return true;
}

int GlOverlay::Draw(const std::vector<Vertex>& vertices, const std::vector<Command>& commands, int width, int height,
                    GlTextureCache& textures, GLuint whiteTexture, GLuint sampler, int64_t frame) {
    if (vertices.empty() || commands.empty() || !program_.Valid()) return 0;
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Straight alpha in, and the target's alpha stays opaque where the 3D image is.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    program_.Use();
    glUniform2f(program_.Uniform("uScreen"), static_cast<float>(width), static_cast<float>(height));
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    glBindSampler(0, sampler);
    int draws = 0;
    bool scissor = false;
    const GLint clipOn = program_.Uniform("uClipOn"), clipRect = program_.Uniform("uClip"),
                softness = program_.Uniform("uSoftness");
    for (const Command& c : commands) {
        if (c.vertexCount == 0 || c.firstVertex + c.vertexCount > vertices.size()) continue;
        glUniform1i(clipOn, c.clipped ? 1 : 0);
        if (c.clipped) {
            // The shader gets two opposite corners instead of a corner and a size: x 10 with width
            // 20 goes over as 10 and 30.
            glUniform4f(clipRect, c.clipRect.x, c.clipRect.y, c.clipRect.x + c.clipRect.z,
                        c.clipRect.y + c.clipRect.w);
            glUniform2f(softness, std::max(0.0f, c.softness.x), std::max(0.0f, c.softness.y));
            // The scissor box is the clip rectangle rounded outwards, so it does not cut a partly
            // covered pixel: x 10.4 with width 20.2 spans 10 to 31.
            const int x0 = static_cast<int>(std::floor(c.clipRect.x)), y0 = static_cast<int>(std::floor(c.clipRect.y));
            const int x1 = static_cast<int>(std::ceil(c.clipRect.x + c.clipRect.z));
            const int y1 = static_cast<int>(std::ceil(c.clipRect.y + c.clipRect.w));
            // Leaving here also keeps a negative size from glScissor, which treats it as an error.
            if (x1 <= x0 || y1 <= y0) continue;  // clipped away entirely
            if (!scissor) glEnable(GL_SCISSOR_TEST);
            scissor = true;
            glScissor(x0, y0, x1 - x0, y1 - y0);
        } else if (scissor) {
            // The scissor test outlives the command that enabled it, so the first unclipped
            // command after it must switch it off.
            glDisable(GL_SCISSOR_TEST);
            scissor = false;
        }
        glBindTexture(GL_TEXTURE_2D, textures.Get(c.texture, frame, whiteTexture));
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(c.firstVertex), static_cast<GLsizei>(c.vertexCount));
        ++draws;
    }
    if (scissor) glDisable(GL_SCISSOR_TEST);
    // A bound sampler overrides the filtering and wrapping of the texture on its unit, so it is
    // removed for later passes.
    glBindSampler(0, 0);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    return draws;
}

}  // namespace engine
