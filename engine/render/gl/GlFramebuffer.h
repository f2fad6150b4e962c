#pragma once

#include <epoxy/gl.h>

namespace engine {

// An offscreen target: a colour buffer (a texture, or a multisampled renderbuffer) and an
// optional depth buffer (a renderbuffer, or a depth texture for shadow maps).
class GlFramebuffer {
public:
    struct Desc {
        int width = 1;
        int height = 1;
        // 0 or 1: single-sampled; more: multisampled colour and depth renderbuffers.
        int samples = 0;
        // GL_NONE for a depth-only target.
        GLenum colorFormat = GL_RGBA8;
        bool depth = true;
        // Depth as a comparison texture (shadow maps) instead of a renderbuffer.
        bool depthTexture = false;
        bool operator==(const Desc&) const = default;
    };

    GlFramebuffer() = default;
    ~GlFramebuffer() { Destroy(); }
    GlFramebuffer(const GlFramebuffer&) = delete;
    GlFramebuffer& operator=(const GlFramebuffer&) = delete;

    // (Re)creates it; false (logged) when the driver finds it incomplete.
    bool Create(const Desc& desc);
    // Creates it unless it already has this desc.
    bool Ensure(const Desc& desc);
    void Destroy();

    GLuint Fbo() const { return fbo_; }
    GLuint ColorTexture() const { return colorTexture_; }
    GLuint DepthTexture() const { return depthTexture_; }
    int Width() const { return desc_.width; }
    int Height() const { return desc_.height; }
    int Samples() const { return desc_.samples > 1 ? desc_.samples : 0; }
    const Desc& GetDesc() const { return desc_; }
    bool Valid() const { return fbo_ != 0; }
    // Binds it for drawing with a viewport over the whole target.
    void Bind() const;

private:
    Desc desc_;
    GLuint fbo_ = 0;
    GLuint colorTexture_ = 0;
    GLuint colorBuffer_ = 0;
    GLuint depthBuffer_ = 0;
    GLuint depthTexture_ = 0;
};

}  // namespace engine
