#pragma once

#include "engine/audio/AudioSource.h"
#include "game/tween/TweenFloatProperty.h"

namespace game {

// Moves the pitch of the audio source on its object between an in and an out value.
class TweenAudioPitch
    : public TweenFloatProperty<TweenAudioPitch, engine::AudioSource, &engine::AudioSource::pitch> {
public:
    static void RegisterType();
    // valueIn, valueOut, and the time of both directions.
    TweenAudioPitch() : TweenFloatProperty(2, 1, 0) {}
};

}  // namespace game
