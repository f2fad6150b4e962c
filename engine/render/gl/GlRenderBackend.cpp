/*
 * Draws a frame of the scene with OpenGL, from choosing render targets to the final blit. A frame
 * runs BeginFrame, DrawScene, DrawOverlay, EndFrame: the first sizes the targets, the second
 * gathers visible renderers into batches and draws shadows, sky, meshes and loose geometry, the
 * third adds the UI, and the last presents and publishes the counts. The passes share one
 * Environment holding the camera, light and fog values, which must be filled before they run.
 * RenderPicture borrows the same batcher and Environment for a separate small image, and
 * ReadPixels returns the last output.
 */
#include "engine/render/gl/GlRenderBackend.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <glm/gtc/type_ptr.hpp>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/Frustum.h"
#include "engine/render/HighlightEffect.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OutlineEffect.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/render/WorldText.h"
#include "engine/render/gl/GlPngWriter.h"
#include "engine/render/gl/GlShaderSources.h"

namespace engine {

namespace {

// Sizes the light arrays in Environment and caps the count in Gather, and that count goes to the
// shader as its array length. The lit shader must have room for as many.
constexpr int MAX_POINT_LIGHTS = 4;
// GPU copies unused this long are freed (meshes and textures that are gone).
constexpr int64_t EVICT_EVERY = 300;
// Tested on frames divisible by 300 and only for a strictly greater age: a mesh last used on frame
// 100 has age 500 at frame 600 and stays, then age 800 at frame 900 and is freed.
constexpr int64_t EVICT_AFTER = 600;

// Built once and handed out by reference, so a lookup for each instance does not construct a
// string. The two functions after it work the same way.
const std::string& ColorName() {
    static const std::string s = Material::COLOR;
    return s;
}
const std::string& OffsetName() {
    static const std::string s = Material::OFFSET;
    return s;
}
// Particles glow when their material asks for it with the float "_Additive".
const std::string& AdditiveName() {
    static const std::string s = "_Additive";
    return s;
}

Vec3 Rgb(const Color& c) {
    return {c.r, c.g, c.b};
}
// A t of 0 gives a and 1 gives b; t is not clamped.
Vec3 Mix(const Vec3& a, const Vec3& b, float t) {
    return a + (b - a) * t;
}

// A soft round dot for particles without a texture of their own.
std::shared_ptr<const Texture> MakeParticleTexture() {
    const int n = 64;
    std::vector<uint8_t> px(static_cast<size_t>(n * n * 4));
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Pixel centres mapped to -1..1, which keeps the dot symmetric: x = 0 gives about
            // -0.984 and x = 63 gives about 0.984.
            float dx = (static_cast<float>(x) + 0.5f) / n * 2 - 1,
                  dy = (static_cast<float>(y) + 0.5f) / n * 2 - 1;
            float d = std::sqrt(dx * dx + dy * dy);
            float a = std::clamp(1.0f - d, 0.0f, 1.0f);
            // Smooths the linear falloff so it starts and ends without a visible edge: 0.5 stays
            // 0.5, while 0.25 drops to about 0.156, an alpha byte of 40.
            a = a * a * (3 - 2 * a);
            size_t i = static_cast<size_t>((y * n + x) * 4);
            // White even where alpha is 0, so filtering between texels does not darken the rim.
            px[i] = px[i + 1] = px[i + 2] = 255;
            px[i + 3] = static_cast<uint8_t>(std::lround(a * 255));
        }
    return std::make_shared<Texture>(n, n, std::move(px));
}

// Times the passes of one frame into FrameStats::ms.
class PassClock {
public:
    explicit PassClock(bool finish) : finish_(finish), last_(std::chrono::steady_clock::now()) {}
    // The time since the last lap (or the start) added to `into`.
    void Lap(double& into) {
        // GL calls return before the GPU has done the work. Without this wait a lap measures
        // mostly the time spent issuing commands; with it the time is true, but the frame slows
        // down.
        if (finish_) glFinish();
        const auto now = std::chrono::steady_clock::now();
        // Adds instead of assigning, because one counter may take several laps: the opaque time
        // gets both the clear and the mesh pass.
        into += std::chrono::duration<double, std::milli>(now - last_).count();
        last_ = now;
    }

private:
    bool finish_;
    std::chrono::steady_clock::time_point last_;
};

}  // namespace

// What the passes of one picture have in common. DrawScene or RenderPicture fills it, Gather adds
// the point lights, and the draw methods only read it.
struct GlRenderBackend::Environment {
    glm::mat4 viewProj{1};
    glm::mat4 inverseViewProj{1};
    Vec3 eye{0};
    Vec3 camRight{1, 0, 0};
    Vec3 camUp{0, 1, 0};
    Vec3 skyTop{0};
    Vec3 skyHorizon{0};
    Vec3 skyGround{0};
    // Distances at which the fog begins and at which it is full.
    Vec2 fogRange{60, 300};
    float fogMax = 0.85f;
    Vec3 sunDirection{0, 1, 0};  // towards the sun
    Vec3 sunForward{0, -1, 0};   // the way its light travels
    Vec3 sunColor{0};
    Vec3 ambientSky{0};
    Vec3 ambientGround{0};
    bool shadows = false;
    GlRenderBackend::ShadowFilter shadowFilter = GlRenderBackend::ShadowFilter::None;
    int pointCount = 0;
    // Position in xyz and range in w; only the first pointCount elements hold values for the
    // current picture.
    glm::vec4 pointPosition[MAX_POINT_LIGHTS];
    Vec3 pointColor[MAX_POINT_LIGHTS];
    // Turns an outline width given at the reference canvas height into pixels of the target being
    // drawn.
    float outlineScale = 1;
    Vec2 viewport{1, 1};
};

// Makes the programs, samplers, buffers and vertex arrays used by later passes. A failed shader
// does not stop it: the remaining objects are still created, and ok_ then keeps the drawing
// methods from running.
GlRenderBackend::GlRenderBackend(bool present) : present_(present), env_(std::make_unique<Environment>()) {
    bool ok = lit_.Build("mesh.lit", GlShaderSources::MeshVertex(), GlShaderSources::MeshFragment(),
                         "#define LIT\n");
    // The build stands before "&& ok" on purpose: the other way round, the first failure would
    // skip the builds after it and their errors would not be logged.
    ok = litHard_.Build("mesh.lit.shadows", GlShaderSources::MeshVertex(), GlShaderSources::MeshFragment(),
                        "#define LIT\n#define SHADOWS\n") &&
         ok;
    ok = litSoft_.Build("mesh.lit.soft", GlShaderSources::MeshVertex(), GlShaderSources::MeshFragment(),
                        "#define LIT\n#define SHADOWS\n#define SOFT_SHADOWS\n") &&
         ok;
    ok = unlit_.Build("mesh.unlit", GlShaderSources::MeshVertex(), GlShaderSources::MeshFragment()) && ok;
    ok = depth_.Build("shadow.depth", GlShaderSources::DepthVertex(), GlShaderSources::DepthFragment()) && ok;
    ok =
        outline_.Build("outline", GlShaderSources::OutlineVertex(), GlShaderSources::OutlineFragment()) && ok;
    ok =
        dynamic_.Build("dynamic", GlShaderSources::DynamicVertex(), GlShaderSources::DynamicFragment()) && ok;
    ok = sky_.Build("sky", GlShaderSources::FullscreenVertex(), GlShaderSources::SkyFragment()) && ok;
    ok = post_.Init() && ok;
    ok = overlay_.Init() && ok;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples_);
    const GLubyte* renderer = glGetString(GL_RENDERER);
    software_ = renderer && IsSoftwareRenderer(reinterpret_cast<const char*>(renderer));

    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    const uint8_t white[4] = {255, 255, 255, 255};
    // A single texel is its own complete mip chain, so this texture also works under the world
    // sampler, which filters between mip levels.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);

    // Two ways to read a texture on unit 0: meshes repeat it and use its mip levels, while loose
    // geometry and the overlay clamp it, so one edge does not bleed into the opposite one.
    glGenSamplers(1, &worldSampler_);
    glSamplerParameteri(worldSampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glSamplerParameteri(worldSampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(worldSampler_, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(worldSampler_, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glGenSamplers(1, &clampSampler_);
    glSamplerParameteri(clampSampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(clampSampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(clampSampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(clampSampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    glGenBuffers(1, &instanceBuffer_);
    glGenBuffers(1, &shadowInstanceBuffer_);
    glGenBuffers(1, &outlineInstanceBuffer_);
    glGenVertexArrays(1, &emptyVao_);
    glGenVertexArrays(1, &dynamicVao_);
    glGenBuffers(1, &dynamicBuffer_);
    // The vertex array remembers these pointers together with dynamicBuffer_, so DrawWorldGeometry
    // can refill the buffer each frame without describing the layout again.
    glBindVertexArray(dynamicVao_);
    glBindBuffer(GL_ARRAY_BUFFER, dynamicBuffer_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(GlWorldVertex),
                          reinterpret_cast<void*>(offsetof(GlWorldVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(GlWorldVertex),
                          reinterpret_cast<void*>(offsetof(GlWorldVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(GlWorldVertex),
                          reinterpret_cast<void*>(offsetof(GlWorldVertex, color)));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    // Texture units are kept in each program, so setting them once is enough: albedo on unit 0,
    // shadow map on unit 1, as DrawMeshBatches binds them.
    for (GlProgram* p : {&lit_, &litHard_, &litSoft_, &unlit_}) {
        p->Use();
        glUniform1i(p->Uniform("uAlbedo"), 0);
        glUniform1i(p->Uniform("uShadowMap"), 1);
    }
    dynamic_.Use();
    glUniform1i(dynamic_.Uniform("uTexture"), 0);
    glUseProgram(0);

    // A small map until the first shadowed frame, so the shadow sampler always has a texture.
    ok = shadowMap_.Ensure(16) && ok;
    particleTexture_ = MakeParticleTexture();
    ok_ = ok;
    if (!ok_) Log::Error("GL render backend: shaders or targets could not be made; nothing will be drawn");
}

// The constructor makes these objects even when a shader fails, so they are deleted without a
// check. The programs, targets and caches are members and release their own.
GlRenderBackend::~GlRenderBackend() {
    glDeleteTextures(1, &whiteTexture_);
    glDeleteSamplers(1, &worldSampler_);
    glDeleteSamplers(1, &clampSampler_);
    glDeleteBuffers(1, &instanceBuffer_);
    glDeleteBuffers(1, &shadowInstanceBuffer_);
    glDeleteBuffers(1, &outlineInstanceBuffer_);
    glDeleteBuffers(1, &dynamicBuffer_);
    glDeleteVertexArrays(1, &dynamicVao_);
    glDeleteVertexArrays(1, &emptyVao_);
}

// Null when the current backend is of another kind, so callers have to test the result.
GlRenderBackend* GlRenderBackend::Current() {
    return dynamic_cast<GlRenderBackend*>(RenderBackend::Current());
}

// Moves the background 45 percent towards a warm near-white: (0.2, 0.4, 0.8) becomes about (0.56,
// 0.65, 0.85). The alpha of the background is ignored and comes out as 1.
Color GlRenderBackend::SkyHorizon(const Color& background) {
    Vec3 h = Mix(Rgb(background), Vec3(1.0f, 0.96f, 0.90f), 0.45f);
    return {h.x, h.y, h.z, 1};
}

// Looks for the known names anywhere in the string and regardless of case, since drivers add
// details around them.
bool GlRenderBackend::IsSoftwareRenderer(const std::string& glRenderer) {
    std::string name = glRenderer;
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* soft : {"llvmpipe", "softpipe", "swiftshader"})
        if (name.find(soft) != std::string::npos) return true;
    return false;
}

// Multisampling asked of a software renderer is swapped for FXAA; other renderers get the wish
// capped by the driver. A wish of 4 with a limit of 8 gives 4 samples, in software 0 samples and
// FXAA, and with a limit of 1 no multisampling. The level's own fxaa flag is added in the end, so
// both kinds can be on together.
GlRenderBackend::AntiAliasing GlRenderBackend::ChooseAntiAliasing(const QualityLevel& q, bool software,
                                                                  int maxSamples) {
    AntiAliasing aa;
    const int samples = std::min(q.antiAliasing, maxSamples);
    if (q.antiAliasing >= 2 && software) {
        aa.fxaa = true;
    } else if (samples >= 2) {
        aa.samples = samples;
    }
    aa.fxaa = aa.fxaa || q.fxaa;
    return aa;
}

GlRenderBackend::ShadowFilter GlRenderBackend::ChooseShadowFilter(const QualityLevel& q, bool shadowsDrawn) {
    if (!shadowsDrawn) return ShadowFilter::None;
    return q.softShadows ? ShadowFilter::Soft : ShadowFilter::Hard;
}

// The variants are separate programs with their own uniform values, so callers must set uniforms
// on the one returned here.
const GlProgram& GlRenderBackend::LitProgram(ShadowFilter filter) const {
    switch (filter) {
        case ShadowFilter::Hard:
            return litHard_;
        case ShadowFilter::Soft:
            return litSoft_;
        case ShadowFilter::None:
            break;
    }
    return lit_;
}

// Decides how the frame reaches the screen and makes just the targets that route needs. Either the
// scene goes straight into output_, or into scene_, from where it is resolved, scaled or graded on
// the way out. DrawScene relies on direct_ and aa_ as they are left here.
void GlRenderBackend::SetupTargets(const RenderView& view) {
    const QualityLevel& q = view.quality;
    aa_ = ChooseAntiAliasing(q, software_, maxSamples_);
    const int width = std::max(1, view.width), height = std::max(1, view.height);
    const int screenWidth = std::max(1, view.screenWidth), screenHeight = std::max(1, view.screenHeight);
    const bool grade = view.postProcessing && !GlPostProcess::IsNeutral(view.post);
    const bool fullScale = width == screenWidth && height == screenHeight;
    // Nothing to do between the scene and the screen: draw it there, and copy nothing.
    direct_ = !grade && !aa_.fxaa && aa_.samples == 0 && fullScale;
    GlFramebuffer::Desc out;
    out.width = screenWidth;
    out.height = screenHeight;
    out.colorFormat = GL_RGBA8;
    // The output needs a depth buffer only when the scene itself is drawn into it.
    out.depth = direct_;
    output_.Ensure(out);
    if (view.shadows) shadowMap_.Ensure(q.shadowResolution);
    if (direct_) {
        // The detour targets are freed, not kept, so a switch to the direct route gives their
        // memory back.
        scene_.Destroy();
        resolve_.Destroy();
        return;
    }
    GlFramebuffer::Desc desc;
    desc.width = width;
    desc.height = height;
    desc.samples = aa_.samples;
    // Headroom above 1 for the glow, at half the memory traffic of four half floats; a scene
    // that is only scaled or smoothed on its way out keeps the output's bytes.
    desc.colorFormat = grade ? GL_R11F_G11F_B10F : GL_RGBA8;
    desc.depth = true;
    if (!scene_.Ensure(desc) && aa_.samples > 0) {
        desc.samples = 0;  // a driver without multisampled float targets still draws
        scene_.Ensure(desc);
    }
    // Takes the count the target really has, which may be less than was asked, so the statistics
    // tell what is drawn.
    aa_.samples = scene_.Samples();
    if (scene_.Samples() > 0) {
        // Multisampled pixels must be merged into a plain texture before the post pass can sample
        // them. Only colour is needed there, so this copy has no depth.
        GlFramebuffer::Desc r = desc;
        r.samples = 0;
        r.depth = false;
        resolve_.Ensure(r);
    } else {
        resolve_.Destroy();
    }
}

// Starts the counts afresh, advances the frame number and prepares the targets. The number grows
// even when the backend is not usable, and it is what the caches stamp on each mesh and texture
// they hand out.
void GlRenderBackend::BeginFrame(const RenderView& view) {
    stats_ = FrameStats();
    inFrame_ = true;
    sceneDrawn_ = false;
    ++frame_;
    if (!ok_) return;
    SetupTargets(view);
    // The counts report the size the scene is drawn at apart from the output size, since the two
    // differ when the scene is scaled.
    const GlFramebuffer& target = direct_ ? output_ : scene_;
    stats_.width = target.Width();
    stats_.height = target.Height();
    stats_.outputWidth = output_.Width();
    stats_.outputHeight = output_.Height();
    stats_.samples = aa_.samples;
    stats_.fxaa = aa_.fxaa;
    stats_.direct = direct_;
    stats_.postProcessing = view.postProcessing;
    if (frame_ % EVICT_EVERY == 0) {
        meshes_.Evict(frame_, EVICT_AFTER);
        textures_.Evict(frame_, EVICT_AFTER);
    }
}

// Runs the scene passes in a fixed order: gather, shadows, clear, opaque meshes, outlines,
// transparent meshes, loose geometry, then the way to the output. The sky comes before or after
// the opaque part, depending on skyLast. Without BeginFrame it does nothing.
void GlRenderBackend::DrawScene(const RenderView& view) {
    if (!ok_ || !inFrame_) return;
    sceneDrawn_ = true;
    if (!view.camera) {
        // Nothing looks at the scene: a black screen for the UI to draw on.
        output_.Bind();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    PassClock clock(passTiming_);
    Environment& e = *env_;
    // Taken as projection times view, so a world point goes through the view first. The inverse
    // lets the sky pass get from screen positions back to world directions.
    e.viewProj = view.projection * view.view;
    e.inverseViewProj = glm::inverse(e.viewProj);
    e.eye = view.eye;
    const Transform& camT = view.camera->GetTransform();
    // The camera's own right and up axes, which Gather passes on when it adds the particles.
    e.camRight = camT.Rotation() * Vec3(1, 0, 0);
    e.camUp = camT.Rotation() * Vec3(0, 1, 0);
    const GlFramebuffer& target = direct_ ? output_ : scene_;
    e.viewport = Vec2(static_cast<float>(target.Width()), static_cast<float>(target.Height()));

    // Sky, fog and ambient follow the camera's background colour, so one designer colour
    // sets the mood of the whole picture.
    const Vec3 bg = Rgb(view.background);
    // A black sun is the starting point, so a scene without a sun is lit only by the ambient
    // colours and point lights.
    SetLighting(e, view.background, Vec3(-0.3f, -1.0f, 0.4f), Color::Black());
    const float far = view.camera->farClip;
    // Fog follows the far plane within limits: a far plane at 1000 gives 45 to 500, one at 100
    // gives 25 to 100.
    e.fogRange = Vec2(std::min(45.0f, far * 0.25f), std::clamp(far * 0.5f, 100.0f, 500.0f));
    e.fogRange.y = std::max(e.fogRange.y, e.fogRange.x + 1.0f);
    e.fogMax = 0.85f;
    if (view.sun) {
        // A light shines along its local z axis. The shaders get the opposite vector, towards the
        // sun, while shadow fitting uses the forward one.
        e.sunForward = glm::normalize(view.sun->GetTransform().Rotation() * Vec3(0, 0, 1));
        e.sunDirection = -e.sunForward;
        // An intensity of 1 counts as 0.7 here; RenderPicture uses the same factor, and the two
        // must stay equal for an object to look alike in both.
        e.sunColor = Rgb(view.sun->color) * (view.sun->intensity * 0.7f);
    }
    // Shadows need a sun to cast them; asking for them without one turns them off here, and Gather
    // and the shader choice follow this flag.
    e.shadows = view.shadows && view.sun;
    e.shadowFilter = ChooseShadowFilter(view.quality, e.shadows);
    stats_.shadowFilter = e.shadowFilter;
    stats_.shadows = e.shadows;
    stats_.shadowResolution = e.shadows ? shadowMap_.Resolution() : 0;
    // With a reference height of 1080, a target 1440 high gives a scale of 1.33, so a width of 3
    // is drawn as 4 pixels. The lower limit of 1 avoids dividing by zero.
    const float refHeight = std::max(1.0f, ProjectSettings::Get().canvasReference.y);
    e.outlineScale = static_cast<float>(target.Height()) / refHeight;

    // Has to run first: it fills the batchers and fits the shadow map, both of which DrawShadows
    // reads.
    Gather(view);
    clock.Lap(stats_.ms.gather);

    if (e.shadows) DrawShadows();
    clock.Lap(stats_.ms.shadows);

    // Bound only now because the shadow pass binds a target of its own.
    target.Bind();
    // glClear obeys the depth mask, and the post and overlay passes of the last frame leave it
    // off. Without this line the old depth would survive the clear.
    glDepthMask(GL_TRUE);
    glClearColor(bg.x, bg.y, bg.z, 1);
    // Drawn last, the sky fills every pixel the meshes leave: no colour to clear first.
    glClear(options_.skyLast ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    clock.Lap(stats_.ms.opaque);
    if (!options_.skyLast) {
        DrawSky(false);
        clock.Lap(stats_.ms.sky);
    }

    // Set after the early sky, which turns culling and the depth test off.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);  // the engine winds front faces clockwise (left-handed frame)
    glCullFace(GL_BACK);
    // Opaque and transparent batches index the same array, so this one upload serves both mesh
    // passes.
    UploadInstances(instanceBuffer_, batcher_.Instances());
    DrawMeshBatches(batcher_.OpaqueBatches(), false);
    DrawOutlines();
    clock.Lap(stats_.ms.opaque);
    if (options_.skyLast) {
        DrawSky(true);
        clock.Lap(stats_.ms.sky);
        // The sky pass leaves culling off, and the transparent meshes need it on again.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_CULL_FACE);
    }
    // Blended surfaces mix with what lies behind them, so the opaque meshes and the sky must be
    // finished by now.
    DrawMeshBatches(batcher_.TransparentBatches(), true);
    DrawWorldGeometry();
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    clock.Lap(stats_.ms.transparent);

    if (direct_) {
        clock.Lap(stats_.ms.post);
        return;
    }
    GLuint sceneTexture = scene_.ColorTexture();
    const bool grade = view.postProcessing && !GlPostProcess::IsNeutral(view.post);
    // A multisampled blit cannot scale, so the shortcut below is open only when both sizes agree.
    const bool sameSize = scene_.Width() == output_.Width() && scene_.Height() == output_.Height();
    if (scene_.Samples() > 0 && !grade && !aa_.fxaa && sameSize) {
        // Only multisampled: resolved straight into the output (same bytes, same size).
        glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_.Fbo());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, output_.Fbo());
        glBlitFramebuffer(0, 0, scene_.Width(), scene_.Height(), 0, 0, output_.Width(), output_.Height(),
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        clock.Lap(stats_.ms.post);
        return;
    }
    if (scene_.Samples() > 0 && resolve_.Valid()) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_.Fbo());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve_.Fbo());
        glBlitFramebuffer(0, 0, scene_.Width(), scene_.Height(), 0, 0, resolve_.Width(), resolve_.Height(),
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
        // From here the post pass reads the merged copy instead of the multisampled scene.
        sceneTexture = resolve_.ColorTexture();
    }
    stats_.drawCalls += post_.Apply(sceneTexture, scene_.Width(), scene_.Height(), view.postProcessing,
                                    view.post, aa_.fxaa, output_);
    clock.Lap(stats_.ms.post);
}

// Sorts the world into what each pass draws. One walk over the candidates batches visible meshes,
// collects possible shadow casters and sets aside lines, texts, sprites and particles. The shadow
// map is fitted after it, from the receivers the walk found, and only then can casters be judged.
// Outlines, loose geometry and point lights follow. The view matrix, eye and sun in env_ must
// already be set.
void GlRenderBackend::Gather(const RenderView& view) {
    Environment& e = *env_;
    batcher_.Clear();
    shadowBatcher_.Clear();
    outlineBatcher_.Clear();
    geometry_.Clear();
    const RenderWorld& world = view.world ? *view.world : RenderWorld::Get();
    const Frustum frustum = Frustum::FromMatrix(e.viewProj);
    casters_.clear();
    // The lowest and highest points that receive the sun's shadow in view: no caster's shadow
    // goes lower, and the shadow map need cover no more.
    float floor = std::numeric_limits<float>::infinity();
    // Both start at the wrong end, so the first receiver replaces them. With no receiver in view,
    // floor stays infinite and the caster test turns every box away when cullCasters is on.
    float top = -std::numeric_limits<float>::infinity();

    struct Sorted {
        float depth;
        const Renderer* renderer;
    };
    std::vector<Sorted> sprites, particles;
    std::vector<const LineRenderer*> lines;
    std::vector<const WorldText*> texts;

    // What may be drawn: the loose renderers and the still ones filed in cells that meet the
    // view, walked in creation order as a walk of every renderer would, so the batches and the
    // picture are the same. (Casters filed in cells out of view come after the shadow map is
    // fitted.)
    candidates_.clear();
    const auto& loose = world.Loose();
    if (!options_.spatialIndex) {
        candidates_.assign(world.Renderers().begin(), world.Renderers().end());
    } else {
        candidates_.assign(loose.begin(), loose.end());
        // The loose ones come first; if no still ones are added after them, the sort is skipped.
        const size_t before = candidates_.size();
        world.QueryStill([&](const Bounds& cell) { return frustum.Intersects(cell); }, candidates_);
        if (candidates_.size() > before)
            std::sort(candidates_.begin(), candidates_.end(),
                      [](const Renderer* a, const Renderer* b) { return a->Serial() < b->Serial(); });
    }
    stats_.walked = static_cast<int>(candidates_.size());

    for (const Renderer* r : candidates_) {
        switch (r->RendererKind()) {
            case Renderer::Kind::Mesh: {
                const auto* mr = static_cast<const MeshRenderer*>(r);
                const Mesh* mesh = mr->SharedMesh();
                if (!mesh) break;
                const Bounds b = mr->Bounds();
                const bool visible = frustum.Intersects(b);
                const Material* m = r->SharedMaterial();
                const bool transparent = m && m->IsTransparent();
                // Collected before the visibility check, because an object outside the view can
                // still throw its shadow into it. Transparent meshes cast none.
                if (e.shadows && r->castShadows && !transparent)
                    casters_.push_back({options_.shadowMeshes ? mr->ShadowCasterMesh() : mesh, r, b});
                if (!visible) {
                    ++stats_.culledMeshes;
                    break;
                }
                // Only visible receivers count: a low floor out of view would stretch the shadow
                // map for nothing.
                if (r->receiveShadows) {
                    floor = std::min(floor, b.center.y - b.extents.y);
                    top = std::max(top, b.center.y + b.extents.y);
                }
                AddMeshInstance(*mr, b);
                ++stats_.meshInstances;
                stats_.triangles += static_cast<int64_t>(mesh->TriangleCount());
                break;
            }
            case Renderer::Kind::Line:
                if (frustum.Intersects(r->Bounds())) lines.push_back(static_cast<const LineRenderer*>(r));
                break;
            case Renderer::Kind::Text:
                if (frustum.Intersects(r->Bounds())) texts.push_back(static_cast<const WorldText*>(r));
                break;
            case Renderer::Kind::Sprite: {
                const Bounds b = r->Bounds();
                // The distance to the centre of the box stands for the whole sprite when they are
                // sorted below.
                if (frustum.Intersects(b)) sprites.push_back({glm::length(b.center - e.eye), r});
                break;
            }
            case Renderer::Kind::Particles: {
                const auto* ps = static_cast<const ParticleSystem*>(r);
                if (ps->ParticleCount() == 0) break;
                const Bounds b = ps->Bounds();
                if (frustum.Intersects(b)) particles.push_back({glm::length(b.center - e.eye), r});
                break;
            }
        }
    }
    // Lays the instances out in batch order; the draw methods read the batches and the instance
    // array only after this.
    batcher_.Finish();

    if (e.shadows) {
        // The tighter fit needs floor and top, which are known only now that the walk is over.
        if (options_.fitShadowsToView)
            shadowMap_.FitReceivers(*view.camera, e.sunForward, floor, top);
        else
            shadowMap_.Fit(*view.camera, e.sunForward);
    }
    // Casters whose shadow cannot fall on anything in view are left out of the map: their box,
    // grown by what the shadow lookups reach around a point (filter taps, normal offset), swept
    // along the light down to the lowest receiver, misses the view.
    const float margin = shadowMap_.TexelWorldSize() * 4.0f;
    stats_.shadowTexel = e.shadows ? shadowMap_.TexelWorldSize() : 0.0f;
    // Used for whole cells as well as for single casters. The cheap tests come first, and the
    // sweep along the light runs only for boxes that pass them.
    auto shades = [&](const Bounds& b) {
        if (!shadowMap_.MayCast(b)) return false;
        if (!options_.cullCasters) return true;
        // Nothing at or below the lowest receiver can shade one: the sun's ray from a receiver
        // only climbs, and a surface does not shade its own level (the depth bias).
        if (b.center.y + b.extents.y <= floor) return false;
        Bounds grown = b;
        grown.extents += Vec3(margin);
        return frustum.ShadowMayReach(grown, e.sunForward, floor - margin);
    };
    if (e.shadows && options_.spatialIndex) {
        // Still casters filed in cells out of view whose shadow may reach it.
        const size_t before = candidates_.size();
        // Cells that meet the view were handed out in the first walk, so they are excluded here;
        // otherwise their casters would enter the list twice.
        world.QueryStill([&](const Bounds& cell) { return !frustum.Intersects(cell) && shades(cell); },
                         candidates_);
        // Starts behind the earlier candidates, which have been looked at already. These are out
        // of view, so they are added only as casters and not as drawn meshes.
        for (size_t i = before; i < candidates_.size(); ++i) {
            const Renderer* r = candidates_[i];
            if (r->RendererKind() != Renderer::Kind::Mesh || !r->castShadows) continue;
            const auto* mr = static_cast<const MeshRenderer*>(r);
            const Material* m = r->SharedMaterial();
            if (!mr->SharedMesh() || (m && m->IsTransparent())) continue;
            casters_.push_back(
                {options_.shadowMeshes ? mr->ShadowCasterMesh() : mr->SharedMesh(), r, mr->Bounds()});
        }
        stats_.walked = static_cast<int>(candidates_.size());
    }
    stats_.shadowCandidates = static_cast<int>(casters_.size());
    for (const Caster& c : casters_) {
        if (!shades(c.bounds)) continue;
        GlInstance inst;
        inst.model = c.renderer->GetTransform().LocalToWorldMatrix();
        // No material and a single queue: the depth pass needs neither, so all casters with the
        // same mesh fall into one draw whatever they look like in the scene.
        shadowBatcher_.AddOpaque(c.mesh, nullptr, 0, inst);
        ++stats_.shadowCasters;
        stats_.shadowTriangles += static_cast<int64_t>(c.mesh->TriangleCount());
    }
    shadowBatcher_.Finish();

    // Outlines: every mesh renderer under an outlined or highlighted object.
    auto outline = [&](const SceneObject& root, const Color& color, float width) {
        // An outline without width or fully transparent would show nothing, so the search through
        // the children is spared.
        if (width <= 0 || color.a <= 0) return;
        for (MeshRenderer* mr : root.GetComponentsInChildren<MeshRenderer>(false)) {
            // A merged piece is outlined with its batch.
            if (!mr->IsActiveAndEnabled() || !mr->SharedMesh() || mr->IsBatched()) continue;
            if (!frustum.Intersects(mr->Bounds())) continue;
            GlInstance inst;
            inst.model = mr->GetTransform().LocalToWorldMatrix();
            inst.color = glm::vec4(color.r, color.g, color.b, color.a);
            // The third component is the width in target pixels: 3 at a scale of 1.33 gives 4.
            inst.params = glm::vec4(0, 0, width * e.outlineScale, 0);
            outlineBatcher_.AddOpaque(mr->SharedMesh(), nullptr, 0, inst);
            ++stats_.outlines;
        }
    };
    for (const OutlineEffect* o : world.Outlines())
        if (o->IsActiveAndEnabled()) outline(o->Owner(), o->color, o->width);
    for (const HighlightEffect* h : world.Highlights())
        if (h->IsShown()) outline(h->Owner(), h->outlineColor, h->outlineWidth);
    outlineBatcher_.Finish();

    // The geometry is handed over in a fixed order: lines, sprites, texts, then particles.
    for (const LineRenderer* l : lines) geometry_.AddLine(*l, e.eye);
    stats_.lines = static_cast<int>(lines.size());
    // Sprites by sorting order, then back to front.
    std::stable_sort(sprites.begin(), sprites.end(), [](const Sorted& a, const Sorted& b) {
        const int oa = static_cast<const SpriteRenderer*>(a.renderer)->sortingOrder;
        const int ob = static_cast<const SpriteRenderer*>(b.renderer)->sortingOrder;
        // The sorting order decides first and distance only settles ties, so a far sprite with
        // order 2 is added after a near one with order 1. The stable sort keeps equal sprites from
        // swapping between frames.
        if (oa != ob) return oa < ob;
        return a.depth > b.depth;
    });
    for (const Sorted& s : sprites) geometry_.AddSprite(*static_cast<const SpriteRenderer*>(s.renderer));
    stats_.sprites = static_cast<int>(sprites.size());
    // The default font is asked for only when a text is in view. Without a font the texts are left
    // out and their count stays 0.
    if (const Font* font = texts.empty() ? nullptr : Font::Default()) {
        for (const WorldText* t : texts) geometry_.AddWorldText(*t, *font);
        stats_.texts = static_cast<int>(texts.size());
    }
    // Farthest system first, so nearer particles blend over those behind them.
    std::stable_sort(particles.begin(), particles.end(),
                     [](const Sorted& a, const Sorted& b) { return a.depth > b.depth; });
    for (const Sorted& s : particles) {
        const auto* ps = static_cast<const ParticleSystem*>(s.renderer);
        const Material* m = ps->SharedMaterial();
        std::shared_ptr<const Texture> tex = m ? m->MainTexture() : nullptr;
        const bool additive = m && m->GetFloat(AdditiveName()) > 0;
        // A system without a texture gets the soft round dot made in the constructor.
        geometry_.AddParticles(*ps, e.eye, e.camRight, e.camUp, tex ? tex.get() : particleTexture_.get(),
                               additive ? GlWorldGeometry::Blend::Additive : GlWorldGeometry::Blend::Alpha,
                               ps->ResolvedMainColor());
        stats_.particles += ps->ParticleCount();
    }

    // The point lights nearest the camera.
    struct Near {
        float distance;
        const Light* light;
    };
    std::vector<Near> points;
    for (const Light* l : world.Lights()) {
        if (l->type != Light::Type::Point || l->intensity <= 0 || l->range <= 0) continue;
        const Vec3 p = l->GetTransform().Position();
        if (!frustum.Intersects(Bounds(p, Vec3(l->range * 2)))) continue;
        // Measured to the edge of the light's reach, not to its centre. A light 30 away with range
        // 25 scores 5 and comes before one 10 away with range 2, which scores 8; the score is
        // negative when the eye is inside the range.
        points.push_back({glm::length(p - e.eye) - l->range, l});
    }
    std::stable_sort(points.begin(), points.end(),
                     [](const Near& a, const Near& b) { return a.distance < b.distance; });
    // Lights beyond the fourth are dropped, the farthest ones first thanks to the sort.
    e.pointCount = std::min(static_cast<int>(points.size()), MAX_POINT_LIGHTS);
    for (int i = 0; i < e.pointCount; ++i) {
        const Light* l = points[static_cast<size_t>(i)].light;
        e.pointPosition[i] = glm::vec4(l->GetTransform().Position(), l->range);
        e.pointColor[i] = Rgb(l->color) * l->intensity;
    }
    stats_.pointLights = e.pointCount;
}

// Packs one mesh renderer into the form the instanced shader reads and files it as opaque or
// transparent. Gather and RenderPicture both use it, and env_->eye must be set before, since it
// gives the sorting distance of transparent meshes.
void GlRenderBackend::AddMeshInstance(const MeshRenderer& r, const Bounds& bounds) {
    const Material* m = r.SharedMaterial();
    GlInstance inst;
    inst.model = r.GetTransform().LocalToWorldMatrix();
    Color c;
    float offset;
    // A property block holds values for this renderer alone, so it is resolved through the
    // renderer. Otherwise the values come straight from the material, or are plain white and zero
    // without one.
    if (r.HasPropertyBlock()) {
        c = r.ResolvedColor(ColorName());
        offset = r.ResolvedFloat(OffsetName());
    } else if (m) {
        c = m->color;
        // Most of the cost is the lookup by name, so a material with no floats goes without it.
        offset = m->floats.empty() ? 0.0f : m->GetFloat(OffsetName());
    } else {
        c = Color::White();
        offset = 0;
    }
    inst.color = glm::vec4(c.r, c.g, c.b, c.a);
    inst.params = glm::vec4(offset, r.receiveShadows ? 1.0f : 0.0f, 0, 0);
    // Without a material the mesh goes into the opaque queue and is drawn with the white texture.
    const int queue = m ? m->renderQueue : Material::QUEUE_OPAQUE;
    if (m && m->IsTransparent())
        batcher_.AddTransparent(r.SharedMesh(), m, queue, glm::length(bounds.center - env_->eye), inst);
    else
        batcher_.AddOpaque(r.SharedMesh(), m, queue, inst);
}

// Derives the sky, horizon, ground and ambient colours from one sky colour and sets the sun. It
// leaves fog, shadows and point lights alone, so callers set those themselves.
void GlRenderBackend::SetLighting(Environment& e, const Color& sky, const Vec3& sunForward,
                                  const Color& sun) {
    // Sky, fog and ambient follow one colour, so a designer's colour sets the whole mood.
    const Vec3 bg = Rgb(sky);
    e.skyTop = bg;
    e.skyHorizon = Rgb(SkyHorizon(sky));
    e.skyGround = Mix(e.skyHorizon, Vec3(0.55f, 0.52f, 0.48f), 0.5f);
    // Mixed halfway to white and then halved, so the ambient light does not go dark with the sky:
    // a black sky still gives 0.25, a white one 0.5.
    e.ambientSky = Mix(bg, Vec3(1), 0.5f) * 0.5f;
    e.ambientGround = Mix(Vec3(0.46f, 0.41f, 0.36f), bg, 0.2f) * 0.5f;
    // A direction of almost no length cannot be normalized without dividing by about zero, so it
    // becomes straight down.
    e.sunForward = glm::length(sunForward) > 1e-6f ? glm::normalize(sunForward) : Vec3(0, -1, 0);
    e.sunDirection = -e.sunForward;
    e.sunColor = Rgb(sun);
}

// Draws the listed meshes into a target of its own and returns the pixels as a texture, top row
// first and with plain alpha. It goes through AddMeshInstance and DrawMeshBatches as the scene
// does, but without sky, fog, shadows, point lights or outlines. Reading the pixels back waits for
// the GPU, so it is costly to call often.
std::shared_ptr<const Texture> GlRenderBackend::RenderPicture(const PictureView& pv) {
    const int w = std::max(1, pv.width), h = std::max(1, pv.height);
    auto clear = [&] { return std::make_shared<Texture>(w, h, std::vector<uint8_t>()); };
    if (!ok_) return clear();
    // A picture is drawn between frames: the frame's lights, batches and counts are put back.
    const Environment savedEnv = *env_;
    // These counts are copied back at the end, since the draw methods below add to stats_ as they
    // do in a frame.
    const FrameStats savedStats = stats_;
    GlFramebuffer::Desc desc;
    desc.width = w;
    desc.height = h;
    desc.colorFormat = GL_RGBA8;
    desc.depth = true;
    // Four samples where the driver has them: a limit of 8 gives 4, a limit of 2 gives 2, and a
    // limit of 1 gives 0, a plain target.
    desc.samples = std::min(4, maxSamples_) >= 2 ? std::min(4, maxSamples_) : 0;
    if (!pictureScene_.Ensure(desc) && desc.samples > 0) {
        desc.samples = 0;
        pictureScene_.Ensure(desc);
    }
    GlFramebuffer::Desc flat = desc;
    flat.samples = 0;
    flat.depth = false;
    // Leaving here needs no restoring, because env_ and stats_ have not been changed yet.
    if (!pictureScene_.Valid() || !picture_.Ensure(flat)) return clear();

    Environment& e = *env_;
    e.viewProj = pv.projection * pv.view;
    e.inverseViewProj = glm::inverse(e.viewProj);
    e.eye = pv.eye;
    SetLighting(e, pv.sky, pv.sunForward, pv.sunColor);
    e.sunColor *= 0.7f;  // as a sun of intensity 1 in the scene
    // The range lies far beyond any sensible picture and the maximum is 0, so the meshes keep
    // their colours at every distance.
    e.fogRange = Vec2(1e8f, 2e8f);
    e.fogMax = 0;
    e.shadows = false;
    e.shadowFilter = ShadowFilter::None;
    e.pointCount = 0;
    e.viewport = Vec2(static_cast<float>(w), static_cast<float>(h));

    // This throws away what the batcher held from the last frame; Gather refills it for the next
    // scene.
    batcher_.Clear();
    for (const MeshRenderer* mr : pv.meshes)
        if (mr && mr->SharedMesh()) AddMeshInstance(*mr, mr->Bounds());
    batcher_.Finish();

    pictureScene_.Bind();
    // Cleared premultiplied, so the edges antialiasing mixes with it stay true when the
    // picture is read back with plain alpha.
    const Color bg = pv.background;
    glClearColor(bg.r * bg.a, bg.g * bg.a, bg.b * bg.a, bg.a);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    UploadInstances(instanceBuffer_, batcher_.Instances());
    DrawMeshBatches(batcher_.OpaqueBatches(), false);
    DrawMeshBatches(batcher_.TransparentBatches(), true);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    // glReadPixels cannot read a multisampled target, so the samples are merged into picture_
    // first. A plain target is read directly.
    if (pictureScene_.Samples() > 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, pictureScene_.Fbo());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, picture_.Fbo());
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    const GlFramebuffer& source = pictureScene_.Samples() > 0 ? picture_ : pictureScene_;
    const size_t row = static_cast<size_t>(w) * 4;
    std::vector<uint8_t> bottomUp(row * static_cast<size_t>(h)), rgba(bottomUp.size());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source.Fbo());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    for (int y = 0; y < h; ++y) {
        // GL returns the bottom row first and the texture wants the top one first: with a height
        // of 3, output row 0 comes from row 2.
        const uint8_t* from = bottomUp.data() + static_cast<size_t>(h - 1 - y) * row;
        uint8_t* to = rgba.data() + static_cast<size_t>(y) * row;
        for (size_t x = 0; x < row; x += 4) {
            // Undoes the premultiplied alpha with rounding: a colour of 64 at alpha 128 gives
            // (16320 + 64) / 128 = 128. A pixel with alpha 0 has no colour to recover and becomes
            // black, and the limit of 255 catches a colour larger than its alpha.
            const int a = from[x + 3];
            for (int c = 0; c < 3; ++c)
                to[x + c] = a == 0 ? 0 : static_cast<uint8_t>(std::min(255, (from[x + c] * 255 + a / 2) / a));
            to[x + 3] = static_cast<uint8_t>(a);
        }
    }
    *env_ = savedEnv;
    stats_ = savedStats;
    // The restored counts do not include this picture, so its draws are added back at one per
    // batch.
    stats_.drawCalls +=
        static_cast<int>(batcher_.OpaqueBatches().size() + batcher_.TransparentBatches().size());
    batcher_.Clear();
    return std::make_shared<Texture>(w, h, std::move(rgba));
}

// Replaces the whole content of the buffer. BindInstances then points into it, so the upload has
// to come before the draws that use it.
void GlRenderBackend::UploadInstances(GLuint buffer, const std::vector<GlInstance>& instances) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // Orphan last frame's storage rather than wait for the GPU to finish with it.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(GlInstance)), nullptr,
                 GL_STREAM_DRAW);
    if (!instances.empty())
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(instances.size() * sizeof(GlInstance)),
                        instances.data());
}

// Points the per-instance attributes at the first instance of a batch, which stands in for a base
// instance in the draw call. An instance takes 96 bytes, so first = 10 starts at 960, with its
// colour at 1024 and params at 1040. The pointers are recorded in the bound vertex array, so the
// mesh's array must be bound before the call.
void GlRenderBackend::BindInstances(GLuint buffer, uint32_t first) const {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const size_t base = static_cast<size_t>(first) * sizeof(GlInstance);
    const GLsizei stride = sizeof(GlInstance);
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(
            GlMeshCache::INSTANCE_FIRST + c, 4, GL_FLOAT, GL_FALSE, stride,
            reinterpret_cast<void*>(base + offsetof(GlInstance, model) + c * sizeof(glm::vec4)));
    glVertexAttribPointer(GlMeshCache::INSTANCE_FIRST + 4, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(GlInstance, color)));
    glVertexAttribPointer(GlMeshCache::INSTANCE_FIRST + 5, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(GlInstance, params)));
}

// Fills the shadow map with the depth of the casters Gather kept, seen from the sun. It binds its
// own target and does not restore the old one, so the scene target is bound afterwards.
void GlRenderBackend::DrawShadows() {
    shadowMap_.Target().Bind();
    // The clear below writes depth only while the mask is on, and an earlier pass may have left it
    // off.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Both faces: casters need not be closed, and the light's frame is mirrored.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth slightly away from the light, more on slanted faces, so that lit
    // surfaces do not shade themselves through rounding.
    glPolygonOffset(1.5f, 2.0f);
    depth_.Use();
    glUniformMatrix4fv(depth_.Uniform("uLightViewProj"), 1, GL_FALSE,
                       glm::value_ptr(shadowMap_.ViewProjection()));
    // A buffer of its own, apart from the scene's instances.
    UploadInstances(shadowInstanceBuffer_, shadowBatcher_.Instances());
    for (const GlInstanceBatcher::Batch& b : shadowBatcher_.OpaqueBatches()) {
        const GlMeshCache::Entry* m = meshes_.Get(*b.mesh, frame_);
        if (!m) continue;
        glBindVertexArray(m->vao);
        BindInstances(shadowInstanceBuffer_, b.first);
        glDrawElementsInstanced(GL_TRIANGLES, m->indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(b.count));
        ++stats_.drawCalls;
        ++stats_.shadowDraws;
    }
    glBindVertexArray(0);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// Writes to the program in use, so the caller must call Use on the same program first. Names a
// shader does not have come back as -1 and are ignored by GL, which lets one list serve different
// shaders.
void GlRenderBackend::SetCommonUniforms(const GlProgram& p) const {
    const Environment& e = *env_;
    glUniformMatrix4fv(p.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(e.viewProj));
    glUniform3fv(p.Uniform("uEye"), 1, glm::value_ptr(e.eye));
    glUniform3fv(p.Uniform("uSkyTop"), 1, glm::value_ptr(e.skyTop));
    glUniform3fv(p.Uniform("uSkyHorizon"), 1, glm::value_ptr(e.skyHorizon));
    glUniform3fv(p.Uniform("uSkyGround"), 1, glm::value_ptr(e.skyGround));
    glUniform2fv(p.Uniform("uFogRange"), 1, glm::value_ptr(e.fogRange));
    glUniform1f(p.Uniform("uFogMax"), e.fogMax);
    glUniform3fv(p.Uniform("uSunDirection"), 1, glm::value_ptr(e.sunDirection));
    glUniform3fv(p.Uniform("uSunColor"), 1, glm::value_ptr(e.sunColor));
}

// Draws one fullscreen triangle with the sky colours. After the opaque meshes it is tested against
// their depth and fills only the gaps; before them it covers everything untested. It leaves
// culling off in both cases, which DrawScene puts right.
void GlRenderBackend::DrawSky(bool afterOpaque) {
    const Environment& e = *env_;
    if (afterOpaque) {
        // Its triangle lies on the far plane: it passes only where the depth is still clear.
        glEnable(GL_DEPTH_TEST);
        // The cleared depth equals that of the far plane, so the usual GL_LESS would reject the
        // sky everywhere.
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    // The sky must not write depth: it is only a backdrop for what is drawn over it.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    sky_.Use();
    SetCommonUniforms(sky_);
    glUniformMatrix4fv(sky_.Uniform("uInverseViewProj"), 1, GL_FALSE, glm::value_ptr(e.inverseViewProj));
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    ++stats_.drawCalls;
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

// White for a mesh without a material; the same white texture is passed on as the fallback for a
// material whose texture is missing.
GLuint GlRenderBackend::MaterialTexture(const Material* material) {
    if (!material) return whiteTexture_;
    std::shared_ptr<const Texture> t = material->MainTexture();
    return textures_.Get(t.get(), frame_, whiteTexture_);
}

// Draws batches already laid out in instanceBuffer_, one instanced draw each. The transparent form
// blends and tests depth without writing it, so surfaces behind one another all contribute; this
// relies on the back-to-front order of the batcher. Depth test and culling are left as the caller
// set them.
void GlRenderBackend::DrawMeshBatches(const std::vector<GlInstanceBatcher::Batch>& batches,
                                      bool transparent) {
    if (batches.empty()) return;
    const Environment& e = *env_;
    if (transparent) {
        glEnable(GL_BLEND);
        // Alpha is added up as coverage and not scaled twice: 0.5 drawn over an empty target
        // leaves 0.5, and the colour ends up premultiplied, as RenderPicture expects.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowMap_.Target().DepthTexture());
    glActiveTexture(GL_TEXTURE0);
    // Bound to unit 0 only, so the shadow map on unit 1 keeps its own texture settings.
    glBindSampler(0, worldSampler_);
    const GlProgram& lit = LitProgram(e.shadowFilter);
    // Uniforms stay with their program, so both get the common values now and the loop can switch
    // between them freely.
    for (const GlProgram* p : {&lit, static_cast<const GlProgram*>(&unlit_)}) {
        p->Use();
        SetCommonUniforms(*p);
    }
    // The loop above ends on the unlit program, and the values that follow belong to the lit one.
    lit.Use();
    if (e.shadowFilter != ShadowFilter::None) {
        glUniformMatrix4fv(lit.Uniform("uLightViewProj"), 1, GL_FALSE,
                           glm::value_ptr(shadowMap_.ViewProjection()));
        // The offset grows with the ground one shadow texel covers: a texel of 0.05 units gives
        // 0.075. Coarser maps need more to keep surfaces from shading themselves.
        glUniform1f(lit.Uniform("uNormalBias"), shadowMap_.TexelWorldSize() * 1.5f);
        const float texel = 1.0f / static_cast<float>(std::max(1, shadowMap_.Resolution()));
        glUniform2f(lit.Uniform("uShadowTexel"), texel, texel);
    }
    glUniform3fv(lit.Uniform("uAmbientSky"), 1, glm::value_ptr(e.ambientSky));
    glUniform3fv(lit.Uniform("uAmbientGround"), 1, glm::value_ptr(e.ambientGround));
    glUniform1i(lit.Uniform("uPointCount"), e.pointCount);
    if (e.pointCount > 0) {
        glUniform4fv(lit.Uniform("uPointPosition"), e.pointCount, glm::value_ptr(e.pointPosition[0]));
        glUniform3fv(lit.Uniform("uPointColor"), e.pointCount, glm::value_ptr(e.pointColor[0]));
    }
    const GlProgram* current = &lit;
    for (const GlInstanceBatcher::Batch& b : batches) {
        // This may upload the mesh, which unbinds the vertex array and changes the array buffer,
        // so it must come before the binds below. A mesh with nothing to draw is skipped.
        const GlMeshCache::Entry* m = meshes_.Get(*b.mesh, frame_);
        if (!m) continue;
        // Only materials marked Unlit use the unlit program; a batch without a material is lit.
        const GlProgram* p = (b.material && b.material->shader == Material::Shader::Unlit) ? &unlit_ : &lit;
        if (p != current) {
            p->Use();
            current = p;
        }
        glBindTexture(GL_TEXTURE_2D, MaterialTexture(b.material));
        glBindVertexArray(m->vao);
        BindInstances(instanceBuffer_, b.first);
        glDrawElementsInstanced(GL_TRIANGLES, m->indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(b.count));
        ++stats_.drawCalls;
        ++stats_.meshBatches;
    }
    glBindVertexArray(0);
    glBindSampler(0, 0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

// Draws the outlined meshes once more as a widened shell in the outline colour, with depth testing
// still on. Runs between the opaque and transparent meshes and expects the depth and culling state
// DrawScene has set.
void GlRenderBackend::DrawOutlines() {
    const auto& batches = outlineBatcher_.OpaqueBatches();
    if (batches.empty()) return;
    const Environment& e = *env_;
    UploadInstances(outlineInstanceBuffer_, outlineBatcher_.Instances());
    outline_.Use();
    glUniformMatrix4fv(outline_.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(e.viewProj));
    glUniform2fv(outline_.Uniform("uViewport"), 1, glm::value_ptr(e.viewport));
    // The hull's inside faces show around the object's silhouette only.
    glCullFace(GL_FRONT);
    for (const GlInstanceBatcher::Batch& b : batches) {
        const GlMeshCache::Entry* m = meshes_.Get(*b.mesh, frame_);
        if (!m) continue;
        // One value per draw is enough, since the instances of a batch share their mesh.
        glUniform3fv(outline_.Uniform("uMeshCenter"), 1, glm::value_ptr(b.mesh->bounds.center));
        glBindVertexArray(m->vao);
        BindInstances(outlineInstanceBuffer_, b.first);
        glDrawElementsInstanced(GL_TRIANGLES, m->indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(b.count));
        ++stats_.drawCalls;
    }
    // The transparent meshes come next and need back faces culled again.
    glCullFace(GL_BACK);
    glBindVertexArray(0);
}

// Draws the lines, sprites, texts and particles that Gather turned into triangles, one draw per
// segment. They are hidden by nearer meshes but write no depth, so the order of the segments
// decides what covers what among them.
void GlRenderBackend::DrawWorldGeometry() {
    const auto& vertices = geometry_.Vertices();
    if (vertices.empty()) return;
    glBindVertexArray(dynamicVao_);
    glBindBuffer(GL_ARRAY_BUFFER, dynamicBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(GlWorldVertex)),
                 vertices.data(), GL_STREAM_DRAW);
    dynamic_.Use();
    SetCommonUniforms(dynamic_);
    // Flat pieces may be seen from either side, so neither is culled.
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
    glBindSampler(0, clampSampler_);
    // Matches no blend mode, so the first segment sets the blend function and the uniform; later
    // ones do so only on a change.
    int blend = -1;
    for (const GlWorldGeometry::Segment& s : geometry_.Segments()) {
        const int want = static_cast<int>(s.blend);
        if (want != blend) {
            blend = want;
            // Additive segments add light to the colour and leave the target's alpha as it was;
            // the others blend as the transparent meshes do.
            if (s.blend == GlWorldGeometry::Blend::Additive)
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            else
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glUniform1i(dynamic_.Uniform("uAdditive"), want);
        }
        glBindTexture(GL_TEXTURE_2D, textures_.Get(s.texture, frame_, whiteTexture_));
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(s.first), static_cast<GLsizei>(s.count));
        ++stats_.drawCalls;
    }
    glBindSampler(0, 0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glBindVertexArray(0);
}

// Lays the UI over the output, so it belongs after DrawScene, which would paint over it. It works
// at the output size even when the scene was drawn smaller. Several calls in one frame add up in
// the counts.
void GlRenderBackend::DrawOverlay(const std::vector<GlOverlay::Vertex>& vertices,
                                  const std::vector<GlOverlay::Command>& commands) {
    if (!ok_ || !inFrame_ || !output_.Valid()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, output_.Fbo());
    const int draws = overlay_.Draw(vertices, commands, output_.Width(), output_.Height(), textures_,
                                    whiteTexture_, clampSampler_, frame_);
    stats_.drawCalls += draws;
    stats_.overlayDraws += draws;
}

// Closes the frame: blacks out an output no scene was drawn to, copies it to the window when
// presenting and publishes the counts. A second call without a new BeginFrame does nothing.
void GlRenderBackend::EndFrame() {
    if (!inFrame_) return;
    inFrame_ = false;
    if (ok_ && output_.Valid()) {
        // Without a scene the output may still hold an earlier picture, so it is cleared. This
        // also covers an overlay drawn in such a frame.
        if (!sceneDrawn_) {
            output_.Bind();
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        if (present_) {
            // Framebuffer 0 is the window's own. The copy is made at equal size, so nothing is
            // scaled.
            glBindFramebuffer(GL_READ_FRAMEBUFFER, output_.Fbo());
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            glBlitFramebuffer(0, 0, output_.Width(), output_.Height(), 0, 0, output_.Width(),
                              output_.Height(), GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // Lets ReadPixels know that the output holds a finished picture.
        ++framesDrawn_;
    }
    // The counts are kept apart from stats_, which the next BeginFrame resets.
    last_ = stats_;
}

// Copies the output as RGBA bytes, top row first. Returns false and leaves the arguments untouched
// until a frame has been finished. The call waits for the GPU to be done with the picture.
bool GlRenderBackend::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const {
    if (!ok_ || !output_.Valid() || framesDrawn_ == 0) return false;
    width = output_.Width();
    height = output_.Height();
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> bottomUp(row * static_cast<size_t>(height));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, output_.Fbo());
    // Rows are packed without padding, matching the row size used for the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    rgba.resize(bottomUp.size());
    // Reverses the rows, as GL delivers the bottom one first: with a height of 1080, row 0 is
    // copied from row 1079.
    for (int y = 0; y < height; ++y)
        std::copy_n(bottomUp.data() + static_cast<size_t>(height - 1 - y) * row, row,
                    rgba.data() + static_cast<size_t>(y) * row);
    return true;
}

// Writes the last finished output, UI included, to a PNG file. ReadPixels already delivers the
// size and row order the writer asks for.
bool GlRenderBackend::Screenshot(const std::string& pngPath) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!ReadPixels(rgba, w, h)) {
        Log::Error("screenshot \"", pngPath, "\" not written: no frame has been drawn yet");
        return false;
    }
    return GlPngWriter::Write(pngPath, w, h, rgba);
}

}  // namespace engine
