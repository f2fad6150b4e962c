#include "engine/audio/AudioClipCodec.h"

namespace engine {

bool Codec<std::shared_ptr<AudioClip>>::Read(const Json& v, std::shared_ptr<AudioClip>& out,
                                             ReadContext& ctx) {
    if (v.is_null()) {
        out = nullptr;
        return true;
    }
    if (!v.is_string()) {
        ctx.Error("expected a sound path such as \"sounds/coin\", got " + codec::Describe(v));
        return false;
    }
    std::string error;
    std::shared_ptr<AudioClip> clip = AudioClip::FromContent(v.get<std::string>(), &error);
    if (!clip) {
        ctx.Error(error);
        return false;
    }
    out = std::move(clip);
    return true;
}

Json Codec<std::shared_ptr<AudioClip>>::Write(const std::shared_ptr<AudioClip>& v, const WriteContext&) {
    if (!v) return nullptr;
    // A clip made in code has no path content could find it by; its name says what it was.
    return v->ContentPath().empty() ? Json(v->Name()) : Json(v->ContentPath());
}

}  // namespace engine
