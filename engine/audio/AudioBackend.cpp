/*
 * Chooses the audio backend and holds the gain arithmetic for voices.
 */
#include "engine/audio/AudioBackend.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/null/NullAudioBackend.h"
#include "engine/audio/openal/OpenALAudioBackend.h"
#include "engine/core/Log.h"

namespace engine {

// A failed OpenAL start falls through to the null backend, so callers always get an object.
std::unique_ptr<AudioBackend> AudioBackend::Create(Kind kind, const Options& options) {
    if (kind == Kind::OpenAL) {
        auto openal = std::make_unique<OpenALAudioBackend>(options);
        if (openal->IsOpen()) return openal;
        Log::Warning("audio: OpenAL could not start; continuing without sound");
    }
    return std::make_unique<NullAudioBackend>();
}

std::unique_ptr<AudioBackend> AudioBackend::Create(Kind kind) {
    return Create(kind, Options{});
}

// With limits 1 and 50, distance 4 gives 0.25; beyond 50 it stays at 0.02, not silence. The floors
// prevent division by zero and a reversed clamp range.
float AudioBackend::DistanceGain(float distance, float minDistance, float maxDistance) {
    const float lo = std::max(minDistance, 1e-4f);
    const float hi = std::max(maxDistance, lo);
    return lo / std::clamp(distance, lo, hi);
}

float AudioBackend::VoiceSettings::OutputGain(const glm::vec3& listener) const {
    float gain = std::max(volume, 0.0f);
    if (group) gain *= group->EffectiveGain();
    if (spatialBlend > 0.0f) {
        const float attenuation = DistanceGain(glm::distance(position, listener), minDistance, maxDistance);
        // Blend 0.5 with attenuation 0.25 gives 0.625; blend 1 applies the attenuation in full.
        gain *= 1.0f + spatialBlend * (attenuation - 1.0f);
    }
    return gain;
}

}  // namespace engine
