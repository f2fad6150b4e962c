/*
 * Draws the random choices for one play of a sound and forwards Play to the audio manager. Clip,
 * Volume, Pitch and Delay make a new draw on each call, so a caller that needs one value twice
 * must keep it. Play returns null when there is no manager, as well as when the manager gives no
 * unit.
 */
#include "game/audio/AudioData.h"

#include <algorithm>

#include "engine/audio/AudioClipCodec.h"
#include "engine/core/Random.h"
#include "engine/reflect/Codec.h"
#include "game/audio/AudioManager.h"

namespace game {

RUBBLE_TYPE(AudioData, "AudioData", engine::DataAsset) {
    RUBBLE_ENUM(AudioData::MixerGroup, "AudioData.MixerGroup",
                {{"SoundFX", AudioData::MixerGroup::SoundFX},
                 {"Music", AudioData::MixerGroup::Music},
                 {"UI", AudioData::MixerGroup::UI},
                 {"Env", AudioData::MixerGroup::Env},
                 {"OverlayMusic", AudioData::MixerGroup::OverlayMusic}});
    type.Field("clips", &AudioData::clips);
    type.Field("volume", &AudioData::volume);
    type.Field("volumeVariant", &AudioData::volumeVariant);
    type.Field("pitch", &AudioData::pitch);
    type.Field("pitchVariant", &AudioData::pitchVariant);
    type.Field("mixerGroup", &AudioData::mixerGroup);
    type.Field("mute", &AudioData::mute);
    type.Field("loop", &AudioData::loop);
    type.Field("randomStartPos", &AudioData::randomStartPos);
    type.Field("delay", &AudioData::delay);
    type.Field("fade", &AudioData::fade);
    type.Field("spatialBlend", &AudioData::spatialBlend);
}

std::shared_ptr<engine::AudioClip> AudioData::Clip() const {
    // No variants is a designer's slip, not a reason to index past the end.
    if (clips.empty()) return nullptr;
    // With three clips the call is Range(0, 3) and the index must come out as 0, 1 or 2, so this
    // relies on the integer Range leaving out its upper bound.
    return clips[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(clips.size())))];
}

float AudioData::Volume() const {
    // A volume of 0.9 with a variant of 0.3 draws from 0.6 to 1.2, and a result above 1 becomes 1.
    return std::clamp(volume + engine::Random::Range(-volumeVariant, volumeVariant), 0.0f, 1.0f);
}

float AudioData::Pitch() const {
    return pitch + engine::Random::Range(-pitchVariant, pitchVariant);
}

float AudioData::Delay() const {
    return engine::Random::Range(delay.x, delay.y);
}

AudioUnit* AudioData::Play() {
    AudioManager* manager = AudioManager::Instance();
    return manager ? manager->Play(this) : nullptr;
}

AudioUnit* AudioData::Play(const engine::Vec3& position) {
    AudioManager* manager = AudioManager::Instance();
    return manager ? manager->Play(this, position, 1.0f) : nullptr;
}

}  // namespace game
