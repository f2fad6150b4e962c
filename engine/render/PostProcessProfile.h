#pragma once

#include "engine/core/DataAsset.h"
#include "engine/render/PostProcessSettings.h"

namespace engine {

// A designer's set of post-processing values (one per graphics quality level in the
// game), applied through a PostProcessVolume. See PostProcessSettings for the meaning
// and neutral value of each.
class PostProcessProfile : public DataAsset {
public:
    static void RegisterType();
    float exposure = 0.0f;
    float contrast = 1.0f;
    float saturation = 1.0f;
    float vignette = 0.0f;
    float bloomIntensity = 0.0f;
    float bloomThreshold = 1.0f;

    PostProcessSettings Settings() const;
};

}  // namespace engine
