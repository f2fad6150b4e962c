#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/reflect/Codec.h"

namespace engine {

// Clips in content: a sound path as AudioClip::FromContent takes it ("sounds/coin",
// "audio/theme.ogg"), or null for none. Include this header in every .cpp that registers
// an AudioClip field.
template <>
struct Codec<std::shared_ptr<AudioClip>> {
    static bool Read(const Json& v, std::shared_ptr<AudioClip>& out, ReadContext& ctx);
    static Json Write(const std::shared_ptr<AudioClip>& v, const WriteContext& ctx);
    static void Copy(const std::shared_ptr<AudioClip>& from, std::shared_ptr<AudioClip>& to,
                     const CloneContext&) {
        to = from;
    }
};

}  // namespace engine
