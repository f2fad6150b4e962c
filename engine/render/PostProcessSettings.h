#pragma once

namespace engine {

// The screen-wide colour and glow adjustments applied after the scene is drawn. The
// defaults change nothing.
struct PostProcessSettings {
    // Brightness in photographic stops: each +1 doubles it.
    float exposure = 0.0f;
    // Spread of the tones around mid-grey (1 unchanged, 0 flat grey).
    float contrast = 1.0f;
    // Colourfulness (1 unchanged, 0 grey).
    float saturation = 1.0f;
    // Darkening of the screen's corners (0 none, 1 strong).
    float vignette = 0.0f;
    // Glow added around pixels brighter than the threshold (0 none).
    float bloomIntensity = 0.0f;
    float bloomThreshold = 1.0f;

    // Each value moved a share t (clamped to 0..1) of the way from a to b.
    static PostProcessSettings Lerp(const PostProcessSettings& a, const PostProcessSettings& b, float t);
    bool operator==(const PostProcessSettings&) const = default;
};

}  // namespace engine
