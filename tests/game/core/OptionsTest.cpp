/*
 * Tests how the sound, haptic and quality options react to their UI events and how the saved
 * options are applied when a scene starts. Switch and Select send a payload through the real event
 * bus to the GameOptions handlers, while the scene start tests set the player data and call
 * ApplySaved directly. Results are read from the player data, the engine's quality level, the
 * haptic requests and two hooks that record sound levels and applied profiles. Several tests also
 * check that changing an option does not write a save.
 */
#include <string>
#include <utility>
#include <vector>

#include "engine/render/PostProcessProfile.h"
#include "engine/render/QualitySettings.h"
#include "engine/services/Haptics.h"
#include "engine/services/SaveStore.h"
#include "game/core/DataManager.h"
#include "game/core/EventBus.h"
#include "game/core/Events.h"
#include "game/core/GameOptions.h"
#include "game/core/HapticManager.h"
#include "game/core/PlayerData.h"
#include "game/core/QualityData.h"
#include "tests/game/core/CoreFixture.h"

using core_test::CoreFixture;
using game::EventBus;
using game::Events;
using game::GameOptions;
using game::HapticManager;
using game::QualityData;
using Kind = engine::Haptics::Kind;
using Quality = QualityData::QualityLevelType;

namespace {

// The option handlers wired to the bus the way the game controller wires them, with the
// sound levels and the applied profiles recorded.
class OptionsTest : public CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        player = game::DataManager::PlayerData();
        quality = game::DataManager::QualityData();
        ASSERT_NE(player, nullptr);
        ASSERT_NE(quality, nullptr);
        // Both hooks append each call to a list, so the tests can check the order and the number
        // of calls as well as the last value. They capture this and are valid only while the
        // fixture exists.
        GameOptions::SetSoundLevelsHook([this](float music, float sfx) { levels.emplace_back(music, sfx); });
        QualityData::SetProfileHook([this](engine::PostProcessProfile* p) { profiles.push_back(p); });
        controller = MakeOwner("Game Manager");
        EventBus::Listen(Events::UI_BUTTON_SWITCH_AUDIO, controller, &GameOptions::OnUiSwitchAudio);
        EventBus::Listen(Events::UI_BUTTON_SWITCH_HAPTIC, controller, &GameOptions::OnUiSwitchHaptic);
        EventBus::Listen(Events::UI_BUTTON_SELECTOR_QUALITY, controller, &GameOptions::OnUiSelectorQuality);
    }

    // The payload is stored before the emit because the handlers run during Emit and take no
    // arguments from it.
    void Switch(const char* event, bool on) {
        EventBus::SetPayload(event, on);
        EventBus::Emit(event);
    }
    void Select(const std::string& value) {
        EventBus::SetPayload(Events::UI_BUTTON_SELECTOR_QUALITY, value);
        EventBus::Emit(Events::UI_BUTTON_SELECTOR_QUALITY);
    }
    // Tells only whether a save exists under the key, not what it holds, so it is useful only in a
    // test that starts without one.
    bool Saved() const { return engine::SaveStore::Has(game::PlayerData::SAVE_KEY); }

    game::PlayerData* player = nullptr;
    QualityData* quality = nullptr;
    core_test::Owner* controller = nullptr;
    std::vector<std::pair<float, float>> levels;
    std::vector<engine::PostProcessProfile*> profiles;
};

TEST_F(OptionsTest, SoundSwitchSetsBothLevelsAtOnceWithoutSaving) {
    Switch(Events::UI_BUTTON_SWITCH_AUDIO, false);
    EXPECT_FALSE(player->enableSound);
    Switch(Events::UI_BUTTON_SWITCH_AUDIO, true);
    EXPECT_TRUE(player->enableSound);
    using L = std::pair<float, float>;
    // One pair per switch: off sets music and effects to 0, on sets both to 1.
    EXPECT_EQ(levels, (std::vector<L>{L(0, 0), L(1, 1)}));
    EXPECT_FALSE(Saved());
}

TEST_F(OptionsTest, ASwitchDeliveredTwiceEndsTheSameAsOnce) {
    // The payload is set once and the event sent twice. A handler that flipped the option instead
    // of reading the payload would record two different pairs here.
    EventBus::SetPayload(Events::UI_BUTTON_SWITCH_AUDIO, false);
    EventBus::Emit(Events::UI_BUTTON_SWITCH_AUDIO);
    EventBus::Emit(Events::UI_BUTTON_SWITCH_AUDIO);
    EXPECT_FALSE(player->enableSound);
    using L = std::pair<float, float>;
    EXPECT_EQ(levels, (std::vector<L>{L(0, 0), L(0, 0)}));
}

TEST_F(OptionsTest, SoundSwitchWithoutAnAudioManagerOnlyChangesTheOption) {
    // With no hook there is nobody to receive the levels; the handler must cope with that and
    // still change the option.
    GameOptions::SetSoundLevelsHook(nullptr);
    Switch(Events::UI_BUTTON_SWITCH_AUDIO, false);
    EXPECT_FALSE(player->enableSound);
}

TEST_F(OptionsTest, HapticSwitchGatesEveryPulse) {
    Switch(Events::UI_BUTTON_SWITCH_HAPTIC, false);
    EXPECT_FALSE(player->enableHaptic);
    HapticManager* haptics = HapticManager::Instance();
    ASSERT_NE(haptics, nullptr);
    EXPECT_FALSE(haptics->Enabled());
    // Sends the kinds numbered 0 to 9 while haptics are off, and none may reach the engine.
    for (int k = 0; k <= 9; ++k) haptics->Trigger(static_cast<Kind>(k));
    EXPECT_TRUE(engine::Haptics::Requests().empty());

    Switch(Events::UI_BUTTON_SWITCH_HAPTIC, true);
    EXPECT_TRUE(player->enableHaptic);
    EXPECT_TRUE(haptics->Enabled());
    haptics->Trigger(Kind::HeavyImpact);
    haptics->Trigger(Kind::Selection);
    // The exact list also shows that the pulses blocked earlier were dropped, not held back and
    // sent once haptics came on again.
    EXPECT_EQ(engine::Haptics::Requests(), (std::vector<Kind>{Kind::HeavyImpact, Kind::Selection}));
    EXPECT_FALSE(Saved());
}

TEST_F(OptionsTest, HapticManagerIsMadeOnceAndSurvivesSceneSwitches) {
    HapticManager* first = HapticManager::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(HapticManager::instance.Get(), first);
    // The manager lives in the survivor scene, which is why replacing the active scene does not
    // destroy it.
    EXPECT_EQ(first->Owner().GetScene(), &rt->SurvivorScene());
    first->SetEnabled(false);
    rt->ReplaceActiveScene("Map 2", "scenes/map_2");
    // One frame runs after the switch, so that work left to the frame's end is done before the
    // manager is checked.
    rt->Frame(1 / 60.f);
    EXPECT_EQ(HapticManager::Instance(), first);
    EXPECT_FALSE(first->Enabled());  // the option stays as set
}

TEST_F(OptionsTest, ChoosingUltraSetsEngineIndexThreeAndTheFourthProfile) {
    Select("Ultra");
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 3);
    // Stops the test if no profile was recorded, since the next line reads the first entry.
    ASSERT_EQ(profiles.size(), 1u);
    EXPECT_EQ(profiles[0], quality->qualityInfos[3].profile);
    EXPECT_EQ(quality->QualityLevel(), Quality::Ultra);
    EXPECT_EQ(player->qualityLevel, Quality::Ultra);
    EXPECT_FALSE(Saved());
}

TEST_F(OptionsTest, EveryLevelNameSelectsItsLevel) {
    const std::pair<const char*, int> cases[] = {{"Low", 0}, {"Medium", 1}, {"High", 2}, {"Ultra", 3}};
    for (auto [name, index] : cases) {
        // Cleared on each pass, so that the size check below means exactly one profile per
        // selection.
        profiles.clear();
        Select(name);
        EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), index) << name;
        EXPECT_EQ(static_cast<int>(player->qualityLevel), index) << name;
        ASSERT_EQ(profiles.size(), 1u);
        EXPECT_EQ(profiles[0], quality->qualityInfos[static_cast<size_t>(index)].profile);
    }
}

TEST_F(OptionsTest, ASelectorValueNamingNoLevelChangesNothing) {
    // Starts from High, index 2, so that a fall back to the first or last level would show. The
    // names below differ from a real one by case or a leading space, or are an index such as "3",
    // which must not be taken for Ultra.
    Select("High");
    profiles.clear();
    for (const char* bad : {"Extreme", "ultra", "ULTRA", " Low", "", "3"}) {
        Select(bad);
        EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 2) << bad;
        EXPECT_EQ(quality->QualityLevel(), Quality::High) << bad;
        EXPECT_EQ(player->qualityLevel, Quality::High) << bad;
    }
    EXPECT_TRUE(profiles.empty());
}

TEST_F(OptionsTest, SavedLevelStaysWhenTheAssetHasDrifted) {
    // The asset's level and the saved one differ (no scene applied the save yet).
    player->qualityLevel = Quality::Low;
    // A handler that copied the asset's level into the player data after a failed choice would
    // overwrite Low here.
    Select("nonsense");
    EXPECT_EQ(player->qualityLevel, Quality::Low);
}

TEST_F(OptionsTest, QualityWithoutAProfileEntryStillSetsTheEngineLevel) {
    // A local object with two entries, so the shared asset keeps its four. Ultra is index 3, past
    // the end of this list: the level is stored and passed to the engine, but there is no profile
    // to apply.
    QualityData sparse;
    sparse.qualityInfos.resize(2);
    sparse.qualityInfos[1].level = Quality::Medium;
    sparse.SetQualityLevel(Quality::Ultra);
    EXPECT_EQ(sparse.QualityLevel(), Quality::Ultra);
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 3);
    EXPECT_TRUE(profiles.empty());
    // Only levels that have an entry can be chosen by name.
    EXPECT_FALSE(sparse.SetQuality("High"));
    // Medium is found through the level set on the second entry, and brings the engine from 3 down
    // to 1.
    EXPECT_TRUE(sparse.SetQuality("Medium"));
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 1);
}

TEST_F(OptionsTest, LevelNamesAreTheMemberNames) {
    EXPECT_EQ(QualityData::LevelName(Quality::Low), "Low");
    EXPECT_EQ(QualityData::LevelName(Quality::Medium), "Medium");
    EXPECT_EQ(QualityData::LevelName(Quality::High), "High");
    EXPECT_EQ(QualityData::LevelName(Quality::Ultra), "Ultra");
    // A value outside the enum gives an empty name instead of reading past the known ones.
    EXPECT_EQ(QualityData::LevelName(static_cast<Quality>(7)), "");
}

TEST_F(OptionsTest, SceneStartAppliesTheSavedOptions) {
    // The fields are written directly, without events, so nothing reaches the engine or the hooks
    // until ApplySaved runs.
    player->enableSound = false;
    player->enableHaptic = false;
    player->qualityLevel = Quality::Low;
    GameOptions::ApplySaved();
    using L = std::pair<float, float>;
    EXPECT_EQ(levels, std::vector<L>{L(0, 0)});
    EXPECT_FALSE(HapticManager::Instance()->Enabled());
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 0);
    EXPECT_EQ(profiles, std::vector<engine::PostProcessProfile*>{quality->qualityInfos[0].profile});

    player->enableSound = true;
    player->enableHaptic = true;
    // Cleared so that the second call is judged alone; its single pair must be the one for sound
    // on.
    levels.clear();
    GameOptions::ApplySaved();
    EXPECT_EQ(levels, std::vector<L>{L(1, 1)});
    EXPECT_TRUE(HapticManager::Instance()->Enabled());
}

TEST_F(OptionsTest, SceneStartSkipsMediumOnlyWhenTheEngineRunsAtMedium) {
    player->qualityLevel = Quality::Medium;
    // Puts the engine at index 1, which is Medium, so the saved level already matches and
    // ApplySaved applies no profile.
    engine::QualitySettings::SetQualityLevel(1, false);
    GameOptions::ApplySaved();
    EXPECT_TRUE(profiles.empty());
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 1);

    // The engine's first level comes from the project (not Medium): the saved Medium is applied.
    engine::QualitySettings::SetQualityLevel(2, false);
    GameOptions::ApplySaved();
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 1);
    // Exactly one profile in the list shows that it came from the second call, as the first one
    // added none.
    EXPECT_EQ(profiles, std::vector<engine::PostProcessProfile*>{quality->qualityInfos[1].profile});
    EXPECT_EQ(quality->QualityLevel(), Quality::Medium);
}

// `--quality 3` holds for the run: the saved level does not replace it as a map starts, and the
// sound and haptics still follow the save.
TEST_F(OptionsTest, SceneStartKeepsALevelNamedOnTheCommandLine) {
    player->qualityLevel = Quality::Low;
    player->enableSound = false;
    // Without the pin, the saved Low would set the engine to index 0 and apply the first profile.
    engine::QualitySettings::PinQualityLevel(3);
    GameOptions::ApplySaved();
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 3);
    EXPECT_TRUE(profiles.empty());
    using L = std::pair<float, float>;
    EXPECT_EQ(levels, std::vector<L>{L(0, 0)});
}

}  // namespace
