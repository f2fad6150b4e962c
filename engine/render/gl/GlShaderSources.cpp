/*
 * Holds the GLSL text of the backend's passes and hands it out as C strings. Shaders that need the
 * instance inputs or the sky and fog functions get that shared block put in front of their body,
 * once, on the first call; the others are returned as they stand. The text has no version line and
 * does not define LIT, SHADOWS, SOFT_SHADOWS or FXAA, so whoever compiles it puts those first and
 * so picks the variant. The vertex and fragment halves of a program meet by the names of their
 * outputs and inputs, so renaming one means renaming both.
 */
#include "engine/render/gl/GlShaderSources.h"

#include <string>

namespace engine {

namespace {

// The sky's colours, shared by the sky pass and the fog so distant things melt into it.
#define SKY_COMMON                                                                        \
    "uniform vec3 uSkyTop;\n"                                                             \
    "uniform vec3 uSkyHorizon;\n"                                                         \
    "uniform vec3 uSkyGround;\n"                                                          \
    "uniform vec3 uEye;\n"                                                                \
    "uniform vec2 uFogRange;\n"                                                           \
    "uniform float uFogMax;\n"                                                            \
    "vec3 SkyColor(vec3 dir) {\n"                                                         \
    "    float y = dir.y;\n"                                                              \
    "    if (y >= 0.0) return mix(uSkyHorizon, uSkyTop, pow(clamp(y, 0.0, 1.0), 0.6));\n" \
    "    return mix(uSkyHorizon, uSkyGround, clamp(-y * 3.0, 0.0, 1.0));\n"               \
    "}\n"                                                                                 \
    "float FogAmount(vec3 world) {\n"                                                     \
    "    return smoothstep(uFogRange.x, uFogRange.y, length(world - uEye)) * uFogMax;\n"  \
    "}\n"

// The vertex and per-instance inputs every batched mesh pass reads (GlInstanceBatcher's layout).
#define INSTANCE_INPUTS                                                                      \
    "layout(location = 0) in vec3 aPosition;\n"                                              \
    "layout(location = 1) in vec3 aNormal;\n"                                                \
    "layout(location = 2) in vec2 aUv;\n"                                                    \
    "layout(location = 3) in vec4 iModel0;\n"                                                \
    "layout(location = 4) in vec4 iModel1;\n"                                                \
    "layout(location = 5) in vec4 iModel2;\n"                                                \
    "layout(location = 6) in vec4 iModel3;\n"                                                \
    "layout(location = 7) in vec4 iColor;\n"                                                 \
    "// x: texture offset along v (\"_Offset\"), y: 1 when the renderer receives shadows,\n" \
    "// z: outline width in pixels of the target.\n"                                         \
    "layout(location = 8) in vec4 iParams;\n"                                                \
    "layout(location = 9) in vec4 aColor;\n"                                                 \
    "mat4 InstanceModel() { return mat4(iModel0, iModel1, iModel2, iModel3); }\n"

// The sign of dot(m[0], cof[0]) is that of the determinant; a mirrored model makes it negative,
// and the flip keeps its normals from turning inside out. With a scale of (2, 1, 1) a normal (1,
// 1, 0) becomes (1, 2, 0) before normalising, leaning away from the stretched axis. A model
// squashed to nothing falls back to straight up instead of dividing by zero. The shadow lookup
// point is moved along the normal so that a surface does not shadow itself. SHADOWS must be set
// for both halves of the program, since the fragment shader reads vLight and vReceive.
const char* const kMeshVertex = R"(

uniform mat4 uViewProj;
#ifdef SHADOWS
uniform mat4 uLightViewProj;
uniform float uNormalBias;
out vec4 vLight;
out float vReceive;
#endif

out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;

void main() {
    mat4 model = InstanceModel();
    vec4 world = model * vec4(aPosition, 1.0);
    mat3 m = mat3(model);
    // The cofactor matrix is the inverse transpose up to scale: right for stretched boxes.
    mat3 cof = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
    float flip = dot(m[0], cof[0]) < 0.0 ? -1.0 : 1.0;
    vec3 n = cof * aNormal * flip;
    n = dot(n, n) > 1e-20 ? normalize(n) : vec3(0.0, 1.0, 0.0);
    vWorld = world.xyz;
    vNormal = n;
    // Mesh uvs count v upwards; textures are stored top row first.
    vUv = vec2(aUv.x, 1.0 - (aUv.y + iParams.x));
    vColor = iColor * aColor;
#ifdef SHADOWS
    vReceive = iParams.y;
    vLight = uLightViewProj * vec4(world.xyz + n * uNormalBias, 1.0);
#endif
    gl_Position = uViewProj * world;
}
)";

// SHADOWS only has an effect together with LIT. Points beyond the map's far depth count as lit,
// and beyond its sides the edge distance is negative, so the fade gives full light too; halfway
// through the fade, at 0.03, a full shadow is half as strong. The small depth offset keeps
// surfaces from shadowing themselves. A point light's w is its reach and must not be zero: at half
// of it the falloff is 0.75 squared, about 0.56. uPointCount must stay within the four array
// slots. Alpha passes through unlit and unfogged for blending.
const char* const kMeshFragmentBody = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;

uniform sampler2D uAlbedo;
#ifdef LIT
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform int uPointCount;
uniform vec4 uPointPosition[4];
uniform vec3 uPointColor[4];

// Each variant is its own program (SHADOWS, SOFT_SHADOWS): a software rasteriser runs both
// sides of a branch, so code for shadows that are off would still cost every pixel.
#ifdef SHADOWS
in vec4 vLight;
in float vReceive;
uniform sampler2DShadow uShadowMap;
uniform vec2 uShadowTexel;

float SunShadow() {
    if (vReceive < 0.5) return 1.0;
    vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
    if (p.z >= 1.0) return 1.0;
    float z = p.z - 0.0015;
#ifdef SOFT_SHADOWS
    // Four lookups on a rotated grid, each filtered over its 2 x 2 texels by the sampler: seen
    // across an edge in any direction their footprints overlap, so the penumbra is one smooth
    // ramp some three texels wide.
    vec2 t = uShadowTexel;
    float lit = texture(uShadowMap, vec3(p.xy + vec2(-0.375, -1.125) * t, z)) +
                texture(uShadowMap, vec3(p.xy + vec2(1.125, -0.375) * t, z)) +
                texture(uShadowMap, vec3(p.xy + vec2(0.375, 1.125) * t, z)) +
                texture(uShadowMap, vec3(p.xy + vec2(-1.125, 0.375) * t, z));
    lit *= 0.25;
#else
    // One lookup, already filtered over its 2 x 2 texels by the sampler.
    float lit = texture(uShadowMap, vec3(p.xy, z));
#endif
    float edge = min(min(p.x, 1.0 - p.x), min(p.y, 1.0 - p.y));
    // Fade out towards the map's border so its end is not a hard line.
    return mix(1.0, lit, smoothstep(0.0, 0.06, edge));
}
#else
float SunShadow() { return 1.0; }
#endif
#endif

out vec4 oColor;

void main() {
    vec4 albedo = vColor * texture(uAlbedo, vUv);
    vec3 c = albedo.rgb;
#ifdef LIT
    vec3 n = normalize(vNormal);
    vec3 light = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    float ndl = max(dot(n, uSunDirection), 0.0);
    light += uSunColor * ndl * SunShadow();
    for (int i = 0; i < uPointCount; ++i) {
        vec3 d = uPointPosition[i].xyz - vWorld;
        float dist = length(d);
        float fall = clamp(1.0 - (dist * dist) / (uPointPosition[i].w * uPointPosition[i].w), 0.0, 1.0);
        light += uPointColor[i] * fall * fall * max(dot(n, d / max(dist, 1e-4)), 0.0);
    }
    c *= light;
#endif
    c = mix(c, uSkyHorizon, FogAmount(vWorld));
    oColor = vec4(c, albedo.a);
}
)";

// Must be given the same uLightViewProj as the mesh shader, or the depths stored here will not
// match those SunShadow compares. The normal offset is applied only when receiving, not here.
const char* const kDepthVertex = R"(
uniform mat4 uLightViewProj;
void main() {
    gl_Position = uLightViewProj * InstanceModel() * vec4(aPosition, 1.0);
}
)";

// Depth is written without any code here, so the pass needs no colour target. No texture is read,
// so a mesh casts the shadow of its full triangles, whatever its alpha.
const char* const kDepthFragment = R"(
void main() {}
)";

// The push is made in clip space and multiplied by clip.w, which the later perspective division
// cancels, so the width stays the same in pixels at any distance. In a viewport 1920 pixels wide,
// 3 pixels to the side are 3 * 2 / 1920 = 0.003125 of clip space. The direction has w = 0, so the
// model's position does not enter it. A vertex straight in front of or behind the centre has no
// direction on screen and stays put, as normalising it would divide by zero.
const char* const kOutlineVertex = R"(
uniform mat4 uViewProj;
uniform vec2 uViewport;
uniform vec3 uMeshCenter;
out vec4 vColor;
void main() {
    mat4 model = InstanceModel();
    vec4 clip = uViewProj * model * vec4(aPosition, 1.0);
    // Out from the mesh's centre rather than along the normal: the hull stays closed at
    // the hard corners of low-poly shapes.
    vec3 dir = mat3(model) * (aPosition - uMeshCenter);
    vec2 screenDir = (uViewProj * vec4(dir, 0.0)).xy;
    if (dot(screenDir, screenDir) > 1e-12)
        clip.xy += normalize(screenDir) * iParams.z * 2.0 / uViewport * clip.w;
    vColor = iColor;
    gl_Position = clip;
}
)";

// Neither light nor fog is applied, so an outline keeps its colour at any distance.
const char* const kOutlineFragment = R"(
in vec4 vColor;
out vec4 oColor;
void main() { oColor = vColor; }
)";

// Positions arrive in world space, so there is no model matrix. The locations differ from the
// instanced layout (1 is the uv and 2 the colour here), so these vertices need a vertex array of
// their own.
const char* const kDynamicVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec2 vUv;
out vec4 vColor;
void main() {
    vWorld = aPosition;
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// The cut-off lies just above 1/255, so an alpha of one step out of 255 is dropped and two steps
// are kept. Additive colour is dimmed because mixing in the horizon would add that colour to a
// background already fogged; at a fog of 0.6 the glow keeps 40 percent.
const char* const kDynamicFragmentBody = R"(
in vec3 vWorld;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
// 1 for additive blending: fog fades the glow out instead of tinting it.
uniform int uAdditive;
out vec4 oColor;
void main() {
    vec4 c = vColor * texture(uTexture, vUv);
    if (c.a < 0.004) discard;
    float fog = FogAmount(vWorld);
    if (uAdditive == 1)
        c.rgb *= 1.0 - fog;
    else
        c.rgb = mix(c.rgb, uSkyHorizon, fog);
    oColor = c;
}
)";

// Needs no vertex buffer, only a draw of three vertices. The uvs run to 2 at the far corners, and
// the part on screen spans 0 to 1. Depth is 1, the far plane, so a sky drawn after the meshes
// shows only where nothing nearer was written, and its depth test must accept equal values.
const char* const kFullscreenVertex = R"(
out vec2 vUv;
void main() {
    // One triangle covering the target: (-1,-1), (3,-1), (-1,3).
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vUv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Takes the pixel's point on the far plane back to world space and looks at it from uEye, so the
// matrix and the eye must belong to the same view. Looking straight at the sun adds 0.85 of its
// colour; ten degrees away the narrow term is gone and about 0.12 remains.
const char* const kSkyFragmentBody = R"(
in vec2 vUv;
uniform mat4 uInverseViewProj;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
out vec4 oColor;
void main() {
    vec4 far = uInverseViewProj * vec4(vUv * 2.0 - 1.0, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uEye);
    vec3 c = SkyColor(dir);
    // A warm glow around the sun.
    float s = max(dot(dir, uSunDirection), 0.0);
    c += uSunColor * (pow(s, 48.0) * 0.25 + pow(s, 900.0) * 0.6);
    oColor = vec4(c, 1.0);
}
)";

// With a threshold of 1 the knee is 0.5: brightness up to 0.5 gives nothing, 1 gives a weight of
// 0.125, and at 1.5 the curve meets the straight line l - uThreshold. The weight scales all three
// channels alike, which keeps the hue. Exposure is applied here because the composite adds the
// bloom after its own exposure step.
const char* const kBrightFragment = R"(
in vec2 vUv;
uniform sampler2D uScene;
uniform float uExposure;
uniform float uThreshold;
out vec4 oColor;
void main() {
    vec3 c = texture(uScene, vUv).rgb * uExposure;
    float l = max(c.r, max(c.g, c.b));
    // A soft knee: the glow grows smoothly past the threshold.
    float knee = max(uThreshold * 0.5, 1e-4);
    float soft = clamp(l - uThreshold + knee, 0.0, 2.0 * knee);
    soft = soft * soft / (4.0 * knee);
    float w = max(soft, l - uThreshold) / max(l, 1e-4);
    oColor = vec4(c * w, 1.0);
}
)";

// Blurs along uStep only, so a round blur takes two passes, one per axis. The source must be
// filtered linearly: the offset 1.3846 lies between texels 1 and 2 so that one read weighs both.
// The weights sum to 1, which keeps the brightness.
const char* const kBlurFragment = R"(
in vec2 vUv;
uniform sampler2D uSource;
uniform vec2 uStep;
out vec4 oColor;
void main() {
    // Nine taps of a Gaussian folded into five bilinear reads.
    vec3 c = texture(uSource, vUv).rgb * 0.2270270270;
    c += texture(uSource, vUv + uStep * 1.3846153846).rgb * 0.3162162162;
    c += texture(uSource, vUv - uStep * 1.3846153846).rgb * 0.3162162162;
    c += texture(uSource, vUv + uStep * 3.2307692308).rgb * 0.0702702703;
    c += texture(uSource, vUv - uStep * 3.2307692308).rgb * 0.0702702703;
    oColor = vec4(c, 1.0);
}
)";

// Edges are smoothed before grading. With bright upper and dark lower neighbours dir is (-2, 0),
// along the edge, and grows to the limit of 8 texels: the near pair reads 1.3 texels away, the far
// pair 4. If the far blend's brightness leaves the neighbours' range it has crossed something
// else, and the near one is used. In grading, bloom follows exposure because it is already
// exposed, and contrast pivots on 0.5. The vignette's distance is 1 in the corners, where about
// 0.91 of uVignette is applied. Without grading, uBloom is not read.
const char* const kCompositeFragment = R"(
in vec2 vUv;
uniform sampler2D uScene;
uniform sampler2D uBloom;
uniform int uGrade;
uniform float uExposure;
uniform float uContrast;
uniform float uSaturation;
uniform float uVignette;
uniform float uBloomIntensity;
out vec4 oColor;

#ifdef FXAA
// Fast approximate anti-aliasing (after Timothy Lottes): where the brightness of the four
// diagonal neighbours says there is an edge, blend along it with two or four reads. Nine reads
// a pixel, instead of drawing every sample of a multisampled target.
uniform vec2 uTexel;  // one texel of the scene
float Luma(vec3 c) { return dot(clamp(c, 0.0, 1.0), vec3(0.299, 0.587, 0.114)); }
vec3 Antialiased(vec2 uv) {
    vec3 m = texture(uScene, uv).rgb;
    float lm = Luma(m);
    float nw = Luma(texture(uScene, uv + vec2(-1.0, -1.0) * uTexel).rgb);
    float ne = Luma(texture(uScene, uv + vec2(1.0, -1.0) * uTexel).rgb);
    float sw = Luma(texture(uScene, uv + vec2(-1.0, 1.0) * uTexel).rgb);
    float se = Luma(texture(uScene, uv + vec2(1.0, 1.0) * uTexel).rgb);
    float lo = min(lm, min(min(nw, ne), min(sw, se)));
    float hi = max(lm, max(max(nw, ne), max(sw, se)));
    // Flat areas keep their pixel (and their cost: one read and four for the test).
    if (hi - lo < max(0.0312, hi * 0.125)) return m;
    vec2 dir = vec2(-((nw + ne) - (sw + se)), (nw + sw) - (ne + se));
    float reduce = max((nw + ne + sw + se) * 0.25 * 0.125, 1.0 / 128.0);
    float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * scale, vec2(-8.0), vec2(8.0)) * uTexel;
    vec3 a = 0.5 * (texture(uScene, uv + dir * (1.0 / 3.0 - 0.5)).rgb +
                    texture(uScene, uv + dir * (2.0 / 3.0 - 0.5)).rgb);
    vec3 b = a * 0.5 + 0.25 * (texture(uScene, uv - dir * 0.5).rgb + texture(uScene, uv + dir * 0.5).rgb);
    float lb = Luma(b);
    return (lb < lo || lb > hi) ? a : b;
}
#endif

void main() {
#ifdef FXAA
    vec3 c = Antialiased(vUv);
#else
    vec3 c = texture(uScene, vUv).rgb;
#endif
    if (uGrade == 1) {
        c *= uExposure;
        c += texture(uBloom, vUv).rgb * uBloomIntensity;
        c = (c - 0.5) * uContrast + 0.5;
        float l = dot(c, vec3(0.2126, 0.7152, 0.0722));
        c = mix(vec3(l), c, uSaturation);
        float d = length((vUv - 0.5) * vec2(1.0, 1.0)) * 1.41421356;
        c *= 1.0 - uVignette * smoothstep(0.35, 1.15, d);
    }
    oColor = vec4(clamp(c, 0.0, 1.0), 1.0);
}
)";

// Turns pixels into clip space with y counted upwards from the bottom: on an 800 by 600 screen
// (400, 150) becomes (0, -0.5).
const char* const kOverlayVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// uClip uses the same pixels as gl_FragCoord, whose centres lie at halves and whose origin is at
// the bottom left. With a hard edge at 10.25 the pixel centred on 10.5 is 0.25 inside and keeps
// 0.75, its covered share; with a softness of 8, a point 2 pixels inside keeps a quarter. Only
// alpha is lowered, so clipping relies on alpha blending.
const char* const kOverlayFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uClipOn;
uniform vec4 uClip;      // x0, y0, x1, y1 in window pixels
uniform vec2 uSoftness;  // fade width inside each edge, pixels
out vec4 oColor;
// How much of the pixel is kept on one axis: a fade over the softness, or the covered share of
// the pixel at a hard edge.
float Keep(float inside, float soft) {
    return soft > 0.0 ? clamp(inside / soft, 0.0, 1.0) : clamp(inside + 0.5, 0.0, 1.0);
}
void main() {
    oColor = vColor * texture(uTexture, vUv);
    if (uClipOn != 0) {
        vec2 p = gl_FragCoord.xy;
        vec2 inside = min(p - uClip.xy, uClip.zw - p);
        oColor.a *= Keep(inside.x, uSoftness.x) * Keep(inside.y, uSoftness.y);
    }
}
)";

}  // namespace

const char* GlShaderSources::MeshVertex() {
    // The joined text is static so that the returned pointer stays valid for the rest of the
    // program; a local string would leave it dangling.
    static const std::string s = std::string(INSTANCE_INPUTS) + kMeshVertex;
    return s.c_str();
}
const char* GlShaderSources::MeshFragment() {
    static const std::string s = std::string(SKY_COMMON) + kMeshFragmentBody;
    return s.c_str();
}
const char* GlShaderSources::DepthVertex() {
    // Sharing the input block with the mesh shader keeps the attribute locations equal, so both
    // passes can read instances laid out the same way.
    static const std::string s = std::string(INSTANCE_INPUTS) + kDepthVertex;
    return s.c_str();
}
const char* GlShaderSources::DepthFragment() {
    return kDepthFragment;
}
const char* GlShaderSources::OutlineVertex() {
    static const std::string s = std::string(INSTANCE_INPUTS) + kOutlineVertex;
    return s.c_str();
}
const char* GlShaderSources::OutlineFragment() {
    return kOutlineFragment;
}
const char* GlShaderSources::DynamicVertex() {
    return kDynamicVertex;
}
const char* GlShaderSources::DynamicFragment() {
    // The sky block has to come first, because the body calls FogAmount and reads uSkyHorizon.
    static const std::string s = std::string(SKY_COMMON) + kDynamicFragmentBody;
    return s.c_str();
}
const char* GlShaderSources::FullscreenVertex() {
    return kFullscreenVertex;
}
const char* GlShaderSources::SkyFragment() {
    static const std::string s = std::string(SKY_COMMON) + kSkyFragmentBody;
    return s.c_str();
}
const char* GlShaderSources::BrightFragment() {
    return kBrightFragment;
}
const char* GlShaderSources::BlurFragment() {
    return kBlurFragment;
}
const char* GlShaderSources::CompositeFragment() {
    return kCompositeFragment;
}
const char* GlShaderSources::OverlayVertex() {
    return kOverlayVertex;
}
const char* GlShaderSources::OverlayFragment() {
    return kOverlayFragment;
}

}  // namespace engine
