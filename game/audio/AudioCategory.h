#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/DataAsset.h"

namespace game {

class AudioData;

// The sound catalogue: every sound by index and by name, and the two marker sounds.
// The name dictionary is filled from the list when the asset is loaded (or by
// RebuildDictionary): each sound under its name, or under the last part of its content
// path when it has none ("data/audio/coin" -> "coin").
class AudioCategory : public engine::DataAsset {
public:
    static void RegisterType();
    // Played by a building, at the origin, with each of its break sounds.
    AudioData* hitMarker = nullptr;
    // A second marker sound (nothing plays it yet).
    AudioData* killMarker = nullptr;
    std::vector<AudioData*> audioDataList;
    // Ordered by name so every walk over it is the same from run to run.
    std::map<std::string, AudioData*> audioDataDictionary;
    // Set once Load has run.
    bool isAudioClipsLoaded = false;

    // The sound of that name, or null.
    AudioData* operator[](const std::string& name) const;
    // The list's element, or null for an index below 0 or past the end.
    AudioData* operator[](int index) const;
    AudioData* Get(const std::string& name) const { return (*this)[name]; }
    AudioData* Get(int index) const { return (*this)[index]; }

    // Reads the samples of every clip of every listed sound, the first time only.
    void Load();

    // Fills audioDataDictionary from audioDataList (the first of two equal names wins;
    // the second is an error line).
    void RebuildDictionary();
    void OnLoaded() override;
};

}  // namespace game
