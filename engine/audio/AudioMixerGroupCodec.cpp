/*
 * Turns a group name in content into the shared mixer group it stands for and a group back into
 * its name; a failed read reports through the context, returns false and leaves the caller's value
 * as it was.
 */
#include "engine/audio/AudioMixerGroupCodec.h"

#include "engine/audio/AudioMixer.h"

namespace engine {

bool Codec<std::shared_ptr<AudioMixerGroup>>::Read(const Json& v, std::shared_ptr<AudioMixerGroup>& out,
                                                   ReadContext& ctx) {
    if (v.is_null()) {
        out = nullptr;
        return true;
    }
    if (!v.is_string() || v.get<std::string>().empty()) {
        ctx.Error("expected a mixer group name such as \"Music\", got " + codec::Describe(v));
        return false;
    }
    const std::string text = v.get<std::string>();
    // The last colon splits asset from group, so "data/audio/other:Music" gives "data/audio/other"
    // and "Music", and an asset path may itself hold colons.
    const std::size_t colon = text.rfind(':');
    AudioMixer* mixer = nullptr;
    std::string groupName = text;
    if (colon == std::string::npos) {
        mixer = AudioMixer::Main();
    } else {
        groupName = text.substr(colon + 1);
        Object* asset = ctx.LoadAsset(text.substr(0, colon), TypeRegistry::Find(typeid(AudioMixer)));
        // The cast passes a null asset through as null, so a failed load and an asset of another
        // type end in the same error.
        mixer = dynamic_cast<AudioMixer*>(asset);
        if (!mixer) {
            ctx.Error("no audio mixer \"" + text.substr(0, colon) + "\"");
            return false;
        }
    }
    std::shared_ptr<AudioMixerGroup> group = mixer->FindGroup(groupName);
    if (!group) {
        std::string known;
        for (const auto& g : mixer->Groups()) known += (known.empty() ? "" : ", ") + g->Name();
        ctx.Error("mixer \"" + mixer->Name() + "\" has no group \"" + groupName + "\" (it has " + known +
                  ")");
        return false;
    }
    out = std::move(group);
    return true;
}

Json Codec<std::shared_ptr<AudioMixerGroup>>::Write(const std::shared_ptr<AudioMixerGroup>& v,
                                                    const WriteContext&) {
    if (!v) return nullptr;
    return v->Name();
}

}  // namespace engine
