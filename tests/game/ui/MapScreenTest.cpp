// The map screen as the maps ship it, opened as the map zone opens it: locks, progress and the
// current mark of every map, a tap on a reached map taking the game there, and the continue
// button that unlocks once the area is cleared in this visit. The entries' texts are checked
// on an entry built in code.

#include "engine/scene/SceneManager.h"
#include "game/core/Events.h"
#include "game/tween/TweenPosition.h"
#include "game/ui/UIButton.h"
#include "game/ui/UIFormat.h"
#include "game/ui/UIMap.h"
#include "game/ui/UIMapItem.h"
#include "tests/game/ui/ScreensFixture.h"

using game::Events;

namespace {

// Ends in a slash, so the name of a child is appended directly.
constexpr const char* SHEET = "Map/Sheet/";

class MapScreenTest : public ui_test::ScreensFixture {
protected:
    // Levels count from 1, as the entries are named: level 2 is found at
    // "Map/Sheet/List/Content/Item 2".
    game::UIMapItem* Item(int level) const {
        return Get<game::UIMapItem>(std::string(SHEET) + "List/Content/Item " + std::to_string(level));
    }
    std::string ItemText(int level, const std::string& path) const {
        return TextOf(std::string(SHEET) + "List/Content/Item " + std::to_string(level) + "/" + path);
    }
    game::MapData* MapTwo() const { return game::DataManager::MapCategory()->Item("Map 2"); }
};

TEST_F(MapScreenTest, OnlyTheFirstMapIsReachedOnANewSave) {
    // The level is made before the page opens, because the entries take the map being played and
    // its progress from it.
    MakeLevel();
    Open(Events::UI_MAP_OPEN);
    EXPECT_TRUE(ui->pageMap->State());
    game::UIMapItem* one = Item(1);
    game::UIMapItem* two = Item(2);
    EXPECT_EQ(one->MapData()->name, "Map 1");
    EXPECT_EQ(ItemText(1, "Map/Name"), "MAP 1");
    EXPECT_EQ(ItemText(1, "Map/Level"), "LEVEL 1");
    EXPECT_EQ(one->icon->sprite, one->MapData()->icon);
    // An entry is in one of three states: current (marked, no go button), locked (lock area in
    // place of the map area) or reached (go button shown). A new save gives the first two; the
    // third appears once map 2 is unlocked.
    EXPECT_FALSE(one->Locked());
    EXPECT_TRUE(one->IsCurrent());
    EXPECT_TRUE(one->fillCurrent->Owner().ActiveSelf()) << "the current mark";
    EXPECT_FALSE(one->buttonGo->ActiveSelf()) << "no way to the map being played";
    EXPECT_TRUE(two->Locked());
    EXPECT_FALSE(two->areaMap->ActiveSelf());
    EXPECT_TRUE(two->areaLock->ActiveSelf());
    EXPECT_EQ(ItemText(2, "Lock/Hint"), "COMPLETE LEVEL 1 TO UNLOCK");
    EXPECT_FALSE(two->IsCurrent());
    // The way forward is locked, and says what it takes.
    EXPECT_TRUE(Shown(std::string(SHEET) + "Continue Locked"));
    EXPECT_FALSE(Shown(std::string(SHEET) + "Continue"));
    EXPECT_EQ(TextOf(std::string(SHEET) + "Target"),
              "REACH <color=#FFB400>35%</color> COMPLETION TO CONTINUE");
    EXPECT_EQ(TextOf(std::string(SHEET) + "Current"), "CURRENT COMPLETION: 0%");
    // Taps on the current or a locked map do nothing.
    Record({Events::UI_BUTTON_MAP_ITEM});
    Tap(CentreOf(one->Owner()));
    Tap(CentreOf(two->Owner()));
    // Calling the handler directly passes by the hit test, so the locked entry itself has to
    // refuse the click, even if something else would have caught the tap.
    two->OnClick();
    EXPECT_TRUE(deliveries.empty());
}

TEST_F(MapScreenTest, TheCurrentMapShowsTheBetterOfItsSavedAndItsLiveProgress) {
    // Saved before the level is made. Live progress is still 0 then, so the saved 0.1 is the
    // better of the two and is what the entry shows.
    player->SaveMap(game::DataManager::MapCategory()->Item("Map 1"), 0.1f);
    MakeLevel();
    Open(Events::UI_MAP_OPEN);
    EXPECT_FLOAT_EQ(Item(1)->Progress(), 0.1f);
    EXPECT_EQ(ItemText(1, "Map/Percent"), "10%");
    // The lead bar runs one hundredth ahead of the progress: 0.1 + 0.01 = 0.11.
    EXPECT_FLOAT_EQ(SliderOf(std::string(SHEET) + "List/Content/Item 1/Map/Progress/Lead"), 0.11f);
    BreakFragments(30);
    Seconds(3);
    const float live = game->Progress();
    // Read after three seconds of falling and settling. The guard makes sure the live value has
    // clearly passed the saved 0.1, or the checks below would prove nothing.
    ASSERT_GT(live, 0.2f);
    EXPECT_FLOAT_EQ(Item(1)->Progress(), 0.1f) << "refreshed when the page comes in, not every frame";
    // Unlike the entry, the completion line follows the live value while the page stays open.
    EXPECT_EQ(TextOf(std::string(SHEET) + "Current"),
              "CURRENT COMPLETION: " + std::to_string(game::UIFormat::Percent(live)) + "%");
    TapOn(std::string(SHEET) + "Close");
    // Gives the page time to leave, since only coming in again refreshes the entry.
    Seconds(0.8f);
    EXPECT_FALSE(Shown("Map"));
    Open(Events::UI_MAP_OPEN);
    // Not an exact match, as progress may still have grown while the page was closing.
    EXPECT_GE(Item(1)->Progress(), live);
}

TEST_F(MapScreenTest, ClearingTheAreaUnlocksTheNextMapAndTheContinueButton) {
    MakeLevel();
    Open(Events::UI_MAP_OPEN);
    ASSERT_TRUE(Item(2)->Locked());
    BreakFragments(36);  // past the clear node at 35 %
    Seconds(0.5f);
    ASSERT_TRUE(game->AreaCleared());
    // The controller unlocked map 2 first; the screen shows it at once.
    EXPECT_TRUE(player->HasMap(MapTwo()));
    // The page was not reopened: an unlock reaches the entry by itself, whereas progress waits for
    // the next opening.
    EXPECT_FALSE(Item(2)->Locked());
    EXPECT_TRUE(Item(2)->buttonGo->ActiveSelf());
    EXPECT_EQ(ItemText(2, "Map/Percent"), "0%");
    EXPECT_TRUE(Shown(std::string(SHEET) + "Continue"));
    EXPECT_FALSE(Shown(std::string(SHEET) + "Continue Locked"));
    // The HUD's continue button slid in as well.
    Seconds(1);
    EXPECT_TRUE(ui->buttonContinue->State());

    TapOn(std::string(SHEET) + "Continue");
    EXPECT_EQ(engine::SceneManager::ActiveScenePath(), "scenes/map_2");
    EXPECT_EQ(player->levelName, "Map 2");
    // Leaving through the button also stores what was reached on map 1. The save started without
    // progress for it, so a value above 0.2 can only come from this visit.
    EXPECT_GT(player->GetMapProgress(game::DataManager::MapCategory()->Item("Map 1")), 0.2f);
}

TEST_F(MapScreenTest, TheContinueButtonStaysLockedOnAMapClearedInAnEarlierVisit) {
    // Having any saved progress counts map 2 as reached, so its entry opens unlocked. The continue
    // button looks at whether the area was cleared in this visit, which has not happened, and
    // stays locked.
    player->SaveMap(MapTwo(), 0.4f);
    MakeLevel();
    Open(Events::UI_MAP_OPEN);
    EXPECT_FALSE(Item(2)->Locked());
    EXPECT_EQ(ItemText(2, "Map/Percent"), "40%");
    EXPECT_TRUE(Shown(std::string(SHEET) + "Continue Locked"));
    // A reached map other than the current one is a tap away.
    Record({Events::UI_BUTTON_MAP_ITEM});
    TapOn(std::string(SHEET) + "List/Content/Item 2/Map/Go");
    ASSERT_EQ(deliveries.size(), 1u);
    // The payload can still be read after the tap has changed the scene, and it is the very same
    // map asset, not a copy.
    EXPECT_EQ(game::EventBus::GetPayloadAsset<game::MapData>(Events::UI_BUTTON_MAP_ITEM), MapTwo());
    EXPECT_EQ(engine::SceneManager::ActiveScenePath(), "scenes/map_2");
    EXPECT_EQ(player->levelName, "Map 2");
}

// --- An entry on its own --------------------------------------------------------------------

class MapItemTest : public ui_test::UiFixture {
protected:
    // The base fixture goes first, as the entry is built on what it sets up. Only the labels and
    // sliders that SetProgress and SetLevel write to are wired; the icon, areas and buttons are
    // left unset, so tests here must keep to those two calls.
    void SetUp() override {
        UiFixture::SetUp();
        engine::RectTransform* r = Target("Entry", {900, 200});
        item = r->Owner().AddComponent<game::UIMapItem>();
        item->textProgress = Label("Percent", &r->GetTransform());
        item->textLevel = Label("Level", &r->GetTransform());
        item->textLock = Label("Hint", &r->GetTransform());
        // Loops over the addresses of the two fields, so that assigning through the pointer fills
        // in the item's own sliders.
        for (auto* slider : {&item->sliderProgressMain, &item->sliderProgressInc})
            *slider =
                Widget("Bar", {300, 30}, {0, 0}, &r->GetTransform())->Owner().AddComponent<engine::Slider>();
    }
    game::UIMapItem* item = nullptr;
};

TEST_F(MapItemTest, ProgressIsShownInWholePercentsHalvesToEven) {
    // 0.625 and 0.125 are exact in binary, so 62.5 and 12.5 are true ties and go to the even 62
    // and 12. The lead adds 0.01 and stops at 1, but stays at 0 for progress up to 0.01, so a
    // barely started map shows no lead. The main bar takes the unrounded value.
    const struct {
        float progress;
        const char* text;
        float lead;
    } cases[] = {
        {0.005f, "0%", 0},       {0.01f, "1%", 0},     {0.5f, "50%", 0.51f}, {0.625f, "62%", 0.635f},
        {0.125f, "12%", 0.135f}, {1.0f, "100%", 1.0f}, {0.0f, "0%", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.progress);
        item->SetProgress(c.progress);
        EXPECT_EQ(item->textProgress->GetText(), c.text);
        EXPECT_FLOAT_EQ(item->sliderProgressMain->Value(), c.progress);
        EXPECT_FLOAT_EQ(item->sliderProgressInc->Value(), c.lead) << "the lead is clamped to the bar";
    }
}

TEST_F(MapItemTest, TheLevelNamesTheMapBeforeAsItsKey) {
    for (int level : {1, 2, 3}) {
        item->SetLevel(level);
        EXPECT_EQ(item->textLevel->GetText(), "LEVEL " + std::to_string(level));
        // The hint is plainly the level minus one: level 3 asks for level 2.
        EXPECT_EQ(item->textLock->GetText(), "COMPLETE LEVEL " + std::to_string(level - 1) + " TO UNLOCK");
    }
}

TEST_F(MapItemTest, ClearTargetsRoundHalvesToEven) {
    EXPECT_EQ(game::UIFormat::Percent(0.625f), 62);
    EXPECT_EQ(game::UIFormat::Percent(0.35f), 35);
    EXPECT_EQ(game::UIFormat::Percent(0.125f), 12);
    // 37.5 goes up to 38 while 62.5 above goes down to 62. Both are needed to tell halves to even
    // from always rounding down or always up.
    EXPECT_EQ(game::UIFormat::Percent(0.375f), 38);
}

}  // namespace
