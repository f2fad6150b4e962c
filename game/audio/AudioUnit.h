#pragma once

#include "engine/core/Component.h"
#include "engine/core/Mathf.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioSource;
class SceneObject;
class Transform;
}  // namespace engine

namespace game {

class AudioData;

// One pooled sound player: a scene object with an audio source and this component, handed
// out by the audio manager for each play and taken back when the sound is over. The
// source's volume is always fadeVolumeMultiplier x dataVolume x volume and its pitch
// pitch x dataPitch.
class AudioUnit : public engine::Component {
public:
    static void RegisterType();
    // Set by callers that want to tell plays apart; -1 again once the unit is back in the pool.
    int id = -1;

    // The sound last configured (kept after the unit is back in the pool).
    game::AudioData* AudioData() const { return audioData; }
    // Configures the unit for a new play of the sound: draws its volume, pitch and clip,
    // sets the start position and the mixer group. Does not start it.
    void SetAudioData(game::AudioData* value);

    // The caller's volume factor.
    float Volume() const { return volume; }
    void SetVolume(float value);
    // The caller's pitch factor.
    float Pitch() const { return pitch; }
    void SetPitch(float value);
    engine::Vec3 Position() const;
    void SetPosition(const engine::Vec3& position);
    // The transform the unit follows every frame while it plays (null: none).
    engine::Transform* Target() const;
    void SetTarget(engine::Transform* value);

    // Whether the audio source is playing (a start delay counts as playing).
    bool IsPlaying() const;
    // True starts a play of the configured sound; false stops it, fading out first when the
    // sound has a fade-out.
    void SetIsPlaying(bool value);
    void Play() { SetIsPlaying(true); }
    void Stop() { SetIsPlaying(false); }
    // Gives the unit back to the pool (or destroys it when the manager does not recycle).
    void OnAudioFinishPlaying();

    // The audio source on the same object (looked up on first use), or null.
    engine::AudioSource* Source() const;

    // Run-time state, for inspection.
    float DataVolume() const { return dataVolume; }
    float DataPitch() const { return dataPitch; }
    float FadeVolumeMultiplier() const { return fadeVolumeMultiplier; }
    float PlayingTimer() const { return playingTimer; }
    float FadingOutTimer() const { return fadingOutTimer; }
    bool IsFadingOut() const { return isFadingOut; }
    float CurDelay() const { return curDelay; }
    // True between being handed out and going back to the pool.
    bool InUse() const { return inUse; }

    void OnFrame() override;

private:
    friend class AudioManager;
    void ApplyVolume();
    float FadeIn() const;
    float FadeOut() const;

    game::AudioData* audioData = nullptr;
    mutable engine::Ref<engine::AudioSource> audioSource;
    engine::Ref<engine::SceneObject> target;
    float volume = 1.0f;
    float dataVolume = 1.0f;
    float fadeVolumeMultiplier = 1.0f;
    float pitch = 1.0f;
    float dataPitch = 1.0f;
    float playingTimer = 0.0f;
    float sinceStart = 0.0f;  // time since the play was started, the start delay included
    float fadingOutTimer = 0.0f;
    bool isFadingOut = false;
    float curDelay = 0.0f;
    bool inUse = true;  // a new unit is handed out by the call that made it
};

}  // namespace game
