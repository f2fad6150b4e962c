#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/DataAsset.h"
#include "engine/reflect/Record.h"

namespace engine {
class PostProcessProfile;
}

namespace game {

// The four graphics quality levels of the options page: each sets the engine's quality level
// of the same index and a post-processing profile.
class QualityData : public engine::DataAsset {
public:
    static void RegisterType();
    // The member names are also the quality selector's option strings.
    enum class QualityLevelType {
        Low = 0,
        Medium = 1,
        High = 2,
        Ultra = 3,
    };

    struct QualityInfo {
        RUBBLE_RECORD_MARK;
        QualityLevelType level = QualityLevelType::Low;
        engine::PostProcessProfile* profile = nullptr;
    };

    // One entry per level, in level order: the profile of level v is entry v.
    std::vector<QualityInfo> qualityInfos;

    // The level set last (the asset's own value until the first change).
    QualityLevelType QualityLevel() const { return qualityLevel; }
    // Applies a level: the engine's quality index v (expensive changes deferred) and the
    // profile of entry v on the scene camera's post-processing volume.
    void SetQualityLevel(QualityLevelType v);
    // Applies the level whose member name is exactly `quality` ("Low" .. "Ultra"), when an
    // entry of qualityInfos has it; otherwise nothing changes. True when a level was applied.
    bool SetQuality(const std::string& quality);

    // The member name of a level ("Medium"); empty for a value without one.
    static std::string LevelName(QualityLevelType level);
    // The level the engine runs at, as a member (the nearest one past the list's ends).
    static QualityLevelType RunningLevel();

    // Where a chosen level's profile goes. The camera manager of a game scene installs this
    // to put the profile on its post-processing volume; while nothing is installed the
    // profile is not applied anywhere.
    using ProfileHook = std::function<void(engine::PostProcessProfile* profile)>;
    static void SetProfileHook(ProfileHook hook);

private:
    friend struct QualityDataFields;
    QualityLevelType qualityLevel = QualityLevelType::Medium;
};

}  // namespace game
