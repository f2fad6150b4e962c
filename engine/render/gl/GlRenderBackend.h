#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Bounds.h"
#include "engine/core/Color.h"
#include "engine/core/Mathf.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/gl/GlFramebuffer.h"
#include "engine/render/gl/GlInstanceBatcher.h"
#include "engine/render/gl/GlMeshCache.h"
#include "engine/render/gl/GlOverlay.h"
#include "engine/render/gl/GlPostProcess.h"
#include "engine/render/gl/GlProgram.h"
#include "engine/render/gl/GlShadowMap.h"
#include "engine/render/gl/GlTextureCache.h"
#include "engine/render/gl/GlWorldGeometry.h"

namespace engine {

class Material;
class Mesh;
class MeshRenderer;
class Renderer;
class Texture;

// The OpenGL 3.3 core backend: a forward renderer for the low-poly look.
//
// Each frame: the sun's shadow map (instanced casters whose shadow can reach the view), then the
// scene at the quality level's render scale and anti-aliasing: opaque meshes grouped into
// instanced draws by mesh and material (per-instance colour and "_Offset" from property blocks),
// outlines, the sky gradient where nothing was drawn, transparent meshes back to front, lines,
// sprites, world text and particles. A scene that needs no more work (no post-processing, no
// anti-aliasing pass, full scale) is drawn straight into the output target; otherwise it is
// drawn offscreen, then resolved, anti-aliased and post-processed into the output at screen size.
// The UI is drawn over it (DrawOverlay), and EndFrame copies the output to the window (when
// presenting). Screenshots and ReadPixels read the output target, so they work the same with
// and without a window.
//
// Where GL draws in software (Mesa's llvmpipe or softpipe, SwiftShader: SoftwareRasteriser),
// every sample of a multisampled target is rasterised and tested like a pixel: levels that ask
// for multisampling get a post-process anti-aliasing (FXAA) there instead.
//
// Construct it with a current GL 3.3 core context; it must be destroyed while the context
// is still current.
class GlRenderBackend : public RenderBackend {
public:
    // The lit shader's variants: without shadow code, one filtered shadow lookup, four.
    enum class ShadowFilter { None = 0, Hard = 1, Soft = 2 };
    // How the scene's edges are smoothed: multisampling and/or FXAA.
    struct AntiAliasing {
        int samples = 0;  // 0: no multisampling
        bool fxaa = false;
        bool operator==(const AntiAliasing&) const = default;
    };
    // Switches for measuring and for tests that prove a saving changes no pixel; the defaults
    // are what the game draws with.
    struct Options {
        // The sky drawn after the opaque meshes, only where they left the far plane.
        bool skyLast = true;
        // Shadow casters whose shadow cannot fall inside the view are not drawn into the map.
        bool cullCasters = true;
        // Still renderers are looked up by the grid cells near the view (RenderWorld), not
        // found by walking every renderer.
        bool spatialIndex = true;
        // Merged meshes cast their shadow with their joined surface (StaticBatch::ShadowCasterMesh).
        bool shadowMeshes = true;
        // The shadow map covers only the part of the view between the lowest and highest
        // receivers (GlShadowMap::FitReceivers), not the whole view out to its distance. This
        // one changes the picture: shadows get sharper.
        bool fitShadowsToView = true;
    };

    struct FrameStats {
        int drawCalls = 0;      // every glDraw* call of the frame
        int meshBatches = 0;    // instanced mesh draws in the camera pass
        int meshInstances = 0;  // mesh renderers drawn by the camera
        int64_t triangles = 0;  // ... and their triangles
        int culledMeshes = 0;   // mesh renderers outside the view
        int shadowDraws = 0;
        int shadowCasters = 0;        // mesh renderers drawn into the shadow map
        int64_t shadowTriangles = 0;  // ... and their triangles
        int lines = 0;
        int sprites = 0;
        int texts = 0;
        int particles = 0;
        int outlines = 0;      // outlined mesh renderers
        int overlayDraws = 0;  // UI draws
        int pointLights = 0;
        bool shadows = false;
        int shadowResolution = 0;
        int samples = 0;  // multisampling of the scene target (0: off)
        bool fxaa = false;
        // The scene went straight into the output (no offscreen target, no composite).
        bool direct = false;
        ShadowFilter shadowFilter = ShadowFilter::None;
        float shadowTexel = 0;     // world size of a shadow-map texel, metres
        int shadowCandidates = 0;  // casters near enough to the view before the shadow test
        int walked = 0;            // renderers looked at (loose ones and those of nearby cells)
        bool postProcessing = false;
        int width = 0, height = 0;              // the scene target
        int outputWidth = 0, outputHeight = 0;  // the screen
        // Milliseconds spent in each pass of the frame. The GL driver may still be working on a
        // pass when the next starts (the figures then are what it took to hand it over); with
        // SetPassTiming on, every pass is finished before the next, so each includes its drawing.
        struct Passes {
            double gather = 0;       // walking the render world, culling, batching
            double shadows = 0;      // the sun's shadow map
            double sky = 0;          // the sky gradient
            double opaque = 0;       // clearing, opaque meshes and outlines
            double transparent = 0;  // transparent meshes, lines, sprites, text, particles
            double post = 0;         // resolve, post-processing and the copy to the output
        } ms;
    };

    // `present`: EndFrame copies the finished frame to the default framebuffer (a window).
    explicit GlRenderBackend(bool present = true);
    ~GlRenderBackend() override;

    // False when the shaders could not be built (logged); such a backend draws nothing.
    bool Ok() const { return ok_; }

    const char* Name() const override { return "gl"; }
    void BeginFrame(const RenderView& view) override;
    void DrawScene(const RenderView& view) override;
    void EndFrame() override;
    bool Screenshot(const std::string& pngPath) override;
    // Draws the meshes into an offscreen target of the picture's own (multisampled where the
    // driver can), then reads it back into the texture.
    std::shared_ptr<const Texture> RenderPicture(const PictureView& view) override;

    // UI triangles over the scene, between DrawScene and EndFrame.
    void DrawOverlay(const std::vector<GlOverlay::Vertex>& vertices,
                     const std::vector<GlOverlay::Command>& commands);
    // The finished frame: RGBA, top row first. False before the first frame.
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const;

    void SetOptions(const Options& options) { options_ = options; }
    const Options& GetOptions() const { return options_; }
    // Whether GL rasterises on the CPU (from GL_RENDERER when the backend was made); tests may
    // pretend either way.
    bool SoftwareRasteriser() const { return software_; }
    void SetSoftwareRasteriser(bool software) { software_ = software; }
    // "llvmpipe", "softpipe" and "SwiftShader" renderers draw in software.
    static bool IsSoftwareRenderer(const std::string& glRenderer);
    // The anti-aliasing of a quality level: its multisampling (within the driver's most) on a GPU;
    // in software, FXAA in its place.
    static AntiAliasing ChooseAntiAliasing(const QualityLevel& level, bool software, int maxSamples);
    // The lit shader for a frame: without shadow code when no shadows are drawn.
    static ShadowFilter ChooseShadowFilter(const QualityLevel& level, bool shadowsDrawn);

    // Finishes every pass before the next so FrameStats::ms holds each pass's whole cost
    // (measuring only: it keeps the driver from overlapping passes).
    void SetPassTiming(bool on) { passTiming_ = on; }

    // The frame finished last (the one being drawn while inside a frame).
    const FrameStats& LastFrame() const { return last_; }
    int64_t FramesDrawn() const { return framesDrawn_; }
    size_t CachedMeshes() const { return meshes_.Size(); }

    // The installed backend when it is this one, else null.
    static GlRenderBackend* Current();

    // Sky and light colours derived from the camera's background colour: the zenith is the
    // background itself, the horizon a warmer, paler version of it.
    static Color SkyHorizon(const Color& background);

private:
    struct Environment;
    void SetupTargets(const RenderView& view);
    void Gather(const RenderView& view);
    void AddMeshInstance(const MeshRenderer& renderer, const Bounds& bounds);
    static void SetLighting(Environment& e, const Color& sky, const Vec3& sunForward, const Color& sun);
    void DrawShadows();
    void DrawSky(bool afterOpaque);
    const GlProgram& LitProgram(ShadowFilter filter) const;
    void DrawMeshBatches(const std::vector<GlInstanceBatcher::Batch>& batches, bool transparent);
    void DrawOutlines();
    void DrawWorldGeometry();
    void BindInstances(GLuint buffer, uint32_t first) const;
    void UploadInstances(GLuint buffer, const std::vector<GlInstance>& instances);
    void SetCommonUniforms(const GlProgram& program) const;
    GLuint MaterialTexture(const Material* material);

    bool ok_ = false;
    bool present_ = true;
    bool inFrame_ = false;
    bool sceneDrawn_ = false;
    bool passTiming_ = false;
    bool software_ = false;
    Options options_;
    int64_t frame_ = 0;
    int64_t framesDrawn_ = 0;
    int maxSamples_ = 0;
    uint32_t qualityVersion_ = 0;

    GlProgram lit_;  // no shadows
    GlProgram litHard_;
    GlProgram litSoft_;
    GlProgram unlit_;
    GlProgram depth_;
    GlProgram outline_;
    GlProgram dynamic_;
    GlProgram sky_;
    GlPostProcess post_;
    GlOverlay overlay_;
    GlMeshCache meshes_;
    GlTextureCache textures_;
    GlShadowMap shadowMap_;
    GlFramebuffer scene_;         // maybe multisampled; unused when drawing straight to the output
    GlFramebuffer resolve_;       // single-sampled copy of a multisampled scene
    GlFramebuffer output_;        // the finished frame at screen size (with depth when drawn into)
    AntiAliasing aa_;             // this frame's
    bool direct_ = false;         // this frame's scene goes straight into output_
    GlFramebuffer pictureScene_;  // pictures of objects (maybe multisampled)
    GlFramebuffer picture_;       // ... resolved for reading back

    GLuint whiteTexture_ = 0;
    GLuint worldSampler_ = 0;
    GLuint clampSampler_ = 0;
    GLuint instanceBuffer_ = 0;
    GLuint shadowInstanceBuffer_ = 0;
    GLuint outlineInstanceBuffer_ = 0;
    GLuint dynamicVao_ = 0;
    GLuint dynamicBuffer_ = 0;
    GLuint emptyVao_ = 0;
    std::shared_ptr<const Texture> particleTexture_;

    struct Caster {
        const Mesh* mesh;
        const Renderer* renderer;
        Bounds bounds;
    };
    std::vector<Caster> casters_;  // this frame's candidates, kept for their storage
    std::vector<Renderer*> candidates_;
    GlInstanceBatcher batcher_;
    GlInstanceBatcher shadowBatcher_;
    GlInstanceBatcher outlineBatcher_;
    GlWorldGeometry geometry_;
    std::unique_ptr<Environment> env_;
    FrameStats stats_;
    FrameStats last_;
};

}  // namespace engine
