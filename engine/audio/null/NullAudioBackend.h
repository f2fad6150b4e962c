#pragma once

#include <map>

#include "engine/audio/AudioBackend.h"

namespace engine {

// No device: voices keep their play state and playback position exactly as a sound card
// would play them (position advances by dt × pitch × the clip's frequency, clips end and
// loops wrap), so a headless game behaves as one with sound.
class NullAudioBackend : public AudioBackend {
public:
    const char* Name() const override { return "null"; }

    VoiceId CreateVoice() override;
    void DestroyVoice(VoiceId voice) override;
    bool HasVoice(VoiceId voice) const override { return voices_.count(voice) != 0; }
    int VoiceCount() const override { return static_cast<int>(voices_.size()); }

    void SetClip(VoiceId voice, std::shared_ptr<AudioClip> clip) override;
    void SetVolume(VoiceId voice, float volume) override;
    void SetPitch(VoiceId voice, float pitch) override;
    void SetLoop(VoiceId voice, bool loop) override;
    void SetPosition(VoiceId voice, const glm::vec3& position) override;
    void SetSpatialBlend(VoiceId voice, float blend) override;
    void SetDistanceRange(VoiceId voice, float minDistance, float maxDistance) override;
    void SetOutputGroup(VoiceId voice, std::shared_ptr<const AudioMixerGroup> group) override;

    void Play(VoiceId voice, std::int64_t startSample = 0, double delay = 0.0) override;
    void Stop(VoiceId voice) override;
    bool IsPlaying(VoiceId voice) const override;
    std::int64_t SamplePosition(VoiceId voice) const override;
    float OutputGain(VoiceId voice) const override;

    void SetListener(const glm::vec3& position, const glm::vec3& forward, const glm::vec3& up) override;
    void Update(float dt) override;
    void SetPaused(bool paused) override { paused_ = paused; }
    bool IsPaused() const override { return paused_; }

    // Number of voices playing (delayed ones included).
    int PlayingCount() const;

private:
    struct Voice {
        VoiceSettings settings;
        bool playing = false;
        double delay = 0.0;     // seconds left before the sound starts
        double position = 0.0;  // in sample frames, fractional
    };
    Voice* Find(VoiceId voice);
    const Voice* Find(VoiceId voice) const;

    // Ordered by id, so every walk over the voices is in creation order.
    std::map<VoiceId, Voice> voices_;
    VoiceId nextId_ = 1;
    glm::vec3 listener_{0.0f};
    bool paused_ = false;
};

}  // namespace engine
