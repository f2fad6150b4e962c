#pragma once

#include "engine/render/PostProcessVolume.h"
#include "game/tween/TweenFloatProperty.h"

namespace game {

// Blends the post-processing volume on its object in and out through its weight.
class TweenPPVWeight : public TweenFloatProperty<TweenPPVWeight, engine::PostProcessVolume,
                                                 &engine::PostProcessVolume::weight> {
public:
    static void RegisterType();
    // valueIn, valueOut, and the time of both directions.
    TweenPPVWeight() : TweenFloatProperty(1, 0, 1) {}
};

}  // namespace game
