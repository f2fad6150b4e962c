// The automatic player on the shipped screens: it drives into the base's zones, rests until
// their screens open and uses them by pointer taps on their widgets, as a player would: the
// upgrade screen (tabs included), the shop, the map screen, and the continue button once the
// area is cleared.

#include "engine/scene/SceneManager.h"
#include "game/core/AutoPlayer.h"
#include "game/core/Events.h"
#include "game/core/GameRun.h"
#include "game/core/RunStats.h"
#include "game/ui/UIUpgrade.h"
#include "tests/game/ui/ScreensFixture.h"

using game::AutoPlayer;
using game::Events;
using State = AutoPlayer::State;

namespace {

class AutoPlayerScreensTest : public ui_test::ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        game::RunStats::Reset();
    }
    // The level with its base, the machine at the origin and the building well north of it.
    void Level(int fragments = 100) {
        MakeBase();
        MakeLevel(MapOneNodes(), fragments);
        building->GetTransform().SetPosition(engine::Vec3(2, 0, 30));
    }
    AutoPlayer* Bot() {
        game::GameRun::Begin({/*autoplay=*/true, /*quiet=*/true});
        AutoPlayer* bot = AutoPlayer::instance.Get();
        EXPECT_NE(bot, nullptr);
        return bot;
    }
    // Runs until `done` or `seconds` have passed; true when it was done.
    template <class F>
    bool RunUntil(float seconds, F done) {
        for (int i = 0; i < static_cast<int>(seconds / ui_test::DT); ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    int Level(const std::string& upgrade) const {
        for (const auto& info : roller->upgrades)
            if (info.data->name == upgrade) return player->GetUpgradeLevel(roller, info.data);
        return -1;
    }
    void GoesToMapTwoThroughTheMapScreen() {
        Level();
        AutoPlayer* bot = Bot();
        Record({Events::UI_BUTTON_MAP_ITEM});
        Frame();
        EXPECT_EQ(bot->CurrentZone(), AutoPlayer::Zone::Map);
        ASSERT_TRUE(RunUntil(40, [&] { return engine::SceneManager::ActiveScenePath() == "scenes/map_2"; }));
        EXPECT_EQ(deliveries.size(), 1u) << "picked by a tap on its entry";
        EXPECT_EQ(player->levelName, "Map 2");
        EXPECT_EQ(bot->ScreenVisits(), 1);
    }
    // Every upgrade of the roller's vehicle tab at its top.
    void MaxVehicleTab() {
        for (const auto& info : roller->upgrades)
            if (info.data->category == game::UpgradeData::Category::Vehicle)
                player->SaveVehicleUpgrade(roller, info.data, static_cast<int>(info.prices.size()));
    }
};

TEST_F(AutoPlayerScreensTest, WithMoneyItBuysUpgradesOnTheUpgradeScreenByTaps) {
    player->money = 350;
    Level();
    AutoPlayer* bot = Bot();
    Record({Events::UI_UPGRADE_OPEN, Events::UI_BUTTON_UPGRADE_ITEM, Events::UI_UPGRADE_CLOSE});
    ASSERT_TRUE(RunUntil(2, [&] { return bot->CurrentState() == State::ToZone; }));
    EXPECT_EQ(bot->CurrentZone(), AutoPlayer::Zone::Upgrade);
    ASSERT_TRUE(RunUntil(30, [&] { return ui->pageUpgrade->State(); })) << "it rested in the zone";
    ASSERT_TRUE(RunUntil(20, [&] { return bot->CurrentState() == State::Crush; }));
    // The cheapest first, as long as the money lasted: speed and turning at 100, then the cart's
    // capacity at 120 (on its tab).
    EXPECT_EQ(Level("Speed"), 1);
    EXPECT_EQ(Level("Turning"), 1);
    EXPECT_EQ(Level("Cart Capacity"), 1);
    EXPECT_EQ(game->Money(), 30);
    EXPECT_EQ(game::RunStats::upgradesBought, 3);
    EXPECT_GE(bot->Taps(), 4) << "three entries, the cart tab and the close button";
    EXPECT_EQ(bot->ScreenVisits(), 1);
    ASSERT_FALSE(deliveries.empty());
    EXPECT_EQ(deliveries.front().name, Events::UI_UPGRADE_OPEN);
    EXPECT_EQ(deliveries.back().name, Events::UI_UPGRADE_CLOSE) << "closed by its button";
    Seconds(0.6f);
    EXPECT_FALSE(ui->pageUpgrade->Owner().ActiveSelf());
    EXPECT_TRUE(ui->pageGame->State());
    EXPECT_FALSE(game->Vehicle()->EnableForcePos()) << "the zone let go of the machine";
}

TEST_F(AutoPlayerScreensTest, AnUpgradeOnlyTheCartTabOffersIsReachedThroughTheTab) {
    MaxVehicleTab();
    player->money = 150;
    Level();
    AutoPlayer* bot = Bot();
    ASSERT_TRUE(RunUntil(30, [&] { return ui->pageUpgrade->State(); }));
    ASSERT_TRUE(RunUntil(20, [&] { return bot->CurrentState() == State::Crush; }));
    EXPECT_EQ(Level("Cart Capacity"), 1);
    EXPECT_EQ(game->Money(), 30);
    EXPECT_EQ(Get<game::UIUpgrade>("Upgrade")->CurTagInfo()->name, "Cart");
}

TEST_F(AutoPlayerScreensTest, AMachineItCanPayForIsBoughtAndEquippedInTheShop) {
    player->money = 5100;
    Level();
    AutoPlayer* bot = Bot();
    ASSERT_TRUE(RunUntil(40, [&] { return game->VehicleData() == excavator; }));
    EXPECT_TRUE(player->HasVehicle(excavator));
    EXPECT_EQ(game->Money(), 100);
    EXPECT_EQ(player->vehicles[static_cast<size_t>(player->vehicleIndex)].name, "Excavator");
    ASSERT_TRUE(RunUntil(10, [&] { return !ui->pageVehicle->State(); })) << "and the shop was closed";
    EXPECT_EQ(bot->ScreenVisits(), 1);
}

TEST_F(AutoPlayerScreensTest, TheClearedAreaIsLeftThroughTheContinueButton) {
    Level();
    AutoPlayer* bot = Bot();
    Frames(2);
    BreakFragments(40);
    ASSERT_TRUE(RunUntil(20, [&] { return game->AreaCleared(); }));
    ASSERT_TRUE(RunUntil(20, [&] { return bot->CurrentState() == State::Leave; }));
    ASSERT_TRUE(RunUntil(20, [&] { return engine::SceneManager::ActiveScenePath() == "scenes/map_2"; }));
    EXPECT_EQ(bot->Continues(), 1);
    EXPECT_EQ(player->levelName, "Map 2");
}

TEST_F(AutoPlayerScreensTest, AStartOnAnotherMapThanTheSavedOnePicksItOnTheMapScreen) {
    player->SaveMap(game::DataManager::MapCategory()->Item("Map 2"), 0.2f);
    player->levelName = "Map 2";
    GoesToMapTwoThroughTheMapScreen();
}

TEST_F(AutoPlayerScreensTest, AMapClearedBeforeIsLeftForTheNextOnTheMapScreen) {
    player->SaveMap(game::DataManager::MapCategory()->Item("Map 2"), 0);
    GoesToMapTwoThroughTheMapScreen();
}

}  // namespace
