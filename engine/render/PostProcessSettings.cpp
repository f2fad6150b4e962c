/*
 * Mixes two settings linearly, member by member, with t clamped first so that no value overshoots
 * either end. A member left out here would come back at its neutral default, whatever a and b
 * hold.
 */
#include "engine/render/PostProcessSettings.h"

#include "engine/core/Mathf.h"

namespace engine {

PostProcessSettings PostProcessSettings::Lerp(const PostProcessSettings& a, const PostProcessSettings& b, float t) {
    t = Mathf::Clamp01(t);
    auto mix = [t](float x, float y) { return x + (y - x) * t; };
    PostProcessSettings s;
    s.exposure = mix(a.exposure, b.exposure);
    s.contrast = mix(a.contrast, b.contrast);
    s.saturation = mix(a.saturation, b.saturation);
    s.vignette = mix(a.vignette, b.vignette);
    s.bloomIntensity = mix(a.bloomIntensity, b.bloomIntensity);
    s.bloomThreshold = mix(a.bloomThreshold, b.bloomThreshold);
    return s;
}

}  // namespace engine
