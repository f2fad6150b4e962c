/*
 * Copies the six tunable values into the plain settings struct that the resolver blends, and
 * registers the same six by name for reflection. A new value needs a line in both functions:
 * without the copy it can be edited but changes nothing on screen.
 */
#include "engine/render/PostProcessProfile.h"

#include "engine/reflect/Codec.h"

namespace engine {

PostProcessSettings PostProcessProfile::Settings() const {
    PostProcessSettings s;
    s.exposure = exposure;
    s.contrast = contrast;
    s.saturation = saturation;
    s.vignette = vignette;
    s.bloomIntensity = bloomIntensity;
    s.bloomThreshold = bloomThreshold;
    return s;
}

RUBBLE_TYPE(PostProcessProfile, "PostProcessProfile", DataAsset) {
    type.Field("exposure", &PostProcessProfile::exposure);
    type.Field("contrast", &PostProcessProfile::contrast);
    type.Field("saturation", &PostProcessProfile::saturation);
    type.Field("vignette", &PostProcessProfile::vignette);
    type.Field("bloomIntensity", &PostProcessProfile::bloomIntensity);
    type.Field("bloomThreshold", &PostProcessProfile::bloomThreshold);
}

}  // namespace engine
