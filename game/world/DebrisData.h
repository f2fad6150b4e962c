#pragma once

#include <vector>

#include "engine/core/DataAsset.h"
#include "engine/reflect/Record.h"

namespace engine {
class Template;
}

namespace game {

class AudioData;

// One kind of building material: the sounds of its fragments taking damage and breaking, drawn
// by weight, the effect spawned where a fragment turns into loose debris and the resource it
// drops.
class DebrisData : public engine::DataAsset {
public:
    static void RegisterType();
    struct AudioInfo {
        RUBBLE_RECORD_MARK;
        AudioData* audio = nullptr;
        // Weight; designers keep it in 0..1.
        float prob = 1;
    };

    std::vector<AudioInfo> audioStress;
    std::vector<AudioInfo> audioBreak;
    const engine::Template* debrisExplosionPrefab = nullptr;
    const engine::Template* resourcePrefab = nullptr;

    // A sound drawn by weight; null (with the error "Collection is null") when the draw falls
    // past the list or on an entry without a sound.
    AudioData* RandomAudioStress() const { return Draw(audioStress); }
    AudioData* RandomAudioBreak() const { return Draw(audioBreak); }
    // Scales the weights to sum to 1; an all-zero list becomes all ones.
    void NormalizeProb_Stress() { Normalize(audioStress); }
    void NormalizeProb_Break() { Normalize(audioBreak); }

    // The draw for a given uniform value u in 0..1 (the random draw uses Random::Value()).
    static AudioData* Draw(const std::vector<AudioInfo>& list, float u);

private:
    static AudioData* Draw(const std::vector<AudioInfo>& list);
    static void Normalize(std::vector<AudioInfo>& list);
};

}  // namespace game
