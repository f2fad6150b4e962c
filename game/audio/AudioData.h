#pragma once

#include <memory>
#include <vector>

#include "engine/core/DataAsset.h"
#include "engine/core/Mathf.h"

namespace engine {
class AudioClip;
}

namespace game {

class AudioUnit;

// One sound of the game: clip variants with a randomised volume, pitch and start delay,
// fades, looping, a 3D blend and the mixer group it is heard through. Play it and keep the
// unit (as a Ref) to steer or stop it.
class AudioData : public engine::DataAsset {
public:
    static void RegisterType();
    // The group a sound is routed to; the audio manager holds one mixer group for each.
    enum class MixerGroup { SoundFX = 0, Music = 1, UI = 2, Env = 3, OverlayMusic = 4 };

    // Variants: one is picked at random for each play.
    std::vector<std::shared_ptr<engine::AudioClip>> clips;
    float volume = 1.0f;         // 0..1
    float volumeVariant = 0.0f;  // 0..1, random spread around the volume
    float pitch = 1.0f;          // 0..2, playback speed factor
    float pitchVariant = 0.0f;   // 0..1, random spread around the pitch
    MixerGroup mixerGroup = MixerGroup::SoundFX;
    // A muted sound is never played.
    bool mute = false;
    bool loop = false;
    // Start at a random sample of the clip.
    bool randomStartPos = false;
    // Start delay drawn from [x, y] seconds.
    engine::Vec2 delay{0.0f, 0.0f};
    // x = fade-in, y = fade-out, in seconds; 0 means none.
    engine::Vec2 fade{0.0f, 0.0f};
    // 0 = flat, 1 = fully positional.
    float spatialBlend = 1.0f;

    // A variant drawn uniformly from clips; null when there are none.
    std::shared_ptr<engine::AudioClip> Clip() const;
    // volume ± volumeVariant, kept within 0..1.
    float Volume() const;
    // pitch ± pitchVariant, as drawn.
    float Pitch() const;
    // A start delay drawn from [delay.x, delay.y].
    float Delay() const;

    // Plays the sound at the world origin (AudioManager::Play); the unit, or null when the
    // sound is muted. The unit is the manager's: keep it as a Ref, not a raw pointer.
    AudioUnit* Play();
    // The same at a world position.
    AudioUnit* Play(const engine::Vec3& position);
};

}  // namespace game
