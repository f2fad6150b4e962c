#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace engine {

// Sound through OpenAL Soft. Opens the default sound card; when there is none, when
// forceLoopback is set or when an output file is asked for, it mixes on the loopback
// device instead, from Update, dt worth of sound at a time (so mixing, playback positions
// and clip ends run the same without a card, and what was mixed can be written to a WAV).
//
// OpenAL sources are taken only while a voice plays, so pooled, silent voices cost none.
// Attenuation and the spatial blend are computed here (distance model off): a voice is
// placed around the listener in its own frame, spread out as the blend falls.
class OpenALAudioBackend : public AudioBackend {
public:
    explicit OpenALAudioBackend(const Options& options = {});
    ~OpenALAudioBackend() override;

    // False when neither a sound card nor the loopback device could be opened; every call
    // is then harmless and nothing plays.
    bool IsOpen() const;
    // True when mixing on the loopback device.
    bool IsLoopback() const;
    const std::string& DeviceName() const;
    // Output rate of the device.
    int OutputFrequency() const;
    // Loopback only: frames mixed so far, and the largest sample magnitude among them
    // (since the start or the last ResetMixedPeak).
    std::int64_t MixedFrames() const;
    float MixedPeak() const;
    void ResetMixedPeak();
    // Number of OpenAL sources in use (voices playing).
    int SourcesInUse() const;

    const char* Name() const override { return "openal"; }

    VoiceId CreateVoice() override;
    void DestroyVoice(VoiceId voice) override;
    bool HasVoice(VoiceId voice) const override;
    int VoiceCount() const override;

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
    void SetPaused(bool paused) override;
    bool IsPaused() const override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
