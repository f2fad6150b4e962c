#pragma once

#include <memory>
#include <string>

namespace engine {

// One bus of the mixer. Sounds routed to a group are scaled by its volume and by the
// volumes of every group above it.
class AudioMixerGroup {
public:
    AudioMixerGroup(std::string name, std::shared_ptr<AudioMixerGroup> parent);

    const std::string& Name() const { return name_; }
    // The group this one feeds; null for a top group.
    const std::shared_ptr<AudioMixerGroup>& Parent() const { return parent_; }

    // The group's own volume in decibels (0 = unchanged, -80 or below = silence).
    float VolumeDecibels() const { return volumeDb_; }
    void SetVolumeDecibels(float decibels);
    // The group's own linear gain.
    float Gain() const { return gain_; }
    // The gain a sound routed here gets: this group's gain times that of each group above.
    float EffectiveGain() const;
    // True when this group is other or lies under it.
    bool IsWithin(const AudioMixerGroup& other) const;

private:
    std::string name_;
    std::shared_ptr<AudioMixerGroup> parent_;
    float volumeDb_ = 0.0f;
    float gain_ = 1.0f;
};

}  // namespace engine
