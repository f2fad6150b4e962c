/*
 * Applies a graphics quality level and hands its post-processing profile to whoever installed the
 * hook. SetQuality turns a level's name into a level and passes it to SetQualityLevel, which
 * updates the engine setting first and then calls the hook. The single hook is shared by the whole
 * process, not held by each asset.
 */
#include "game/core/QualityData.h"

#include <algorithm>

#include "engine/reflect/Codec.h"
#include "engine/render/PostProcessProfile.h"
#include "engine/render/QualitySettings.h"

namespace game {

namespace {
QualityData::ProfileHook& Hook() {
    // A function-local static: other files install the hook from their static initialisers.
    static QualityData::ProfileHook hook;
    return hook;
}
}  // namespace

void QualityData::SetQualityLevel(QualityLevelType v) {
    qualityLevel = v;
    const int index = static_cast<int>(v);
    engine::QualitySettings::SetQualityLevel(index, false);
    // The profile is taken by position, so qualityInfos must list the levels in order.
    if (index >= 0 && static_cast<size_t>(index) < qualityInfos.size()) {
        // Without a hook, or with a level beyond the list, the engine setting still changes and
        // only the profile is left alone.
        if (auto& hook = Hook()) hook(qualityInfos[static_cast<size_t>(index)].profile);
    }
}

QualityData::QualityLevelType QualityData::RunningLevel() {
    // Clamping keeps the cast within the named levels: an engine index above Ultra reads as Ultra
    // and a negative one as 0.
    return static_cast<QualityLevelType>(std::clamp(engine::QualitySettings::GetQualityLevel(), 0,
                                                    static_cast<int>(QualityLevelType::Ultra)));
}

bool QualityData::SetQuality(const std::string& quality) {
    for (const QualityInfo& info : qualityInfos) {
        // The comparison is case-sensitive and covers only the levels listed in qualityInfos, so
        // "ultra" changes nothing and returns false.
        if (LevelName(info.level) == quality) {
            SetQualityLevel(info.level);
            return true;
        }
    }
    return false;
}

std::string QualityData::LevelName(QualityLevelType level) {
    switch (level) {
        case QualityLevelType::Low:
            return "Low";
        case QualityLevelType::Medium:
            return "Medium";
        case QualityLevelType::High:
            return "High";
        case QualityLevelType::Ultra:
            return "Ultra";
    }
    return {};
}

void QualityData::SetProfileHook(ProfileHook hook) {
    // Replaces the earlier hook without calling the new one, which first runs at the next
    // SetQualityLevel.
    Hook() = std::move(hook);
}

// The current level is private run-time state that designers may still preset in the asset.
struct QualityDataFields {
    static constexpr auto qualityLevel = &QualityData::qualityLevel;
};

RUBBLE_RECORD(QualityData::QualityInfo, "QualityData.QualityInfo") {
    type.Field("level", &QualityData::QualityInfo::level);
    type.Field("profile", &QualityData::QualityInfo::profile);
}

RUBBLE_TYPE(QualityData, "QualityData", engine::DataAsset) {
    RUBBLE_ENUM(QualityData::QualityLevelType, "QualityData.QualityLevelType",
                {{"Low", QualityData::QualityLevelType::Low},
                 {"Medium", QualityData::QualityLevelType::Medium},
                 {"High", QualityData::QualityLevelType::High},
                 {"Ultra", QualityData::QualityLevelType::Ultra}});
    type.Field("qualityInfos", &QualityData::qualityInfos);
    type.Field("qualityLevel", QualityDataFields::qualityLevel);
}

}  // namespace game
