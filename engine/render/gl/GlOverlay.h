#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Color.h"
#include "engine/core/Mathf.h"
#include "engine/render/gl/GlProgram.h"

namespace engine {

class GlTextureCache;
class Texture;

// Draws 2D triangles over the finished 3D image: the UI canvases. Positions are screen pixels
// with y up from the bottom-left corner; texture coordinates have v from the texture's top row
// down; colours carry straight alpha. Clipping is done per pixel in the shader (a scissor only
// skips what lies wholly outside), so a mask at a fractional position still cuts cleanly.
class GlOverlay {
public:
    struct Vertex {
        Vec2 position{0};
        Vec2 uv{0};
        Color color;
    };
    // A run of triangles sharing a texture (null: plain white) and an optional clipping
    // rectangle in screen pixels (x, y of the lower-left corner, width, height).
    struct Command {
        const Texture* texture = nullptr;
        uint32_t firstVertex = 0;
        uint32_t vertexCount = 0;
        bool clipped = false;
        glm::vec4 clipRect{0};
        // Pixels inside each edge over which clipped content fades (0: cut, antialiased).
        Vec2 softness{0};
    };

    GlOverlay() = default;
    ~GlOverlay();
    GlOverlay(const GlOverlay&) = delete;
    GlOverlay& operator=(const GlOverlay&) = delete;

    bool Init();
    // Draws into the bound target of size width x height; returns the draw calls made.
    int Draw(const std::vector<Vertex>& vertices, const std::vector<Command>& commands, int width, int height,
             GlTextureCache& textures, GLuint whiteTexture, GLuint sampler, int64_t frame);

private:
    GlProgram program_;
    GLuint vao_ = 0;
    GLuint vbo_ = 0;
};

}  // namespace engine
