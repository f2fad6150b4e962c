/*
 * Passes the object's current position to its AudioData and drops the unit that comes back, so a
 * sound started here cannot be steered or stopped through this component.
 */
#include "game/audio/AudioDataPlayer.h"

#include "engine/core/SceneObject.h"
#include "engine/reflect/Codec.h"
#include "game/audio/AudioData.h"

namespace game {

void AudioDataPlayer::Play() {
    if (audioData) audioData->Play(GetTransform().Position());
}

void AudioDataPlayer::OnStart() {
    if (playOnStart) Play();
}

RUBBLE_TYPE(AudioDataPlayer, "AudioDataPlayer", engine::Component) {
    type.Field("audioData", &AudioDataPlayer::audioData);
    type.Field("playOnStart", &AudioDataPlayer::playOnStart);
    type.Method("Play", &AudioDataPlayer::Play);
}

}  // namespace game
