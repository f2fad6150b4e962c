// The menu scene: services first, then the saved map loads in the background while the label
// counts up, rounding upwards.

#include "engine/core/Log.h"
#include "engine/render/QualitySettings.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Analytics.h"
#include "engine/services/SaveStore.h"
#include "engine/services/SocialService.h"
#include "game/core/DataManager.h"
#include "game/core/MenuManager.h"
#include "game/core/PlayerData.h"
#include "game/core/QualityData.h"
#include "game/ui/UIMenu.h"
#include "tests/game/ui/UiFixture.h"

using game::UIMenu;
using ui_test::DT;

namespace {

TEST(UIMenuLabel, RoundsUpwards) {
    EXPECT_EQ(UIMenu::PercentShown(0), 0);
    EXPECT_EQ(UIMenu::PercentShown(0.001f), 1);
    EXPECT_EQ(UIMenu::PercentShown(0.42f), 42);
    EXPECT_EQ(UIMenu::PercentShown(0.4201f), 43);
    EXPECT_EQ(UIMenu::PercentShown(0.995f), 100);
    EXPECT_EQ(UIMenu::PercentShown(1), 100);
    // Tenths and hundredths as a load computes them in floats stay what they are.
    for (int i = 0; i <= 100; ++i) EXPECT_EQ(UIMenu::PercentShown(static_cast<float>(i) / 100.0f), i) << i;
    for (int done = 0; done <= 10; ++done)
        EXPECT_EQ(UIMenu::PercentShown(static_cast<float>(done) / 10.0f), done * 10) << done;
}

// The menu fixture content: two small maps, "Alpha" and "Beta", and a save naming Beta.
class MenuTest : public ui_test::UiFixture {
protected:
    void SetUp() override {
        Start(ui_test::fs::path(RUBBLE_TEST_DIR) / "fixtures/menu");
        engine::SocialService::Reset();
        engine::Analytics::Reset();
        engine::SceneManager::SetAsyncBudget(60);  // a map of 200 blocks loads over several frames
    }
    void TearDown() override {
        engine::SceneManager::SetAsyncBudget(engine::SceneManager::DEFAULT_ASYNC_BUDGET);
        engine::SocialService::Reset();
        engine::Analytics::Reset();
        UiFixture::TearDown();
    }
    void Save(const std::string& levelName, int money = 0) {
        game::PlayerData* player = game::DataManager::PlayerData();
        ASSERT_NE(player, nullptr);
        const std::string was = player->levelName;
        player->levelName = levelName;
        player->money = money;
        player->Save();
        player->levelName = was;  // what the menu loads is what is stored
        player->money = 0;
    }
    void OpenMenu() { ASSERT_TRUE(engine::SceneManager::LoadNow("scenes/menu")); }
    // Runs frames until the active scene is `name`; the labels shown on the way.
    std::vector<std::string> LabelsUntil(const std::string& name, int maxFrames = 300) {
        std::vector<std::string> labels;
        for (int i = 0; i < maxFrames && engine::SceneManager::ActiveSceneName() != name; ++i) {
            Frame();
            if (UIMenu* menu = UIMenu::instance.Get())
                if (labels.empty() || labels.back() != menu->textLoading->GetText())
                    labels.push_back(menu->textLoading->GetText());
        }
        return labels;
    }
    static int Number(const std::string& label) {
        return std::stoi(label.substr(std::string("LOADING ").size()));
    }
};

TEST_F(MenuTest, LoadsTheSavedMapWithARisingPercentage) {
    Save("Beta");
    OpenMenu();
    const std::vector<std::string> labels = LabelsUntil("Beta");
    ASSERT_EQ(engine::SceneManager::ActiveSceneName(), "Beta");
    ASSERT_GE(labels.size(), 3u);
    EXPECT_EQ(labels.front(), "LOADING 0%");
    for (size_t i = 1; i < labels.size(); ++i) {
        EXPECT_GT(Number(labels[i]), Number(labels[i - 1])) << labels[i];
        EXPECT_LE(Number(labels[i]), 100);
    }
    EXPECT_EQ(engine::SceneManager::ActiveScenePath(), "scenes/beta");
}

TEST_F(MenuTest, WaitsHalfASecondBeforeLoading) {
    OpenMenu();
    game::MenuManager* menu = nullptr;
    for (engine::SceneObject* o : engine::SceneManager::ActiveScene().Roots())
        if (auto* m = o->GetComponent<game::MenuManager>()) menu = m;
    ASSERT_NE(menu, nullptr);
    Seconds(0.45f);
    EXPECT_EQ(menu->Loading(), nullptr);
    Seconds(0.1f);
    ASSERT_NE(menu->Loading(), nullptr);
    EXPECT_EQ(menu->Loading()->Path(), "scenes/beta");
}

TEST_F(MenuTest, ASaveNamingNoMapLoadsTheFirstAndSavesItsNameFirst) {
    Save("Gamma");  // no such map
    OpenMenu();
    Seconds(0.55f);
    // The load has begun, and the save already names the first map.
    const std::optional<nlohmann::json> stored = engine::SaveStore::Load(game::PlayerData::SAVE_KEY);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->value("levelName", ""), "Alpha");
    EXPECT_EQ(game::DataManager::PlayerData()->levelName, "Alpha");
    LabelsUntil("Alpha");
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Alpha");
}

TEST_F(MenuTest, AFirstStartLoadsTheFirstMap) {
    game::DataManager::PlayerData()->levelName.clear();  // as delivered to a new player
    OpenMenu();
    LabelsUntil("Alpha");
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Alpha");
    EXPECT_EQ(game::DataManager::PlayerData()->levelName, "Alpha");
}

// A new player starts at the level the game runs at (the renderer's first level or the command
// line's); a player with a save keeps the saved level.
TEST_F(MenuTest, ANewPlayerStartsAtTheRunningQualityLevel) {
    using Quality = game::QualityData::QualityLevelType;
    engine::QualitySettings::UseRendererDefault(false);  // a GPU: the project's default, High
    ASSERT_EQ(engine::QualitySettings::GetQualityLevel(), 2);
    OpenMenu();
    Frame();
    EXPECT_EQ(game::DataManager::PlayerData()->qualityLevel, Quality::High);
    // The next save keeps it.
    game::DataManager::PlayerData()->Save();
    const std::optional<nlohmann::json> stored = engine::SaveStore::Load(game::PlayerData::SAVE_KEY);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->value("qualityLevel", ""), "High");
}

TEST_F(MenuTest, BeforeARendererIsKnownANewPlayerKeepsTheDefaultLevel) {
    using Quality = game::QualityData::QualityLevelType;
    engine::QualitySettings::SetQualityLevel(3, false);  // not the renderer's, not the command line's
    OpenMenu();
    Frame();
    EXPECT_EQ(game::DataManager::PlayerData()->qualityLevel, Quality::Medium);
}

TEST_F(MenuTest, APlayerWithASaveKeepsTheSavedQualityLevel) {
    using Quality = game::QualityData::QualityLevelType;
    Save("Beta");  // stores the default, Medium
    engine::QualitySettings::PinQualityLevel(3);
    OpenMenu();
    Frame();
    EXPECT_EQ(game::DataManager::PlayerData()->qualityLevel, Quality::Medium);
}

TEST_F(MenuTest, ServicesStartAndTheSaveIsReadBeforeTheFirstFrame) {
    Save("Beta", 1234);
    OpenMenu();
    EXPECT_EQ(engine::SocialService::Calls(), (std::vector<std::string>{"Init", "ActivateApp"}));
    EXPECT_FALSE(engine::Analytics::IsInitialized());
    Frame();
    EXPECT_TRUE(engine::Analytics::IsInitialized());
    EXPECT_EQ(game::DataManager::PlayerData()->money, 1234);
}

TEST_F(MenuTest, AFailedSocialStartIsLoggedAndTheLoadGoesOn) {
    engine::SocialService::SetFailInit(true);
    engine::LogCapture capture;
    OpenMenu();
    EXPECT_TRUE(capture.Contains("social", engine::Log::Level::Warning));
    EXPECT_EQ(engine::SocialService::ActivateCount(), 0);
    LabelsUntil("Beta");
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Beta");
}

TEST_F(MenuTest, AnInitialisedPlatformIsOnlyActivated) {
    engine::SocialService::Init([] {}, [](bool) {});
    OpenMenu();
    EXPECT_EQ(engine::SocialService::Calls(), (std::vector<std::string>{"Init", "ActivateApp"}));
    EXPECT_EQ(engine::SocialService::ActivateCount(), 1);
}

TEST_F(MenuTest, TimeStandsStillWhileThePlatformCoversTheGame) {
    OpenMenu();
    engine::SocialService::SimulateHide(false);
    EXPECT_EQ(engine::Time::TimeScale(), 0);
    Seconds(2);  // covered: the half-second wait does not pass
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Menu");
    engine::SocialService::SimulateHide(true);
    EXPECT_EQ(engine::Time::TimeScale(), 1);
    LabelsUntil("Beta");
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Beta");
}

TEST_F(MenuTest, SettingTheShareShowsTheLabel) {
    OpenMenu();
    UIMenu* menu = UIMenu::instance.Get();
    ASSERT_NE(menu, nullptr);
    menu->SetLoadingPercent(0.4201f);
    EXPECT_EQ(menu->textLoading->GetText(), "LOADING 43%");
    EXPECT_FLOAT_EQ(menu->LoadingPercent(), 0.4201f);
    menu->SetLoadingPercent(0);
    EXPECT_EQ(menu->textLoading->GetText(), "LOADING 0%");
    menu->SetLoadingPercent(0.001f);
    EXPECT_EQ(menu->textLoading->GetText(), "LOADING 1%");
}

}  // namespace
