#pragma once

#include "engine/audio/AudioSource.h"
#include "game/tween/TweenFloatProperty.h"

namespace game {

// Moves the volume of the audio source on its object between an in and an out value.
class TweenAudioVolume
    : public TweenFloatProperty<TweenAudioVolume, engine::AudioSource, &engine::AudioSource::volume> {
public:
    static void RegisterType();
    // valueIn, valueOut, and the time of both directions.
    TweenAudioVolume() : TweenFloatProperty(2, 1, 0) {}
};

}  // namespace game
