#pragma once

#include <epoxy/gl.h>

#include "engine/render/PostProcessSettings.h"
#include "engine/render/gl/GlFramebuffer.h"
#include "engine/render/gl/GlProgram.h"

namespace engine {

// The last step from the drawn scene to the screen: scales it to the output size, smooths its
// edges with FXAA when asked and, when post-processing is on, applies exposure, bloom, contrast,
// saturation and vignette.
class GlPostProcess {
public:
    GlPostProcess() = default;
    ~GlPostProcess();
    GlPostProcess(const GlPostProcess&) = delete;
    GlPostProcess& operator=(const GlPostProcess&) = delete;

    bool Init();
    // Reads the scene texture (sceneWidth x sceneHeight) and draws into `output`; returns
    // the draw calls it made.
    int Apply(GLuint sceneTexture, int sceneWidth, int sceneHeight, bool enabled,
              const PostProcessSettings& settings, bool fxaa, const GlFramebuffer& output);
    // Whether the settings change anything at all (neutral settings skip the grade).
    static bool IsNeutral(const PostProcessSettings& s);

private:
    void Fullscreen() const;

    GlProgram bright_;
    GlProgram blur_;
    GlProgram composite_;
    GlProgram compositeFxaa_;
    GlFramebuffer bloomA_;
    GlFramebuffer bloomB_;
    GLuint vao_ = 0;
    GLuint blackTexture_ = 0;
};

}  // namespace engine
