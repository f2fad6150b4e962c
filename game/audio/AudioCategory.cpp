/*
 * Looks sounds up by index or name and preloads their clips. OnLoaded fills the name dictionary
 * from the list, so name lookups find nothing until it has run, and a later change to the list
 * needs RebuildDictionary to show up. Both lookups answer a miss with null and no error line.
 */
#include "game/audio/AudioCategory.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/reflect/Codec.h"
#include "game/audio/AudioData.h"

namespace game {

RUBBLE_TYPE(AudioCategory, "AudioCategory", engine::DataAsset) {
    type.Field("hitMarker", &AudioCategory::hitMarker);
    type.Field("killMarker", &AudioCategory::killMarker);
    type.Field("audioDataList", &AudioCategory::audioDataList);
    type.Field("isAudioClipsLoaded", &AudioCategory::isAudioClipsLoaded);
    type.Method("Load", &AudioCategory::Load);
}

AudioData* AudioCategory::operator[](const std::string& name) const {
    const auto it = audioDataDictionary.find(name);
    return it == audioDataDictionary.end() ? nullptr : it->second;
}

AudioData* AudioCategory::operator[](int index) const {
    if (index < 0 || index >= static_cast<int>(audioDataList.size())) return nullptr;
    return audioDataList[static_cast<std::size_t>(index)];
}

void AudioCategory::Load() {
    if (isAudioClipsLoaded) return;
    for (AudioData* data : audioDataList) {
        if (!data) continue;
        for (const auto& clip : data->clips)
            if (clip) clip->Preload();
    }
    isAudioClipsLoaded = true;
}

void AudioCategory::RebuildDictionary() {
    audioDataDictionary.clear();
    for (AudioData* data : audioDataList) {
        if (!data) continue;
        std::string key = data->name;
        if (key.empty()) {
            const std::string& path = data->AssetPath();
            // With no slash in the path, find_last_of gives npos, and adding 1 wraps to 0, so the
            // whole path becomes the key.
            key = path.substr(path.find_last_of('/') + 1);
        }
        if (key.empty()) continue;
        // emplace leaves an existing entry alone, so the first sound keeps the name. The same
        // sound listed twice is no conflict, because it->second then equals data.
        const auto [it, added] = audioDataDictionary.emplace(key, data);
        if (!added && it->second != data)
            // Found while the category loads, this is a problem of its file.
            engine::ReadContext::ReportProblem(engine::Log::Join("Audio category \"", AssetPath(),
                                                                 "\" lists two sounds named \"", key, "\""));
    }
}

void AudioCategory::OnLoaded() {
    RebuildDictionary();
}

}  // namespace game
