#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace engine {

float AudioMixer::DecibelsToGain(float decibels) {
    if (!(decibels > SILENCE_DB)) return 0.0f;  // also catches NaN
    return std::pow(10.0f, decibels / 20.0f);
}

float AudioMixer::GainToDecibels(float gain) {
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
    for (std::size_t i = 0; i < groups->size(); ++i) {
        const nlohmann::json& g = (*groups)[i];
        const std::string at = "groups[" + std::to_string(i) + "]";
        if (!g.is_object()) {
            problem(at, "expected an object");
            continue;
        }
        std::string groupName, parentName, param;
        float volume = 0.0f;
        for (const auto& [key, value] : g.items()) {
            std::string* text = key == "name"     ? &groupName
                                : key == "parent" ? &parentName
                                : key == "param"  ? &param
                                                  : nullptr;
            if (text) {
                if (value.is_string() && !value.get<std::string>().empty()) {
                    *text = value.get<std::string>();
                } else {
                    problem(at + "." + key, "expected a non-empty string");
                }
            } else if (key == "volume") {
                if (value.is_number()) {
                    volume = value.get<float>();
                } else {
                    problem(at + ".volume", "expected a number (decibels)");
                }
            } else {
                problem(at + "." + key, "unknown key (expected name, parent, param, volume)");
            }
        }
        if (groupName.empty()) {
            if (!g.contains("name")) problem(at + ".name", "missing");
            continue;
        }
        if (mixer->FindGroup(groupName)) {
            problem(at + ".name", "group \"" + groupName + "\" is listed twice");
            continue;
        }
        std::shared_ptr<AudioMixerGroup> parent;
        if (!parentName.empty()) {
            parent = mixer->FindGroup(parentName);
            if (!parent) {
                problem(at + ".parent",
                        "unknown group \"" + parentName + "\" (a parent must be listed before its children)");
                continue;
            }
        }
        auto group = mixer->AddGroup(groupName, parent);
        group->SetVolumeDecibels(volume);
        if (!param.empty() && !mixer->ExposeVolume(param, group))
            problem(at + ".param", "parameter \"" + param + "\" is exposed twice");
    }
    return finish(mixer);
}

AudioMixer::AudioMixer(std::string name) : name_(std::move(name)) {}

std::shared_ptr<AudioMixerGroup> AudioMixer::AddGroup(const std::string& name,
                                                      const std::shared_ptr<AudioMixerGroup>& parent) {
    if (name.empty() || FindGroup(name)) return nullptr;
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

const AudioMixer::Parameter* AudioMixer::FindParameter(const std::string& name) const {
    for (const Parameter& p : parameters_)
        if (p.name == name) return &p;
    return nullptr;
}

bool AudioMixer::ExposeVolume(const std::string& parameter, const std::shared_ptr<AudioMixerGroup>& group) {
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
    value = p->group->VolumeDecibels();
    return true;
}

bool AudioMixer::ClearFloat(const std::string& parameter) {
    const Parameter* p = FindParameter(parameter);
    if (!p) return false;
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
