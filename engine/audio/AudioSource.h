#pragma once

#include <cstdint>
#include <memory>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Component.h"

namespace engine {

class AudioClip;
class AudioMixerGroup;

// Plays a clip from its object's position on the current audio backend (AudioSystem).
// The designer fields are read by the audio system every frame, so writing one takes
// effect after that frame's late frame; Play, Stop and the playback position act at once.
// Disabling the component (or deactivating its object) stops the sound.
class AudioSource : public Component {
public:
    static void RegisterType();
    std::shared_ptr<AudioClip> clip;
    float volume = 1.0f;  // linear, 0..1
    float pitch = 1.0f;   // playback speed factor; 0 or below holds the sound
    bool loop = false;
    bool mute = false;
    // 0 = flat (the same everywhere), 1 = fully positional.
    float spatialBlend = 0.0f;
    // Full loudness up to minDistance, then falling as minDistance / distance down to maxDistance.
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    // Starts playing each time the component is enabled.
    bool playOnAwake = true;
    // Null: straight to the output.
    std::shared_ptr<AudioMixerGroup> outputAudioMixerGroup;

    ~AudioSource() override;

    // Starts the clip from the playback position (0 unless Time/TimeSamples was set);
    // a playing source restarts. Nothing happens without a clip or while disabled.
    void Play();
    // The same after a delay in seconds of game time; IsPlaying is true through the delay.
    void PlayDelayed(float delay);
    // Stops at once; the playback position goes back to 0.
    void Stop();
    // Holds the sound where it is; UnPause (or Play) goes on from there.
    void Pause();
    void UnPause();

    // True from Play until Stop or the end of a clip that does not loop (delays included).
    bool IsPlaying() const;
    bool IsPaused() const { return paused_; }
    // Playback position in seconds of the clip. Writing it while playing jumps there;
    // otherwise the next Play starts there.
    float Time() const;
    void SetTime(float seconds);
    // The same in sample frames of the clip.
    std::int64_t TimeSamples() const;
    void SetTimeSamples(std::int64_t samples);

    // The output gain the backend gives this source now (volume, group and distance).
    float OutputGain() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AudioSystem;
    // Brings the backend voice up to date with the fields and the object's position.
    void Sync();
    // After a backend change: forgets the old voice and, when the source was playing,
    // plays on the new backend from where it was.
    void MoveToBackend(bool wasPlaying, std::int64_t position);
    // The voice on the current backend; made on first use (and again after a backend change).
    AudioBackend::VoiceId Voice();
    bool HasVoice() const;
    void PlayFrom(std::int64_t startSample, double delay);
    std::int64_t ClampToClip(std::int64_t samples) const;

    AudioBackend::VoiceId voice_ = AudioBackend::NO_VOICE;
    std::uint64_t epoch_ = 0;       // the backend the voice belongs to
    std::int64_t startSample_ = 0;  // where the next Play starts
    bool paused_ = false;
    std::int64_t pausedAt_ = 0;
    int liveIndex_ = -1;  // place in the audio system's list of enabled sources

    // What the voice was last given, so unchanged fields cost nothing.
    struct Pushed {
        std::shared_ptr<AudioClip> clip;
        std::shared_ptr<AudioMixerGroup> group;
        float volume = -1, pitch = -1, spatialBlend = -1, minDistance = -1, maxDistance = -1;
        int loop = -1;
        glm::vec3 position{0.0f};
        bool positioned = false;
    } pushed_;
};

}  // namespace engine
