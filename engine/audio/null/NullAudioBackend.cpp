/*
 * Simulates playback without making a sound. The setters and Play write a voice's record, and
 * Update moves it on: first the start delay runs down, then the position advances until the clip
 * ends or wraps. Calls with an unknown voice id do nothing, or answer false or 0.
 */
#include "engine/audio/null/NullAudioBackend.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"

namespace engine {

namespace {
// Float frame times add up a hair short of an exact end; this much counts as there.
constexpr double END_SLACK_FRAMES = 1e-3;
// The same allowance for a start delay, in seconds; without it a sum that falls a hair short would
// cost one more step.
constexpr double DELAY_SLACK_SECONDS = 1e-9;
}  // namespace

// The pointer stays good while other voices come and go, since a std::map does not move its
// entries; it ends with the voice itself.
NullAudioBackend::Voice* NullAudioBackend::Find(VoiceId voice) {
    const auto it = voices_.find(voice);
    return it == voices_.end() ? nullptr : &it->second;
}

const NullAudioBackend::Voice* NullAudioBackend::Find(VoiceId voice) const {
    const auto it = voices_.find(voice);
    return it == voices_.end() ? nullptr : &it->second;
}

AudioBackend::VoiceId NullAudioBackend::CreateVoice() {
    const VoiceId id = nextId_++;
    voices_.emplace(id, Voice{});
    return id;
}

void NullAudioBackend::DestroyVoice(VoiceId voice) {
    voices_.erase(voice);
}

void NullAudioBackend::SetClip(VoiceId voice, std::shared_ptr<AudioClip> clip) {
    if (Voice* v = Find(voice)) {
        v->settings.clip = std::move(clip);
        // Stopped and rewound because the position counts frames of the old clip and means nothing
        // in the new one.
        v->playing = false;
        v->delay = 0;
        v->position = 0;
    }
}

void NullAudioBackend::SetVolume(VoiceId voice, float volume) {
    if (Voice* v = Find(voice)) v->settings.volume = volume;
}

void NullAudioBackend::SetPitch(VoiceId voice, float pitch) {
    if (Voice* v = Find(voice)) v->settings.pitch = pitch;
}

void NullAudioBackend::SetLoop(VoiceId voice, bool loop) {
    if (Voice* v = Find(voice)) v->settings.loop = loop;
}

void NullAudioBackend::SetPosition(VoiceId voice, const glm::vec3& position) {
    if (Voice* v = Find(voice)) v->settings.position = position;
}

void NullAudioBackend::SetSpatialBlend(VoiceId voice, float blend) {
    if (Voice* v = Find(voice)) v->settings.spatialBlend = std::clamp(blend, 0.0f, 1.0f);
}

void NullAudioBackend::SetDistanceRange(VoiceId voice, float minDistance, float maxDistance) {
    if (Voice* v = Find(voice)) {
        v->settings.minDistance = minDistance;
        v->settings.maxDistance = maxDistance;
    }
}

void NullAudioBackend::SetOutputGroup(VoiceId voice, std::shared_ptr<const AudioMixerGroup> group) {
    if (Voice* v = Find(voice)) v->settings.group = std::move(group);
}

void NullAudioBackend::Play(VoiceId voice, std::int64_t startSample, double delay) {
    Voice* v = Find(voice);
    if (!v) return;
    const AudioClip* clip = v->settings.clip.get();
    // Update relies on this check: it dereferences the clip of a playing voice and divides by its
    // length when looping.
    if (!clip || clip->SampleCount() <= 0 || clip->Frequency() <= 0) {
        v->playing = false;
        v->position = 0;
        return;
    }
    v->playing = true;
    v->delay = std::max(0.0, delay);
    v->position = static_cast<double>(std::clamp<std::int64_t>(startSample, 0, clip->SampleCount() - 1));
}

void NullAudioBackend::Stop(VoiceId voice) {
    if (Voice* v = Find(voice)) {
        v->playing = false;
        v->delay = 0;
        v->position = 0;
    }
}

bool NullAudioBackend::IsPlaying(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v && v->playing;
}

std::int64_t NullAudioBackend::SamplePosition(VoiceId voice) const {
    const Voice* v = Find(voice);
    // The slack is added before rounding down, so a position of 4409.9999 reads as 4410, not 4409.
    return v ? static_cast<std::int64_t>(std::floor(v->position + END_SLACK_FRAMES)) : 0;
}

float NullAudioBackend::OutputGain(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v ? v->settings.OutputGain(listener_) : 0.0f;
}

void NullAudioBackend::SetListener(const glm::vec3& position, const glm::vec3&, const glm::vec3&) {
    listener_ = position;
}

void NullAudioBackend::Update(float dt) {
    // Written as a negated test so that a NaN step is turned away along with zero and negative
    // ones.
    if (paused_ || !(dt > 0.0f)) return;
    for (auto& [id, v] : voices_) {
        if (!v.playing) continue;
        double t = dt;
        if (v.delay > 0.0) {
            if (t < v.delay - DELAY_SLACK_SECONDS) {
                v.delay -= t;
                continue;
            }
            // What is left of the step after the delay is played: a delay of 0.03 in a step of
            // 0.05 leaves 0.02 seconds. A delay ended by the slack would give a tiny negative
            // rest, hence the max.
            t = std::max(0.0, t - v.delay);
            v.delay = 0.0;
        }
        const AudioClip& clip = *v.settings.clip;
        const double frames = static_cast<double>(clip.SampleCount());
        // At pitch 1.5 and 44100 Hz, 0.02 seconds move the position by 1323 frames. A negative
        // pitch counts as 0 and holds the sound.
        v.position += t * std::max(0.0f, v.settings.pitch) * clip.Frequency();
        if (v.position < frames - END_SLACK_FRAMES) continue;
        if (v.settings.loop) {
            // One long step may cover several rounds: with 100 frames, 250 becomes 50. A position
            // just short of the end, such as 99.9995, passes through fmod unchanged and is taken
            // to 0 by the next line.
            v.position = std::fmod(v.position, frames);
            if (v.position >= frames - END_SLACK_FRAMES) v.position = 0.0;
        } else {
            v.playing = false;
            v.position = 0.0;
        }
    }
}

int NullAudioBackend::PlayingCount() const {
    int n = 0;
    for (const auto& [id, v] : voices_) n += v.playing;
    return n;
}

}  // namespace engine
