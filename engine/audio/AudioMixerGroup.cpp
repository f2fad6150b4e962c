/*
 * Keeps one bus of the mixer tree: its level in decibels, the linear gain derived from it, and the
 * walks up the parent chain.
 */
#include "engine/audio/AudioMixerGroup.h"

#include "engine/audio/AudioMixer.h"

namespace engine {

AudioMixerGroup::AudioMixerGroup(std::string name, std::shared_ptr<AudioMixerGroup> parent)
    : name_(std::move(name)), parent_(std::move(parent)) {}

void AudioMixerGroup::SetVolumeDecibels(float decibels) {
    volumeDb_ = decibels;
    gain_ = AudioMixer::DecibelsToGain(decibels);
}

float AudioMixerGroup::EffectiveGain() const {
    float gain = gain_;
    // Linear gains multiply on the way up: 0.5 under a parent at 0.5 gives 0.25.
    for (const AudioMixerGroup* g = parent_.get(); g; g = g->parent_.get()) gain *= g->gain_;
    return gain;
}

bool AudioMixerGroup::IsWithin(const AudioMixerGroup& other) const {
    for (const AudioMixerGroup* g = this; g; g = g->parent_.get())
        if (g == &other) return true;
    return false;
}

}  // namespace engine
