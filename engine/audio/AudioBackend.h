#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <memory>
#include <string>

namespace engine {

class AudioClip;
class AudioMixerGroup;

// What plays the sounds: a set of voices (one per audio source) and one listener.
// Voices are named by ids that are never reused; an unknown id is ignored by every call.
// Two implementations: the null backend (no device; it keeps play state and playback
// position exactly, so the game behaves the same without sound) and OpenAL Soft.
class AudioBackend {
public:
    using VoiceId = std::uint32_t;
    static constexpr VoiceId NO_VOICE = 0;

    enum class Kind { Null = 0, OpenAL = 1 };

    struct Options {
        // Write everything that is mixed to this WAV file (OpenAL; mixes on the loopback device).
        std::string outputPath;
        // Mix on the loopback device even when a sound card is present (tests, servers).
        bool forceLoopback = false;
        // Output rate of the loopback device.
        int frequency = 44100;
    };

    // The backend of that kind. OpenAL falls back to the null backend, with a warning,
    // when it cannot start at all.
    static std::unique_ptr<AudioBackend> Create(Kind kind, const Options& options);
    static std::unique_ptr<AudioBackend> Create(Kind kind);

    // How loud a sound at distance is, before the spatial blend: full up to minDistance,
    // then falling as minDistance / distance, and no further beyond maxDistance.
    static float DistanceGain(float distance, float minDistance, float maxDistance);

    virtual ~AudioBackend() = default;
    AudioBackend() = default;
    AudioBackend(const AudioBackend&) = delete;
    AudioBackend& operator=(const AudioBackend&) = delete;

    virtual const char* Name() const = 0;

    virtual VoiceId CreateVoice() = 0;
    virtual void DestroyVoice(VoiceId voice) = 0;
    virtual bool HasVoice(VoiceId voice) const = 0;
    virtual int VoiceCount() const = 0;

    // Changing the clip stops the voice. Null leaves it without a clip (Play does nothing).
    virtual void SetClip(VoiceId voice, std::shared_ptr<AudioClip> clip) = 0;
    // Linear volume (0 = silent; not clamped above 1).
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    // Playback speed factor; 0 or below holds the sound where it is.
    virtual void SetPitch(VoiceId voice, float pitch) = 0;
    virtual void SetLoop(VoiceId voice, bool loop) = 0;
    // World position of the sound.
    virtual void SetPosition(VoiceId voice, const glm::vec3& position) = 0;
    // 0 = flat (same everywhere), 1 = fully positional; clamped to 0..1.
    virtual void SetSpatialBlend(VoiceId voice, float blend) = 0;
    // Distances for DistanceGain (defaults 1 and 500).
    virtual void SetDistanceRange(VoiceId voice, float minDistance, float maxDistance) = 0;
    // The mixer group the voice is heard through (null: straight to the output).
    virtual void SetOutputGroup(VoiceId voice, std::shared_ptr<const AudioMixerGroup> group) = 0;

    // Starts the clip from startSample (clamped into the clip) after delay seconds of Update
    // time. The voice counts as playing from this call on, through the delay. Playing a
    // playing voice restarts it. Without a clip nothing happens.
    virtual void Play(VoiceId voice, std::int64_t startSample = 0, double delay = 0.0) = 0;
    // Stops at once; the position goes back to 0.
    virtual void Stop(VoiceId voice) = 0;
    // True from Play until Stop or the end of a clip that does not loop.
    virtual bool IsPlaying(VoiceId voice) const = 0;
    // Playback position in sample frames (0 when stopped; the start sample during a delay).
    virtual std::int64_t SamplePosition(VoiceId voice) const = 0;
    // The gain that reaches the output: volume × the group's effective gain × distance
    // attenuation weighted by the spatial blend.
    virtual float OutputGain(VoiceId voice) const = 0;

    // The listener's pose: where it is, where it looks and which way is up.
    virtual void SetListener(const glm::vec3& position, const glm::vec3& forward, const glm::vec3& up) = 0;

    // Advances playback by dt seconds: delays run out, positions move, clips end, and
    // a device without its own clock mixes dt worth of sound.
    virtual void Update(float dt) = 0;

    // Holds every sound where it is (true) or lets them go on (false). Delays and
    // positions stand still while paused; a sound card stops drawing samples.
    virtual void SetPaused(bool paused) = 0;
    virtual bool IsPaused() const = 0;

protected:
    // What a voice is set to; both backends keep the same record.
    struct VoiceSettings {
        std::shared_ptr<AudioClip> clip;
        std::shared_ptr<const AudioMixerGroup> group;
        float volume = 1.0f;
        float pitch = 1.0f;
        float spatialBlend = 0.0f;
        float minDistance = 1.0f;
        float maxDistance = 500.0f;
        bool loop = false;
        glm::vec3 position{0.0f};

        float OutputGain(const glm::vec3& listener) const;
    };
};

}  // namespace engine
