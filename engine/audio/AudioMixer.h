#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/DataAsset.h"
#include "engine/reflect/Record.h"

namespace engine {

// A tree of mixer groups and the parameters exposed to code: each parameter is the volume,
// in decibels, of one group.
//
// File form (content/data/audio/mixer.json):
//   {"type": "AudioMixer", "name": "Main",
//    "groups": [{"name": "Master"},
//               {"name": "Music", "parent": "Master", "param": "Music Volume", "volume": 0}]}
// A parent is listed before its children; "volume" (dB, default 0) is the starting level.
// It is a data asset ("AudioMixer"), so content refers to it by path ("data/audio/mixer");
// the groups are built once its fields have been read.
class AudioMixer : public DataAsset {
public:
    static void RegisterType();
    // At or below this level a group is silent.
    static constexpr float SILENCE_DB = -80.0f;
    // The content path of the game's mixer.
    static constexpr const char* MAIN_PATH = "data/audio/mixer";

    // One entry of the "groups" list as content writes it.
    struct GroupInfo {
        RUBBLE_RECORD_MARK;
        std::string name;
        std::string parent;   // empty: a top group
        std::string param;    // empty: not exposed
        float volume = 0.0f;  // starting level, dB
    };

    // The game's mixer (content "data/audio/mixer"), loaded on first use. Never null: when
    // that file cannot be loaded (an error line says why) it is a mixer with one group,
    // "Master", and no parameters.
    static AudioMixer* Main();

    // 10^(dB/20), and 0 at SILENCE_DB or below.
    static float DecibelsToGain(float decibels);
    // 20 log10(gain), and SILENCE_DB for silence.
    static float GainToDecibels(float gain);

    // Reads a mixer file. Returns null, with the file, the JSON path and the problem in
    // *error when given, if the file cannot be used.
    static std::shared_ptr<AudioMixer> Load(const std::string& path, std::string* error = nullptr);
    // The same from a parsed document; source names it in error messages.
    static std::shared_ptr<AudioMixer> FromJson(const nlohmann::json& doc, const std::string& source,
                                                std::string* error = nullptr);

    explicit AudioMixer(std::string mixerName = "Mixer");

    const std::string& Name() const { return name; }

    // The groups as content lists them ("groups"); read by OnLoaded, which builds them.
    std::vector<GroupInfo> groupInfos;
    void OnLoaded() override;

    // Adds a group under parent (null for a top group; it must belong to this mixer).
    // Returns null when the name is taken or the parent is not one of this mixer's groups.
    std::shared_ptr<AudioMixerGroup> AddGroup(const std::string& name,
                                              const std::shared_ptr<AudioMixerGroup>& parent = nullptr);
    // The group of that name, or null.
    std::shared_ptr<AudioMixerGroup> FindGroup(const std::string& name) const;
    // Every group, parents before their children, in the order they were added.
    const std::vector<std::shared_ptr<AudioMixerGroup>>& Groups() const { return groups_; }

    // Exposes the volume of group (one of this mixer's) under a parameter name. False when
    // the name is taken or the group is not this mixer's.
    bool ExposeVolume(const std::string& parameter, const std::shared_ptr<AudioMixerGroup>& group);
    // Sets an exposed parameter, in decibels. False (and nothing changes) for an unknown name.
    bool SetFloat(const std::string& parameter, float decibels);
    // Reads an exposed parameter, in decibels. False (value untouched) for an unknown name.
    bool GetFloat(const std::string& parameter, float& value) const;
    // Puts a parameter back to the level it had when it was exposed.
    bool ClearFloat(const std::string& parameter);
    // Exposed parameter names, in the order they were exposed.
    std::vector<std::string> ParameterNames() const;
    // The group a parameter drives, or null.
    std::shared_ptr<AudioMixerGroup> ParameterGroup(const std::string& parameter) const;

private:
    struct Parameter {
        std::string name;
        std::shared_ptr<AudioMixerGroup> group;
        float initialDb;
    };
    const Parameter* FindParameter(const std::string& name) const;
    bool Owns(const std::shared_ptr<AudioMixerGroup>& group) const;
    // Adds the groups of groupInfos (but those marked in skip); each problem is
    // "groups[i].key: what".
    void BuildGroups(std::vector<std::string>& problems, const std::vector<bool>* skip = nullptr);

    std::vector<std::shared_ptr<AudioMixerGroup>> groups_;
    std::vector<Parameter> parameters_;
};

}  // namespace engine
