/*
 * Holds named volume groups and the parameter names that drive them. Groups arrive either from a
 * parsed document (FromJson) or from reflected fields (OnLoaded); both routes fill groupInfos and
 * then run BuildGroups, which goes through AddGroup and ExposeVolume. FromJson returns no mixer if
 * it met a problem, whereas OnLoaded logs the problems and keeps whatever could be built. A
 * parameter stores no current level of its own: SetFloat, GetFloat and ClearFloat work directly on
 * its group's decibels.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/content/Assets.h"
#include "engine/core/Log.h"
#include "engine/reflect/Codec.h"

namespace engine {

// These are the same keys FromJson accepts by hand, so a new key has to be added in both places.
RUBBLE_RECORD(AudioMixer::GroupInfo, "AudioMixer.GroupInfo") {
    type.Field("name", &AudioMixer::GroupInfo::name);
    type.Field("parent", &AudioMixer::GroupInfo::parent);
    type.Field("param", &AudioMixer::GroupInfo::param);
    type.Field("volume", &AudioMixer::GroupInfo::volume);
}

RUBBLE_TYPE(AudioMixer, "AudioMixer", DataAsset) {
    type.Field("groups", &AudioMixer::groupInfos);
}

// For example 0 dB gives 1, -20 dB gives 0.1 and -80 dB gives exactly 0, where the formula alone
// would give 0.0001.
float AudioMixer::DecibelsToGain(float decibels) {
    if (!(decibels > SILENCE_DB)) return 0.0f;  // also catches NaN
    return std::pow(10.0f, decibels / 20.0f);
}

float AudioMixer::GainToDecibels(float gain) {
    // The negated test catches zero, negative values and NaN before log10 sees them. Very small
    // gains are raised to the floor instead: 0.00001 would be -100 dB and comes back as -80.
    if (!(gain > 0.0f)) return SILENCE_DB;
    return std::max(SILENCE_DB, 20.0f * std::log10(gain));
}

std::shared_ptr<AudioMixer> AudioMixer::Load(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = path + ": cannot open the mixer file";
        return nullptr;
    }
    std::stringstream text;
    text << in.rdbuf();
    // The last argument turns exceptions off, so bad text comes back as a discarded value.
    const nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (doc.is_discarded()) {
        if (error) *error = path + ": not valid JSON";
        return nullptr;
    }
    return FromJson(doc, path, error);
}

std::shared_ptr<AudioMixer> AudioMixer::FromJson(const nlohmann::json& doc, const std::string& source,
                                                 std::string* error) {
    std::vector<std::string> problems;
    auto problem = [&](const std::string& where, const std::string& what) {
        problems.push_back(source + ": " + where + ": " + what);
    };
    // Every return below passes through here: one recorded problem is enough to drop the mixer,
    // and all of them are joined into *error, one per line.
    auto finish = [&](std::shared_ptr<AudioMixer> mixer) -> std::shared_ptr<AudioMixer> {
        if (problems.empty()) return mixer;
        if (error) {
            std::string all;
            for (const std::string& p : problems) all += (all.empty() ? "" : "\n") + p;
            *error = all;
        }
        return nullptr;
    };

    if (!doc.is_object()) {
        problem("(root)", "expected an object");
        return finish(nullptr);
    }
    std::string name = "Mixer";
    for (const auto& [key, value] : doc.items()) {
        // The key may be left out; only a wrong value is reported.
        if (key == "type") {
            if (!value.is_string() || value.get<std::string>() != "AudioMixer")
                problem("type", "expected \"AudioMixer\"");
        } else if (key == "name") {
            if (value.is_string())
                name = value.get<std::string>();
            else
                problem("name", "expected a string");
        } else if (key != "groups") {
            problem(key, "unknown key (expected type, name, groups)");
        }
    }
    auto mixer = std::make_shared<AudioMixer>(name);
    const auto groups = doc.find("groups");
    if (groups == doc.end() || !groups->is_array() || groups->empty()) {
        problem("groups", "expected a non-empty list of groups");
        return finish(nullptr);
    }
    // Entries already reported here are passed over when the groups are built, so each
    // problem is told once and later entries keep their indexes.
    std::vector<bool> reported;
    for (std::size_t i = 0; i < groups->size(); ++i) {
        const nlohmann::json& g = (*groups)[i];
        const std::string at = "groups[" + std::to_string(i) + "]";
        GroupInfo info;
        if (!g.is_object()) {
            problem(at, "expected an object");
            mixer->groupInfos.push_back(info);
            reported.push_back(true);
            continue;
        }
        for (const auto& [key, value] : g.items()) {
            // The three text keys share one check. An empty string is refused because an empty
            // field means "not given": leaving out "parent" makes a top group, but writing
            // "parent": "" is an error. After such an error the field stays empty and the group is
            // still built as a top group, so its children do not add errors of their own.
            std::string* text = key == "name"     ? &info.name
                                : key == "parent" ? &info.parent
                                : key == "param"  ? &info.param
                                                  : nullptr;
            if (text) {
                if (value.is_string() && !value.get<std::string>().empty()) {
                    *text = value.get<std::string>();
                } else {
                    problem(at + "." + key, "expected a non-empty string");
                }
            } else if (key == "volume") {
                // The type is tested first because get<double> throws on a value that is not a
                // number. 1000 and -1000 are still accepted; 1001 is reported and the volume stays
                // at 0.
                if (value.is_number() && std::abs(value.get<double>()) <= 1000.0) {
                    info.volume = static_cast<float>(value.get<double>());
                } else {
                    problem(at + ".volume", "expected a number (decibels)");
                }
            } else {
                problem(at + "." + key, "unknown key (expected name, parent, param, volume)");
            }
        }
        mixer->groupInfos.push_back(info);
        // Marks a name that was present but refused above. A name that is absent is left unmarked,
        // so that BuildGroups reports it as missing.
        reported.push_back(info.name.empty() && g.contains("name"));
    }
    std::vector<std::string> built;
    mixer->BuildGroups(built, &reported);
    for (const std::string& p : built) problems.push_back(source + ": " + p);
    return finish(mixer);
}

AudioMixer::AudioMixer(std::string mixerName) {
    name = std::move(mixerName);
}

// Works in list order, and a bad entry is passed over without stopping the rest. Children of an
// entry that was not built are reported too, since their parent cannot be found.
void AudioMixer::BuildGroups(std::vector<std::string>& problems, const std::vector<bool>* skip) {
    for (std::size_t i = 0; i < groupInfos.size(); ++i) {
        const GroupInfo& info = groupInfos[i];
        const std::string at = "groups[" + std::to_string(i) + "]";
        if (skip && i < skip->size() && (*skip)[i]) continue;
        if (info.name.empty()) {
            problems.push_back(at + ".name: missing");
            continue;
        }
        if (FindGroup(info.name)) {
            problems.push_back(at + ".name: group \"" + info.name + "\" is listed twice");
            continue;
        }
        std::shared_ptr<AudioMixerGroup> parent;
        if (!info.parent.empty()) {
            // Only groups built so far can be found, so a group cannot name itself or a later one
            // as its parent, and the tree cannot contain a cycle.
            parent = FindGroup(info.parent);
            if (!parent) {
                problems.push_back(at + ".parent: unknown group \"" + info.parent +
                                   "\" (a parent must be listed before its children)");
                continue;
            }
        }
        auto group = AddGroup(info.name, parent);
        // The level must be set before the parameter is exposed, because ExposeVolume records the
        // current level as the one ClearFloat returns to.
        group->SetVolumeDecibels(info.volume);
        // The parameter is not empty and the group was just added here, so a taken name is the one
        // reason left for a refusal. The group itself stays.
        if (!info.param.empty() && !ExposeVolume(info.param, group))
            problems.push_back(at + ".param: parameter \"" + info.param + "\" is exposed twice");
    }
}

void AudioMixer::OnLoaded() {
    std::vector<std::string> problems;
    if (groupInfos.empty()) problems.push_back("groups: expected a non-empty list of groups");
    BuildGroups(problems);
    const std::string file = Assets::FileOf(AssetPath());
    for (const std::string& p : problems) {
        // Names the file when the asset database knows one, otherwise the asset path.
        Log::Error(file.empty() ? AssetPath() : file, ": ", p);
        Assets::CountError();
    }
}

AudioMixer* AudioMixer::Main() {
    // Held weakly: the asset database may be cleared (tests switch content folders).
    static Ref<AudioMixer> main;
    // Once the referenced mixer is gone, Get gives null and the mixer is loaded anew.
    if (AudioMixer* m = main.Get()) return m;
    AudioMixer* mixer = Assets::Load<AudioMixer>(MAIN_PATH);
    if (!mixer) {
        Log::Error("audio: no mixer at \"", MAIN_PATH, "\"; sounds play through a bare \"Master\" group");
        // Stands in for the file until the asset database is cleared, so this is said once.
        auto fallback = std::make_unique<AudioMixer>("Fallback");
        fallback->AddGroup("Master");
        // Taken before the move below hands ownership to the asset database; the object itself
        // stays at the same address.
        mixer = fallback.get();
        Assets::AddAsset(MAIN_PATH, std::move(fallback));
    }
    main = Ref<AudioMixer>(mixer);
    return mixer;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::AddGroup(const std::string& name,
                                                      const std::shared_ptr<AudioMixerGroup>& parent) {
    if (name.empty() || FindGroup(name)) return nullptr;
    // A parent from another mixer is refused. As new groups go at the end of the list, a parent
    // therefore always stands before its children.
    if (parent && !Owns(parent)) return nullptr;
    auto group = std::make_shared<AudioMixerGroup>(name, parent);
    groups_.push_back(group);
    return group;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::FindGroup(const std::string& name) const {
    for (const auto& g : groups_)
        if (g->Name() == name) return g;
    return nullptr;
}

bool AudioMixer::Owns(const std::shared_ptr<AudioMixerGroup>& group) const {
    for (const auto& g : groups_)
        if (g == group) return true;
    return false;
}

// The pointer leads into parameters_, so it is good only until ExposeVolume adds another entry;
// callers use it at once and do not keep it.
const AudioMixer::Parameter* AudioMixer::FindParameter(const std::string& name) const {
    for (const Parameter& p : parameters_)
        if (p.name == name) return &p;
    return nullptr;
}

bool AudioMixer::ExposeVolume(const std::string& parameter, const std::shared_ptr<AudioMixerGroup>& group) {
    // Only the parameter name has to be unique. One group may be exposed under two names, and
    // setting either then changes what both read.
    if (parameter.empty() || !group || !Owns(group) || FindParameter(parameter)) return false;
    parameters_.push_back({parameter, group, group->VolumeDecibels()});
    return true;
}

bool AudioMixer::SetFloat(const std::string& parameter, float decibels) {
    const Parameter* p = FindParameter(parameter);
    if (!p) return false;
    p->group->SetVolumeDecibels(decibels);
    return true;
}

bool AudioMixer::GetFloat(const std::string& parameter, float& value) const {
    const Parameter* p = FindParameter(parameter);
    if (!p) return false;
    // Read from the group, so a level set on the group directly shows up here as well.
    value = p->group->VolumeDecibels();
    return true;
}

bool AudioMixer::ClearFloat(const std::string& parameter) {
    const Parameter* p = FindParameter(parameter);
    if (!p) return false;
    // If the group stood at -6 dB when exposed and SetFloat later made it -20, this sets -6 again.
    p->group->SetVolumeDecibels(p->initialDb);
    return true;
}

std::vector<std::string> AudioMixer::ParameterNames() const {
    std::vector<std::string> names;
    for (const Parameter& p : parameters_) names.push_back(p.name);
    return names;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::ParameterGroup(const std::string& parameter) const {
    const Parameter* p = FindParameter(parameter);
    return p ? p->group : nullptr;
}

}  // namespace engine
