#pragma once

#include <memory>

#include "engine/audio/AudioMixerGroup.h"
#include "engine/reflect/Codec.h"

namespace engine {

// Mixer groups in content, by name: "Music" is a group of the main mixer
// (AudioMixer::Main), "data/audio/other:Music" one of another mixer asset; null for none
// (straight to the output). Include this header in every .cpp that registers a group field.
template <>
struct Codec<std::shared_ptr<AudioMixerGroup>> {
    static bool Read(const Json& v, std::shared_ptr<AudioMixerGroup>& out, ReadContext& ctx);
    static Json Write(const std::shared_ptr<AudioMixerGroup>& v, const WriteContext& ctx);
    static void Copy(const std::shared_ptr<AudioMixerGroup>& from, std::shared_ptr<AudioMixerGroup>& to,
                     const CloneContext&) {
        to = from;
    }
};

}  // namespace engine
