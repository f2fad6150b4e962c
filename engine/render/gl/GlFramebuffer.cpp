/*
 * Builds an offscreen render target from a description and owns the GL objects behind it. Ensure
 * keeps the current target while the description matches, and otherwise Create tears it down and
 * builds anew. A failed build ends in Destroy, so a nonzero fbo_ means the target passed the
 * driver's completeness check. All of it needs a current GL context, the destructor included.
 */
#include "engine/render/gl/GlFramebuffer.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

bool GlFramebuffer::Ensure(const Desc& desc) {
    // Destroy leaves desc_ filled in, so a matching description alone doesn't prove that the
    // target still exists.
    if (fbo_ && desc_ == desc) return true;
    return Create(desc);
}

bool GlFramebuffer::Create(const Desc& wanted) {
    Destroy();
    desc_ = wanted;
    // GL can't complete a framebuffer with an empty attachment, so a size of 0 becomes 1.
    desc_.width = std::max(1, desc_.width);
    desc_.height = std::max(1, desc_.height);
    const bool msaa = desc_.samples > 1;
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    if (desc_.colorFormat != GL_NONE) {
        if (msaa) {
            glGenRenderbuffers(1, &colorBuffer_);
            glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer_);
            // The depth buffer below takes the same sample count, because attachments that differ
            // in it make the framebuffer incomplete.
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, desc_.samples, desc_.colorFormat, desc_.width,
                                             desc_.height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer_);
        } else {
            glGenTextures(1, &colorTexture_);
            glBindTexture(GL_TEXTURE_2D, colorTexture_);
            const bool packed = desc_.colorFormat == GL_R11F_G11F_B10F;
            const bool half = desc_.colorFormat == GL_RGBA16F;
            // No pixels are uploaded, but GL still checks that format and type suit the internal
            // format, hence the cases for packed and half-float colour.
            glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(desc_.colorFormat), desc_.width, desc_.height, 0,
                         packed ? GL_RGB : GL_RGBA, packed || half ? GL_FLOAT : GL_UNSIGNED_BYTE, nullptr);
            // Only level 0 exists. The default minifying filter expects mipmaps and would leave
            // the texture unusable for sampling.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture_, 0);
        }
    } else {
        // With no colour attachment, drawing and reading must be switched off, or some drivers
        // report the framebuffer as incomplete.
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
    }
    if (desc_.depth) {
        if (desc_.depthTexture) {
            glGenTextures(1, &depthTexture_);
            glBindTexture(GL_TEXTURE_2D, depthTexture_);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, desc_.width, desc_.height, 0, GL_DEPTH_COMPONENT,
                         GL_UNSIGNED_INT, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
            const float white[4] = {1, 1, 1, 1};  // outside the map: lit
            glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, white);
            // Sampling now yields the result of reference <= stored depth instead of the depth
            // itself, so the shader needs a shadow sampler. The border depth of 1 lets references
            // up to 1 pass outside the map.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depthTexture_, 0);
        } else {
            glGenRenderbuffers(1, &depthBuffer_);
            glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
            if (msaa)
                glRenderbufferStorageMultisample(GL_RENDERBUFFER, desc_.samples, GL_DEPTH_COMPONENT24, desc_.width,
                                                 desc_.height);
            else
                glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, desc_.width, desc_.height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
        }
    }
    // The check looks at the bound framebuffer, so it has to come before the unbinding below.
    // Create returns with framebuffer 0 bound, and callers must call Bind before drawing.
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("GL framebuffer ", desc_.width, "x", desc_.height, " (", desc_.samples,
                   " samples) is incomplete: status ", status);
        Destroy();
        return false;
    }
    return true;
}

void GlFramebuffer::Destroy() {
    if (colorTexture_) glDeleteTextures(1, &colorTexture_);
    if (depthTexture_) glDeleteTextures(1, &depthTexture_);
    if (colorBuffer_) glDeleteRenderbuffers(1, &colorBuffer_);
    if (depthBuffer_) glDeleteRenderbuffers(1, &depthBuffer_);
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    // Zeroing the names makes a second call do nothing and turns Valid false.
    colorTexture_ = depthTexture_ = colorBuffer_ = depthBuffer_ = fbo_ = 0;
}

void GlFramebuffer::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, desc_.width, desc_.height);
}

}  // namespace engine
