#pragma once

#include "engine/core/Mathf.h"
#include "engine/render/PostProcessSettings.h"

namespace engine {

// What post-processing a viewer at a point gets from the live volumes: starting from the
// neutral settings, each volume with a profile moves every value towards its profile's by
// its influence (PostProcessVolume::InfluenceAt), in ascending priority (creation order
// among equals), so the highest-priority volume has the last word.
class PostProcessResolver {
public:
    static PostProcessSettings Resolve(const Vec3& viewPoint);
};

}  // namespace engine
