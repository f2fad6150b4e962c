/*
 * Drives one backend voice from the fields of a scene component. Play, PlayDelayed, UnPause and a
 * backend change go through PlayFrom, which brings the voice up to date with Sync and then starts
 * it; the frame step repeats Sync for enabled sources. The playback position lives in the backend
 * while playing, in pausedAt_ while paused and in startSample_ otherwise, and the time accessors
 * pick between them. A voice id counts only while its epoch matches the audio system's.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClipCodec.h"
#include "engine/audio/AudioMixerGroupCodec.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/Codec.h"

namespace engine {

RUBBLE_TYPE(AudioSource, "AudioSource", Component) {
    type.Field("clip", &AudioSource::clip);
    type.Field("volume", &AudioSource::volume);
    type.Field("pitch", &AudioSource::pitch);
    type.Field("loop", &AudioSource::loop);
    type.Field("mute", &AudioSource::mute);
    type.Field("spatialBlend", &AudioSource::spatialBlend);
    type.Field("minDistance", &AudioSource::minDistance);
    type.Field("maxDistance", &AudioSource::maxDistance);
    type.Field("playOnAwake", &AudioSource::playOnAwake);
    type.Field("outputAudioMixerGroup", &AudioSource::outputAudioMixerGroup);
    type.Property("time", &AudioSource::Time, &AudioSource::SetTime);
    type.Property("timeSamples", &AudioSource::TimeSamples, &AudioSource::SetTimeSamples);
    type.Method("Play", &AudioSource::Play);
    type.Method("PlayDelayed", &AudioSource::PlayDelayed);
    type.Method("Stop", &AudioSource::Stop);
    type.Method("Pause", &AudioSource::Pause);
    type.Method("UnPause", &AudioSource::UnPause);
}

AudioSource::~AudioSource() {
    // Normally gone by OnDisable and OnDestroy; a source freed without them must not stay listed.
    AudioSystem::RemoveLive(this);
    if (HasVoice()) AudioSystem::Backend().DestroyVoice(voice_);
}

bool AudioSource::HasVoice() const {
    // Both backends number their voices from 1, so after a switch an old id could name another
    // source's voice; the epoch check rules that out.
    return voice_ != AudioBackend::NO_VOICE && epoch_ == AudioSystem::Epoch();
}

AudioBackend::VoiceId AudioSource::Voice() {
    if (!HasVoice()) {
        voice_ = AudioSystem::Backend().CreateVoice();
        epoch_ = AudioSystem::Epoch();
        // The new voice has been given nothing yet, so the record of pushed values starts over
        // with it.
        pushed_ = Pushed{};
    }
    return voice_;
}

std::int64_t AudioSource::ClampToClip(std::int64_t samples) const {
    const std::int64_t count = clip ? clip->SampleCount() : 0;
    // A clip of 44100 samples gives a result in 0 to 44099; without a clip the upper bound is 0,
    // and so is the result.
    return std::clamp<std::int64_t>(samples, 0, std::max<std::int64_t>(0, count - 1));
}

void AudioSource::Sync() {
    AudioBackend& b = AudioSystem::Backend();
    const AudioBackend::VoiceId v = Voice();
    Pushed& p = pushed_;
    if (p.clip != clip) {
        b.SetClip(v, clip);  // stops the voice, as a new clip should
        p.clip = clip;
    }
    // Either mute wins over the volume but leaves the field alone, so unmuting brings the old
    // level back. A volume of 1.5 goes out as 1.
    const float vol = mute || AudioSystem::IsMuted() ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    if (p.volume != vol) b.SetVolume(v, p.volume = vol);
    if (p.pitch != pitch) b.SetPitch(v, p.pitch = pitch);
    if (p.loop != static_cast<int>(loop)) {
        b.SetLoop(v, loop);
        p.loop = loop;
    }
    if (p.spatialBlend != spatialBlend) b.SetSpatialBlend(v, p.spatialBlend = spatialBlend);
    if (p.minDistance != minDistance || p.maxDistance != maxDistance) {
        b.SetDistanceRange(v, minDistance, maxDistance);
        p.minDistance = minDistance;
        p.maxDistance = maxDistance;
    }
    if (p.group != outputAudioMixerGroup) {
        b.SetOutputGroup(v, outputAudioMixerGroup);
        p.group = outputAudioMixerGroup;
    }
    const glm::vec3 position = AudioSystem::ToBackendSpace(GetTransform().Position());
    // The record starts at the origin, which may be the real position too, so the flag makes sure
    // the first one is sent.
    if (!p.positioned || p.position != position) {
        b.SetPosition(v, position);
        p.position = position;
        p.positioned = true;
    }
}

void AudioSource::PlayFrom(std::int64_t startSample, double delay) {
    if (!IsActiveAndEnabled()) {
        Log::Warning("audio: \"", Owner().name, "\" cannot play: its audio source is disabled");
        return;
    }
    paused_ = false;
    // The stored start is used up here (the parameter is a copy), so once this sound has ended the
    // next Play begins at 0.
    startSample_ = 0;
    // Comes before Play because it makes the voice if there is none and hands over a changed clip.
    // Left to the next frame, that clip change would stop the sound just started.
    Sync();
    AudioSystem::Backend().Play(voice_, ClampToClip(startSample), std::max(0.0, delay));
}

void AudioSource::Play() {
    PlayFrom(paused_ ? pausedAt_ : startSample_, 0.0);
}

void AudioSource::PlayDelayed(float delay) {
    PlayFrom(paused_ ? pausedAt_ : startSample_, delay);
}

void AudioSource::Stop() {
    paused_ = false;
    startSample_ = 0;
    if (HasVoice()) AudioSystem::Backend().Stop(voice_);
}

void AudioSource::Pause() {
    if (!IsPlaying()) return;
    // Read before the stop, which puts the backend's position back to 0, and before paused_ is
    // set, after which TimeSamples would return the old pausedAt_.
    pausedAt_ = TimeSamples();
    AudioSystem::Backend().Stop(voice_);
    paused_ = true;
}

void AudioSource::UnPause() {
    if (paused_) PlayFrom(pausedAt_, 0.0);
}

bool AudioSource::IsPlaying() const {
    return HasVoice() && AudioSystem::Backend().IsPlaying(voice_);
}

std::int64_t AudioSource::TimeSamples() const {
    if (paused_) return pausedAt_;
    if (IsPlaying()) return AudioSystem::Backend().SamplePosition(voice_);
    return startSample_;
}

void AudioSource::SetTimeSamples(std::int64_t samples) {
    const std::int64_t at = ClampToClip(samples);
    if (paused_) {
        pausedAt_ = at;
    } else if (IsPlaying()) {
        AudioSystem::Backend().Play(voice_, at, 0.0);  // a jump: the backends restart at a sample
    } else {
        startSample_ = at;
    }
}

float AudioSource::Time() const {
    if (!clip || clip->Frequency() <= 0) return 0.0f;
    return static_cast<float>(static_cast<double>(TimeSamples()) / clip->Frequency());
}

void AudioSource::SetTime(float seconds) {
    if (!clip || clip->Frequency() <= 0) return;
    // At 44100 Hz, 0.5 seconds becomes sample 22050. A negative time stays negative here and is
    // clamped to 0 by SetTimeSamples.
    SetTimeSamples(static_cast<std::int64_t>(std::floor(static_cast<double>(seconds) * clip->Frequency())));
}

float AudioSource::OutputGain() const {
    return HasVoice() ? AudioSystem::Backend().OutputGain(voice_) : 0.0f;
}

void AudioSource::OnEnable() {
    AudioSystem::AddLive(this);
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    // The voice itself is kept, so enabling the source again needs no new one.
    Stop();
    AudioSystem::RemoveLive(this);
}

void AudioSource::OnDestroy() {
    AudioSystem::RemoveLive(this);
    if (HasVoice()) AudioSystem::Backend().DestroyVoice(voice_);
    // Cleared so that the destructor does not destroy the voice a second time.
    voice_ = AudioBackend::NO_VOICE;
}

void AudioSource::MoveToBackend(bool wasPlaying, std::int64_t position) {
    // The old id is just dropped: the backend that made it has already been replaced, so there is
    // nothing to destroy. A paused source keeps pausedAt_ and gets its new voice at the next Sync.
    voice_ = AudioBackend::NO_VOICE;
    pushed_ = Pushed{};
    if (wasPlaying) PlayFrom(position, 0.0);
}

}  // namespace engine
