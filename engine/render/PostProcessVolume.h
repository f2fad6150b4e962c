#pragma once

#include "engine/core/Component.h"
#include "engine/core/Mathf.h"
#include "engine/core/Ref.h"

namespace engine {

class PostProcessProfile;

// Applies a profile's post-processing with a weight: everywhere when global, otherwise
// inside a box around its object (`size`, in the object's axes) fading out over
// `blendDistance` beyond it. Volumes blend in priority order, higher last; see
// PostProcessResolver.
class PostProcessVolume : public Component {
public:
    static void RegisterType();
    Ref<PostProcessProfile> profile;
    // 0 (no effect) .. 1 (the profile's values in full); tweened by designers.
    float weight = 1.0f;
    bool isGlobal = true;
    float priority = 0.0f;
    // Local volumes only.
    Vec3 size{1, 1, 1};
    float blendDistance = 0.0f;

    ~PostProcessVolume() override;

    float Weight() const { return weight; }
    void SetWeight(float w) { weight = w; }
    // How much of the profile reaches a viewer at the point: weight (clamped to 0..1)
    // times 1 inside the box (always for global volumes), fading to 0 at blendDistance
    // outside it.
    float InfluenceAt(const Vec3& point) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
