/*
 * Draws a sound from a weighted list by walking a running sum of the weights until it passes a
 * uniform value, and rescales a list's weights. The registrations at the end expose the fields and
 * the two normalizing methods by name.
 */
#include "game/world/DebrisData.h"

#include "engine/content/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/reflect/Codec.h"
#include "game/audio/AudioData.h"

namespace game {

AudioData* DebrisData::Draw(const std::vector<AudioInfo>& list, float u) {
    float sum = 0;
    for (const AudioInfo& info : list) {
        // With weights 0.25 and 0.75, u = 0.1 takes the first entry and u = 0.25 the second, as
        // the comparison is strict.
        if (u < sum + info.prob) {
            if (!info.audio) break;
            return info.audio;
        }
        sum += info.prob;
    }
    // Weights summing to 0.5 end here for u = 0.7.
    engine::Log::Error("Collection is null");
    return nullptr;
}

AudioData* DebrisData::Draw(const std::vector<AudioInfo>& list) {
    return Draw(list, engine::Random::Value());
}

void DebrisData::Normalize(std::vector<AudioInfo>& list) {
    float sum = 0;
    for (const AudioInfo& info : list) sum += info.prob;
    for (AudioInfo& info : list) info.prob = sum == 0 ? 1.0f : info.prob / sum;
}

RUBBLE_RECORD(DebrisData::AudioInfo, "DebrisData.AudioInfo") {
    type.Field("audio", &DebrisData::AudioInfo::audio);
    type.Field("prob", &DebrisData::AudioInfo::prob);
}

RUBBLE_TYPE(DebrisData, "DebrisData", engine::DataAsset) {
    type.Field("audioStress", &DebrisData::audioStress);
    type.Field("audioBreak", &DebrisData::audioBreak);
    type.Field("debrisExplosionPrefab", &DebrisData::debrisExplosionPrefab);
    type.Field("resourcePrefab", &DebrisData::resourcePrefab);
    type.Method("NormalizeProb_Stress", &DebrisData::NormalizeProb_Stress);
    type.Method("NormalizeProb_Break", &DebrisData::NormalizeProb_Break);
}

}  // namespace game
