#pragma once

namespace engine {

// The GLSL 330 core sources of the GL backend (without the version line, which
// GlProgram::Build adds together with the variant's #defines).
//
// Colours are worked in the same space designers pick them in (no linear conversion): the
// look is bright and flat, and a pure red material stays pure red on screen.
struct GlShaderSources {
    // Meshes: per-vertex position/normal/uv, per-instance model matrix, colour and params.
    // #define LIT for the sun, point lights and hemispheric ambient, with SHADOWS for the sun's
    // shadow map (one filtered lookup, or four with SOFT_SHADOWS); without LIT, unlit (colour x
    // texture). Both fog towards the sky's horizon colour.
    static const char* MeshVertex();
    static const char* MeshFragment();
    // Shadow map: depth only.
    static const char* DepthVertex();
    static const char* DepthFragment();
    // Inverted hull: the mesh pushed out by a width in pixels, front faces culled.
    static const char* OutlineVertex();
    static const char* OutlineFragment();
    // World-space triangles with colour and texture: lines, particles, world text, sprites.
    static const char* DynamicVertex();
    static const char* DynamicFragment();
    // A triangle over the whole target, with uv; shared by the sky and the post passes.
    static const char* FullscreenVertex();
    static const char* SkyFragment();
    static const char* BrightFragment();
    static const char* BlurFragment();
    // The scene to the output: #define FXAA to smooth its edges on the way.
    static const char* CompositeFragment();
    // 2D screen-pixel triangles of the UI.
    static const char* OverlayVertex();
    static const char* OverlayFragment();
};

}  // namespace engine
