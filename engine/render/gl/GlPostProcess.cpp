/*
 * Carries the scene texture to the output through fullscreen passes. When grading is on and bloom
 * has an intensity, Apply first extracts the bright parts into a half-size target and blurs them
 * back and forth between two such targets; then one composite pass reads scene and bloom together.
 * Init must have built the four programs and the black texture before Apply runs. Apply sets its
 * own GL state and leaves depth testing, depth writes, culling and blending off.
 */
#include "engine/render/gl/GlPostProcess.h"

#include <algorithm>
#include <cmath>

#include "engine/render/gl/GlShaderSources.h"

namespace engine {

GlPostProcess::~GlPostProcess() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (blackTexture_) glDeleteTextures(1, &blackTexture_);
}

bool GlPostProcess::Init() {
    const char* vs = GlShaderSources::FullscreenVertex();
    if (!bright_.Build("post.bright", vs, GlShaderSources::BrightFragment())) return false;
    if (!blur_.Build("post.blur", vs, GlShaderSources::BlurFragment())) return false;
    if (!composite_.Build("post.composite", vs, GlShaderSources::CompositeFragment())) return false;
    // The same composite source with FXAA defined; Apply picks one of the two, so both get their
    // texture units set below.
    if (!compositeFxaa_.Build("post.composite.fxaa", vs, GlShaderSources::CompositeFragment(),
                              "#define FXAA\n"))
        return false;
    glGenVertexArrays(1, &vao_);
    glGenTextures(1, &blackTexture_);
    glBindTexture(GL_TEXTURE_2D, blackTexture_);
    // Bound as the bloom when no glow is made, so the composite has a valid texture on unit 1.
    const unsigned char black[4] = {0, 0, 0, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, black);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    for (GlProgram* p : {&composite_, &compositeFxaa_}) {
        p->Use();
        glUniform1i(p->Uniform("uScene"), 0);
        glUniform1i(p->Uniform("uBloom"), 1);
    }
    bright_.Use();
    glUniform1i(bright_.Uniform("uScene"), 0);
    blur_.Use();
    glUniform1i(blur_.Uniform("uSource"), 0);
    glUseProgram(0);
    return true;
}

bool GlPostProcess::IsNeutral(const PostProcessSettings& s) {
    // Default settings are the neutral ones, so changing a default also changes which settings
    // skip the grade.
    return s == PostProcessSettings();
}

void GlPostProcess::Fullscreen() const {
    // The caller must already have bound the target, program and textures; the array has no
    // attributes, but the core profile wants one bound to draw.
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

int GlPostProcess::Apply(GLuint sceneTexture, int sceneWidth, int sceneHeight, bool enabled,
                         const PostProcessSettings& s, bool fxaa, const GlFramebuffer& output) {
    int draws = 0;
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
    const bool grade = enabled && !IsNeutral(s);
    // Exposure counts in stops: 0 gives a factor of 1, 1 gives 2 and -1 gives 0.5.
    const float exposure = std::exp2(s.exposure);
    GLuint bloom = blackTexture_;
    if (grade && s.bloomIntensity > 0) {
        GlFramebuffer::Desc desc;
        // Half of each side, a quarter of the pixels: 1920x1080 becomes 960x540. The floor of 1
        // keeps a one-pixel scene from asking for an empty target.
        desc.width = std::max(1, sceneWidth / 2);
        desc.height = std::max(1, sceneHeight / 2);
        desc.colorFormat = GL_RGBA16F;
        desc.depth = false;
        // If either target cannot be made, bloom stays the black texture and the composite still
        // runs.
        if (bloomA_.Ensure(desc) && bloomB_.Ensure(desc)) {
            bloomA_.Bind();
            bright_.Use();
            glUniform1f(bright_.Uniform("uExposure"), exposure);
            glUniform1f(bright_.Uniform("uThreshold"), s.bloomThreshold);
            glBindTexture(GL_TEXTURE_2D, sceneTexture);
            Fullscreen();
            ++draws;
            blur_.Use();
            const float tx = 1.0f / static_cast<float>(desc.width),
                        ty = 1.0f / static_cast<float>(desc.height);
            // Two rounds, the second twice as wide: a broad, soft glow from four cheap passes.
            for (float spread : {1.0f, 2.0f}) {
                // Across from A into B, then down from B into A: a pass cannot read the texture it
                // is drawing into, and each round ends with its result back in A.
                bloomB_.Bind();
                glUniform2f(blur_.Uniform("uStep"), tx * spread, 0.0f);
                glBindTexture(GL_TEXTURE_2D, bloomA_.ColorTexture());
                Fullscreen();
                bloomA_.Bind();
                glUniform2f(blur_.Uniform("uStep"), 0.0f, ty * spread);
                glBindTexture(GL_TEXTURE_2D, bloomB_.ColorTexture());
                Fullscreen();
                draws += 2;
            }
            bloom = bloomA_.ColorTexture();
        }
    }
    output.Bind();
    const GlProgram& composite = fxaa ? compositeFxaa_ : composite_;
    composite.Use();
    glUniform1i(composite.Uniform("uGrade"), grade ? 1 : 0);
    glUniform1f(composite.Uniform("uExposure"), exposure);
    glUniform1f(composite.Uniform("uContrast"), s.contrast);
    glUniform1f(composite.Uniform("uSaturation"), s.saturation);
    glUniform1f(composite.Uniform("uVignette"), std::clamp(s.vignette, 0.0f, 1.0f));
    glUniform1f(composite.Uniform("uBloomIntensity"), std::max(0.0f, s.bloomIntensity));
    if (fxaa)
        glUniform2f(composite.Uniform("uTexel"), 1.0f / static_cast<float>(std::max(1, sceneWidth)),
                    1.0f / static_cast<float>(std::max(1, sceneHeight)));
    // Unit 0 is made active again after the bloom is bound, since binds elsewhere go to the active
    // unit.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, bloom);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sceneTexture);
    Fullscreen();
    ++draws;
    glBindVertexArray(0);
    return draws;
}

}  // namespace engine
