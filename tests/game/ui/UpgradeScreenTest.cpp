// The upgrade screen as the maps ship it, opened as the upgrade zone opens it and tapped like
// a player taps it: affordable entries buy their next level, unaffordable and maxed ones only
// give their feedback, the tabs switch, and the screen follows money and equips. The entries'
// own rules (pips, the maximum, the price) are checked on an entry built in code.

#include "engine/input/Input.h"
#include "game/core/Events.h"
#include "game/tween/TweenAlpha.h"
#include "game/ui/UIFormat.h"
#include "game/ui/UIUpgrade.h"
#include "game/ui/UIUpgradeItem.h"
#include "tests/game/ui/ScreensFixture.h"

using game::Events;

namespace {

// Checks the upgrade screen in two ways: on the full game canvas, with taps that spend the
// controller's money, and on a single entry built by hand. The screen tests prepare the player
// first, since MakeLevel saves that state before it spawns the canvas and the controller. They
// then open the screen, find entries by upgrade name and compare the widgets with the player's
// stored levels. The entry tests run on the plain canvas without a game controller and set levels
// and prices directly on the entry.
constexpr const char* VEHICLE_LIST = "Upgrade/Sheet/Vehicle Page/List/Content/";
constexpr const char* CART_LIST = "Upgrade/Sheet/Cart Page/List/Content/";

class UpgradeScreenTest : public ui_test::ScreensFixture {
protected:
    // Fetched by path under the spawned canvas, so MakeLevel has to come first.
    game::UIUpgrade* Screen() const { return Get<game::UIUpgrade>("Upgrade"); }
    // The entry showing the upgrade of that name.
    game::UIUpgradeItem* Entry(const std::string& name) const {
        // Searches the vehicle list, then the cart list, and the first match wins. An entry must
        // be active itself, which leaves out slots the machine does not use, but its tab may be
        // hidden. Cart entries can therefore be read while the vehicle tab is showing.
        for (const auto* list : {&Screen()->itemsVehicle, &Screen()->itemsCart})
            for (const auto& ref : *list)
                if (game::UIUpgradeItem* item = ref.Get(); item && item->Owner().ActiveSelf() &&
                                                           item->UpgradeData() &&
                                                           item->UpgradeData()->name == name)
                    return item;
        ADD_FAILURE() << "no entry shows " << name;
        return nullptr;
    }
    // The pointer lands on the entry's screen position, so the tab that holds the entry has to be
    // the visible one. The tap is two frames long and nothing is waited for afterwards.
    void TapEntry(const std::string& name) { Tap(CentreOf(Entry(name)->Owner())); }
    static int LitPips(const game::UIUpgradeItem* item) {
        int lit = 0;
        // A hidden pip is left out even if its tint is on.
        for (const auto& pip : item->progressItems)
            if (pip->Owner().ActiveSelf() && pip->State()) ++lit;
        return lit;
    }
    // On the shipped entries this equals the number of levels the upgrade has, as they stay within
    // the number of pips.
    static int ShownPips(const game::UIUpgradeItem* item) {
        int shown = 0;
        for (const auto& pip : item->progressItems)
            if (pip->Owner().ActiveSelf()) ++shown;
        return shown;
    }
    // The amount and the coin are tinted separately; both must be on.
    static bool PriceAffordable(const game::UIUpgradeItem* item) {
        return item->textMoney->GetComponent<game::TweenColor>()->State() &&
               item->iconMoney->GetComponent<game::TweenColor>()->State();
    }
    // Reads the player's data instead of the entry, so it tells whether a purchase was really
    // stored. It always asks about the roller, and a name the roller lacks gives -1, which no
    // expected level matches.
    int Level(const std::string& upgrade) const {
        for (const auto& info : roller->upgrades)
            if (info.data->name == upgrade) return player->GetUpgradeLevel(roller, info.data);
        return -1;
    }
};

TEST_F(UpgradeScreenTest, TheZoneOpensTheScreenOverTheHudWithTheRollersUpgrades) {
    MakeLevel();
    EXPECT_FALSE(Shown("Upgrade"));
    Open(Events::UI_UPGRADE_OPEN);
    EXPECT_TRUE(ui->pageUpgrade->State());
    EXPECT_FALSE(ui->pageGame->State());
    // Together with the 0.6 seconds in Open this makes 1.1 seconds, time for the HUD to finish
    // going out after its state has already turned off.
    Seconds(0.5f);
    EXPECT_FALSE(Shown("Game")) << "the HUD and its joystick are away";
    // One entry per upgrade of the catalogue's roller, on the tab of its kind, in its order.
    const struct {
        const char* list;
        int slot;
        const char* name;
        int levels;
        int price;
    } expected[] = {
        {VEHICLE_LIST, 1, "Speed", 5, 100},  {VEHICLE_LIST, 2, "Turning", 4, 100},
        {VEHICLE_LIST, 3, "Damage", 5, 150}, {VEHICLE_LIST, 4, "Roller Drum", 2, 500},
        {VEHICLE_LIST, 5, "Magnet", 3, 200}, {CART_LIST, 1, "Cart Capacity", 4, 120},
        {CART_LIST, 2, "Cart Size", 2, 400},
    };
    // Slots count from 1, as in the object names: the first row is "Item 1" of the vehicle list.
    // The levels are compared with the visible pips, and the price is that of the first level
    // because nothing has been bought.
    for (const auto& e : expected) {
        SCOPED_TRACE(e.name);
        auto* item = Get<game::UIUpgradeItem>(std::string(e.list) + "Item " + std::to_string(e.slot));
        // Ends the test before the item or its data is dereferenced.
        ASSERT_TRUE(item && item->UpgradeData());
        EXPECT_EQ(item->UpgradeData()->name, e.name);
        EXPECT_EQ(item->textName->GetText(), game::UIFormat::Upper(e.name));
        EXPECT_EQ(item->icon->sprite, item->UpgradeData()->icon);
        EXPECT_EQ(ShownPips(item), e.levels);
        EXPECT_EQ(LitPips(item), 0);
        EXPECT_EQ(item->Price(), e.price);
        EXPECT_EQ(item->textMoney->GetText(), std::to_string(e.price));
        EXPECT_FALSE(item->IsSufficient()) << "no money yet";
        EXPECT_FALSE(PriceAffordable(item));
        EXPECT_FALSE(item->IsMax());
    }
    EXPECT_FALSE(Shown(std::string(VEHICLE_LIST) + "Item 6")) << "a slot the roller does not use";
    EXPECT_FALSE(Shown(std::string(CART_LIST) + "Item 3"));
    EXPECT_FALSE(Screen()->ShowNewLabel());
}

TEST_F(UpgradeScreenTest, ATapOnAnAffordableEntryBuysItsNextLevel) {
    // Enough for Speed at 100 or Magnet at 200, but not for Roller Drum at 500, so the screen
    // starts with entries of both kinds.
    player->money = 300;
    MakeLevel();
    Open(Events::UI_UPGRADE_OPEN);
    game::UIUpgradeItem* speed = Entry("Speed");
    EXPECT_TRUE(speed->IsSufficient());
    EXPECT_TRUE(PriceAffordable(speed));
    EXPECT_TRUE(Entry("Magnet")->IsSufficient()) << "200 of 300";
    EXPECT_FALSE(Entry("Roller Drum")->IsSufficient());
    EXPECT_TRUE(Screen()->ShowNewLabel());
    Record({Events::UI_BUTTON_UPGRADE_ITEM, Events::VEHICLE_UPGRADED});

    TapEntry("Speed");
    // 300 minus 100 for the first level of Speed.
    EXPECT_EQ(game->Money(), 200);
    EXPECT_EQ(Level("Speed"), 1);
    EXPECT_EQ(deliveries.size(), 2u) << "the request, then the controller's answer";
    // The top bar has to follow the purchase as well, not just the screen that made it.
    EXPECT_EQ(TextOf("Top Bar/Money/Value"), "200");
    EXPECT_EQ(LitPips(speed), 1);
    EXPECT_EQ(speed->Level(), 1);
    EXPECT_EQ(speed->Price(), 250) << "the next level's price";
    EXPECT_EQ(speed->textMoney->GetText(), "250");
    EXPECT_FALSE(speed->IsSufficient()) << "200 does not cover 250";
    EXPECT_FALSE(PriceAffordable(speed));
    // The tapped entry is not the only one refreshed: Magnet costs 200 and exactly 200 is left,
    // which still counts as enough.
    EXPECT_TRUE(Entry("Magnet")->IsSufficient()) << "exactly its price";
    // An entry on the hidden cart tab, which costs 400.
    EXPECT_FALSE(Entry("Cart Size")->IsSufficient());

    // Money exactly equal to the price buys and leaves nothing.
    TapEntry("Magnet");
    EXPECT_EQ(game->Money(), 0);
    EXPECT_EQ(Level("Magnet"), 1);
    EXPECT_EQ(Entry("Magnet")->Price(), 400);
    EXPECT_FALSE(Screen()->ShowNewLabel());
    // What was bought is in the save at once.
    game::PlayerData stored;
    // A second player object reads the store, and the test itself saves nothing after the taps.
    // The level found here must have been written by the purchase.
    stored.Load();
    EXPECT_EQ(stored.GetUpgradeLevel(roller, Entry("Speed")->UpgradeData()), 1);
}

TEST_F(UpgradeScreenTest, UnaffordableAndMaxedEntriesGiveTheirFeedbackAndBuyNothing) {
    player->money = 450;
    // Index 3 is the fourth upgrade, the drum, which has two levels. It is raised before the level
    // is made, so the screen opens with the entry already at its maximum.
    player->SaveVehicleUpgrade(roller, catalogue->Item("Roller")->upgrades[3].data,
                               2);  // the drum, at its top
    MakeLevel();
    Open(Events::UI_UPGRADE_OPEN);
    game::UIUpgradeItem* drum = Entry("Roller Drum");
    game::UIUpgradeItem* damage = Entry("Damage");
    game::AudioData* negative = Sound("negative");
    game::AudioData* upgrade = Sound("upgrade");
    // Both entries share the two sounds, so the counts below cover them together. That is why the
    // maxed drum is tapped first, while both counts are still zero.
    for (game::UIUpgradeItem* item : {drum, damage}) {
        item->audioNegactive = negative;
        item->audioUpgrade = upgrade;
    }
    // The drum at its maximum: every pip lit, the maximum marker instead of a price.
    EXPECT_TRUE(drum->IsMax());
    // Two levels, two pips, both lit.
    EXPECT_EQ(LitPips(drum), 2);
    EXPECT_FALSE(drum->areaPrice->ActiveSelf());
    EXPECT_TRUE(drum->textMax->Owner().ActiveSelf());
    EXPECT_TRUE(drum->fillMax->State());
    Record({Events::UI_BUTTON_UPGRADE_ITEM});
    TapEntry("Roller Drum");
    EXPECT_TRUE(deliveries.empty());
    EXPECT_EQ(Plays(negative) + Plays(upgrade), 0) << "a maxed entry does nothing, not even a sound";
    EXPECT_EQ(game->Money(), 450);

    // Damage costs 150: affordable; its tap plays the upgrade sound. Then the next level
    // (300) is not: the negative sound, no request.
    TapEntry("Damage");
    // The three taps run 450 - 150 = 300, then 300 - 300 = 0, and the third meets a price of 600
    // with nothing left. The first two buy; only the third is refused.
    EXPECT_EQ(Plays(upgrade), 1);
    EXPECT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(game->Money(), 300);
    TapEntry("Damage");
    EXPECT_EQ(game->Money(), 0);
    EXPECT_EQ(damage->Price(), 600);
    TapEntry("Damage");
    EXPECT_EQ(Plays(negative), 1);
    // Only requests are recorded here, so the two deliveries are those of the two successful taps.
    EXPECT_EQ(deliveries.size(), 2u) << "an unaffordable tap emits nothing";
    EXPECT_EQ(Level("Damage"), 2);
}

TEST_F(UpgradeScreenTest, TheTabsSwitchBetweenTheVehicleAndTheCart) {
    // Covers one level of Cart Capacity at 120 and leaves the 30 checked below.
    player->money = 150;
    MakeLevel();
    Open(Events::UI_UPGRADE_OPEN);
    game::UIUpgrade* screen = Screen();
    // Guards the dereference that follows.
    ASSERT_NE(screen->CurTagInfo(), nullptr);
    EXPECT_EQ(screen->CurTagInfo()->name, "Vehicle");
    EXPECT_TRUE(Shown("Upgrade/Sheet/Vehicle Page"));
    EXPECT_FALSE(Shown("Upgrade/Sheet/Cart Page"));
    EXPECT_TRUE(TintIn("Upgrade/Sheet/Vehicle Tab")) << "the selected look";
    EXPECT_FALSE(TintIn("Upgrade/Sheet/Cart Tab"));

    TapOn("Upgrade/Sheet/Cart Tab");
    // 18 frames for the pages to change over before their visibility is read.
    Seconds(0.3f);
    EXPECT_EQ(screen->CurTagInfo()->name, "Cart");
    EXPECT_FALSE(Shown("Upgrade/Sheet/Vehicle Page"));
    EXPECT_TRUE(Shown("Upgrade/Sheet/Cart Page"));
    EXPECT_TRUE(TintIn("Upgrade/Sheet/Cart Tab"));
    EXPECT_FALSE(TintIn("Upgrade/Sheet/Vehicle Tab"));
    // The cart's entries take taps now.
    TapEntry("Cart Capacity");
    EXPECT_EQ(Level("Cart Capacity"), 1);
    // 150 - 120. The tap reached the entry, which it could do only with the cart page on top.
    EXPECT_EQ(game->Money(), 30);

    // Tapping the current tab again keeps it; a name no tab has changes nothing.
    TapOn("Upgrade/Sheet/Cart Tab");
    Seconds(0.3f);
    EXPECT_TRUE(Shown("Upgrade/Sheet/Cart Page"));
    EXPECT_TRUE(TintIn("Upgrade/Sheet/Cart Tab"));
    // Called directly, since there is no widget to tap for an unknown name.
    screen->SetTag("Wheels");
    EXPECT_EQ(screen->CurTagInfo()->name, "Cart");
    // The tab stays chosen through a reload.
    game::EventBus::Emit(Events::VEHICLE_UPGRADED);
    EXPECT_EQ(screen->CurTagInfo()->name, "Cart");
    // Switching back shows that neither the unknown name nor the reload has left the tabs stuck.
    TapOn("Upgrade/Sheet/Vehicle Tab");
    Seconds(0.3f);
    EXPECT_TRUE(Shown("Upgrade/Sheet/Vehicle Page"));
    EXPECT_FALSE(Shown("Upgrade/Sheet/Cart Page"));
}

TEST_F(UpgradeScreenTest, TheCloseButtonAndEscapeCloseTheScreen) {
    MakeLevel();
    // Both ways run on one level, so the second round also proves that the screen opens again
    // after being closed.
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "escape" : "close button");
        Open(Events::UI_UPGRADE_OPEN);
        ASSERT_TRUE(ui->pageUpgrade->State());
        if (escape) {
            // The key is held for exactly one frame and then let go. Left down, it would still be
            // pressed in whatever frames follow.
            engine::Input::SetKey(engine::Input::Key::Escape, true);
            Frame();
            engine::Input::SetKey(engine::Input::Key::Escape, false);
        } else {
            TapOn("Upgrade/Sheet/Close");
        }
        // The page needs these 48 frames to go out before it counts as hidden and the HUD is back.
        Seconds(0.8f);
        EXPECT_FALSE(Shown("Upgrade"));
        EXPECT_TRUE(ui->pageGame->State());
        EXPECT_TRUE(Shown("Game/Joystick"));
    }
}

TEST_F(UpgradeScreenTest, EquippingAnotherMachineReloadsTheScreenForIt) {
    // Gives the player the excavator before MakeLevel saves, while the roller stays the equipped
    // machine, as the first check below confirms.
    player->SaveVehicle(excavator);
    MakeLevel();
    Open(Events::UI_UPGRADE_OPEN);
    EXPECT_EQ(Screen()->VehicleData(), roller);
    // Emit takes only the event's name, so the machine has to be in the payload slot beforehand
    // for listeners to find it.
    game::EventBus::SetPayload(Events::UI_VEHICLE_EQUIP, excavator);
    game::EventBus::Emit(Events::UI_VEHICLE_EQUIP);
    // No frame has run since the emit, so the screen must have reloaded within it.
    EXPECT_EQ(Screen()->VehicleData(), excavator);
    EXPECT_EQ(Entry("Excavator Bucket")->Price(), 1500);
    // Speed exists on both machines under one name: 100 and five levels on the roller, 200 and
    // four on the excavator. Leftover roller data would show up here.
    EXPECT_EQ(Entry("Speed")->Price(), 200) << "the excavator's own prices";
    EXPECT_EQ(ShownPips(Entry("Speed")), 4);
    EXPECT_FALSE(Shown(std::string(VEHICLE_LIST) + "Item 6"));
}

// --- An entry on its own --------------------------------------------------------------------

class UpgradeItemTest : public ui_test::UiFixture {
protected:
    // Wires up by hand the references that the entry uses in these tests. There is no level and no
    // controller, so nothing but the calls in a test changes the entry.
    void SetUp() override {
        UiFixture::SetUp();
        engine::RectTransform* r = Target("Entry", {900, 150});
        item = r->Owner().AddComponent<game::UIUpgradeItem>();
        item->fillMax = Widget("Max Fill", {900, 150}, {0, 0}, &r->GetTransform())
                            ->Owner()
                            .AddComponent<game::TweenAlpha>();
        item->areaPrice = &Widget("Price", {200, 80}, {300, 0}, &r->GetTransform())->Owner();
        // The label sits under the price area and so disappears with it when the maximum is
        // reached.
        item->textMoney = Label("Value", &item->areaPrice->transform);
        // The price label carries the same kind of colour tween as the pips below, the one whose
        // state the screen tests read as affordable.
        item->textMoney->Owner().AddComponent<game::TweenColor>();
        item->textMax = Label("Max", &r->GetTransform());
        // Five pips set the ceiling that the longer price lists in the cases run into.
        for (int i = 0; i < 5; ++i) {
            // Steps of 40 with a width of 30 leave a gap of 10: the pips stand at x = 0, 40, 80,
            // 120 and 160.
            engine::RectTransform* pip =
                Widget("Pip", {30, 20}, {static_cast<float>(i) * 40, 50}, &r->GetTransform());
            pip->Owner().AddComponent<engine::Image>();
            item->progressItems.emplace_back(pip->Owner().AddComponent<game::TweenColor>());
        }
    }
    // Gives one value per pip, hidden ones included: the tint when lit is true, otherwise whether
    // the pip is active. Unlike LitPips, this also shows a hidden pip that was left tinted.
    std::vector<bool> Pips(bool lit) const {
        std::vector<bool> out;
        for (const auto& pip : item->progressItems)
            out.push_back(lit ? pip->State() : pip->Owner().ActiveSelf());
        return out;
    }
    game::UIUpgradeItem* item = nullptr;
};

TEST_F(UpgradeItemTest, PipsPricesAndTheMaximumFollowTheLevel) {
    // The rows run in order on the same entry, so each must undo the one before. Going from 3 of 3
    // to 0 of 5, for example, has to bring back two pips, put out three and swap the maximum
    // marker for the price again.
    const struct {
        int prices, level;
        std::vector<bool> shown, lit;
        bool max;
    } cases[] = {
        {3, 1, {1, 1, 1, 0, 0}, {1, 0, 0, 0, 0}, false},
        {3, 3, {1, 1, 1, 0, 0}, {1, 1, 1, 0, 0}, true},
        {5, 0, {1, 1, 1, 1, 1}, {0, 0, 0, 0, 0}, false},
        {7, 5, {1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}, true},  // more levels than pips: at most five
        {7, 4, {1, 1, 1, 1, 1}, {1, 1, 1, 1, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.prices) + " prices at level " + std::to_string(c.level));
        // The number of prices goes in first, then the level is set against that limit.
        item->SetLevelMax(c.prices);
        item->SetLevel(c.level);
        // Seven prices give a maximum of 5, so level 5 is already the top although two prices
        // remain, and level 4 is not.
        EXPECT_EQ(item->LevelMax(), std::min(c.prices, 5));
        EXPECT_EQ(Pips(false), c.shown);
        EXPECT_EQ(Pips(true), c.lit);
        EXPECT_EQ(item->IsMax(), c.max);
        // The price area and the maximum marker exclude each other: one is active exactly when the
        // other is not.
        EXPECT_EQ(item->areaPrice->ActiveSelf(), !c.max);
        EXPECT_EQ(item->textMax->Owner().ActiveSelf(), c.max);
        EXPECT_EQ(item->fillMax->State(), c.max);
    }
}

// 12500 is the case that needs a separator; the prices below 1,000 in the screen tests read the
// same with or without one.
TEST_F(UpgradeItemTest, APriceIsWrittenWithCommas) {
    item->SetPrice(12500);
    EXPECT_EQ(item->textMoney->GetText(), "12,500");
    EXPECT_FALSE(item->IsSufficient()) << "no game, no money";
}

}  // namespace
