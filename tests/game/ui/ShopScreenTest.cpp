// The vehicle shop as the maps ship it, opened as the shop zone opens it and tapped like a
// player taps it: the strip selects, the panel shows exactly one action button per state,
// purchase and equip go through the game controller, and the new-machine marker follows
// what the money can buy.

#include "game/core/Events.h"
#include "game/tween/TweenAlpha.h"
#include "game/tween/TweenScale.h"
#include "game/ui/UIButton.h"
#include "game/ui/UIVehicle.h"
#include "game/ui/UIVehicleItem.h"
#include "game/ui/UIVehicleStatsItem.h"
#include "tests/game/ui/ScreensFixture.h"

using game::Events;

namespace {

// Checks the vehicle shop by tapping its widgets and reading back what the page, the player's save
// data and the game controller then hold. The data a test needs is set first, because MakeLevel
// saves the player and only then spawns the canvas and the controller. Open then brings the page
// in, and the helpers below find widgets by paths under the spawned canvas, so they need MakeLevel
// to have run. Taps go through Select and TapButton, which also let time pass before the checks
// read the result.
constexpr const char* SHEET = "Shop/Page/Sheet/";

class ShopScreenTest : public ui_test::ScreensFixture {
protected:
    // Looked up by path at each call, so it also works before the page has been opened.
    game::UIVehicle* Panel() const { return Get<game::UIVehicle>("Shop/Page"); }
    // Gathers the entries in child order, which the first test compares with the catalogue's
    // order. Children without an entry component are skipped, so other objects in the strip do not
    // upset the count.
    std::vector<game::UIVehicleItem*> Strip() const {
        std::vector<game::UIVehicleItem*> out;
        for (engine::Transform* t : At(std::string(SHEET) + "Strip/Items").transform.Children())
            if (auto* item = t->Owner().GetComponent<game::UIVehicleItem>()) out.push_back(item);
        return out;
    }
    // Matches on the data pointer, not on a name. A machine without an entry is recorded as a test
    // failure and gives null.
    game::UIVehicleItem* EntryOf(const game::VehicleData* v) const {
        for (game::UIVehicleItem* item : Strip())
            if (item->VehicleData() == v) return item;
        ADD_FAILURE() << "no strip entry";
        return nullptr;
    }
    // Which of the four buttons are shown, in the order equip, purchase, equipped, locked.
    std::string Buttons() const {
        // Joins the names of the visible buttons with commas, so two at once would read
        // "Equip,Purchase". Comparing with a single name therefore also proves that the other
        // three are hidden. Visibility includes the parents, so a closed page gives an empty
        // string.
        std::string out;
        for (const char* name : {"Equip", "Purchase", "Equipped", "Locked"})
            if (Shown(std::string(SHEET) + name)) out += std::string(out.empty() ? "" : ",") + name;
        return out;
    }
    // True needs all three signs together: the tint of the price, the tint of the coin and the
    // enabled image on the purchase button. One of them missing is enough for false.
    bool LooksAffordable() const {
        return TintIn(std::string(SHEET) + "Price/Value") && TintIn(std::string(SHEET) + "Price/Coin") &&
               Get<engine::Image>(std::string(SHEET) + "Purchase/Ready")->Enabled();
    }
    // The tap itself takes two frames, press and release; the 0.3 seconds after it are another 18
    // frames for the strip and panel to settle.
    void Select(const game::VehicleData* v) {
        Tap(CentreOf(EntryOf(v)->Owner()));
        Seconds(0.3f);
    }
    // Goes by the button's name under the sheet, the same names that Buttons reports, then waits
    // 12 frames.
    void TapButton(const char* name) {
        TapOn(std::string(SHEET) + name);
        Seconds(0.2f);
    }
};

TEST_F(ShopScreenTest, TheStripHasAnEntryPerMachineWithTheEquippedOneSelected) {
    MakeLevel();
    Open(Events::UI_SHOP_OPEN);
    EXPECT_TRUE(ui->pageVehicle->State());
    const std::vector<game::UIVehicleItem*> strip = Strip();
    // Stops the test on a wrong count, because the loop below indexes the catalogue with the
    // strip's positions.
    ASSERT_EQ(strip.size(), catalogue->vehicles.size());
    for (size_t i = 0; i < strip.size(); ++i) EXPECT_EQ(strip[i]->VehicleData(), catalogue->vehicles[i]);
    game::UIVehicleItem* rollerEntry = EntryOf(roller);
    game::UIVehicleItem* excavatorEntry = EntryOf(excavator);
    EXPECT_TRUE(rollerEntry->Selected());
    EXPECT_FALSE(excavatorEntry->Selected());
    EXPECT_TRUE(rollerEntry->Equiped());
    EXPECT_TRUE(rollerEntry->tagEquiped->ActiveSelf());
    EXPECT_FALSE(rollerEntry->tagOwned->ActiveSelf()) << "equipped, so not tagged owned";
    EXPECT_FALSE(excavatorEntry->tagEquiped->ActiveSelf());
    EXPECT_FALSE(excavatorEntry->tagOwned->ActiveSelf());
    EXPECT_EQ(rollerEntry->iconVehicle->sprite, roller->icon) << "no renderer here: the icon";
    // The panel shows the equipped roller with the equipped button alone.
    game::UIVehicle* panel = Panel();
    EXPECT_EQ(panel->VehicleData(), roller);
    EXPECT_EQ(TextOf(std::string(SHEET) + "Name"), "ROLLER");
    EXPECT_EQ(TextOf(std::string(SHEET) + "Description/Text"), roller->desc);
    EXPECT_FLOAT_EQ(panel->statsMobility->Value(), roller->statsMobility);
    // Read through the widget path, where mobility above is read through the panel's own
    // reference.
    EXPECT_FLOAT_EQ(SliderOf(std::string(SHEET) + "Destruction/Bar"), roller->statsDestruction);
    EXPECT_EQ(Buttons(), "Equipped");
}

TEST_F(ShopScreenTest, SelectingPurchasingAndEquippingShowOneButtonAtATime) {
    // Set before MakeLevel, which saves the player as it stands. 4,000 is short of the excavator's
    // 5,000, so the first purchase has to fail.
    player->money = 4000;
    MakeLevel();
    Open(Events::UI_SHOP_OPEN);
    game::UIVehicle* panel = Panel();
    // These clips last 30 seconds, longer than the test runs, so a sound that was started still
    // counts later. Plays thus works as a running total.
    game::AudioData* negative = Sound("negative");
    game::AudioData* bought = Sound("bought");
    panel->audioNegative = negative;
    panel->audioPurchase = bought;

    Select(excavator);
    EXPECT_EQ(panel->VehicleData(), excavator);
    EXPECT_TRUE(EntryOf(excavator)->Selected());
    EXPECT_FALSE(EntryOf(roller)->Selected()) << "exactly the tapped entry";
    EXPECT_TRUE(EntryOf(excavator)->fillSelected->State());
    EXPECT_EQ(TextOf(std::string(SHEET) + "Name"), "EXCAVATOR");
    EXPECT_EQ(TextOf(std::string(SHEET) + "Price/Value"), "5,000");
    EXPECT_EQ(Buttons(), "Purchase");
    EXPECT_FALSE(panel->IsSufficient());
    EXPECT_FALSE(LooksAffordable());

    // Short of money: the negative sound, and the request the controller refuses.
    Record({Events::UI_VEHICLE_PURCHASE, Events::VEHICLE_PURCHASED});
    // Both the request and the confirmation are being recorded, so a single delivery bearing the
    // request's name shows that no purchase followed.
    TapButton("Purchase");
    EXPECT_EQ(Plays(negative), 1);
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].name, Events::UI_VEHICLE_PURCHASE);
    EXPECT_FALSE(player->HasVehicle(excavator));
    EXPECT_EQ(game->Money(), 4000);

    // Exactly the price: affordable, and bought without the negative sound.
    SetMoney(5000);
    Frame();
    EXPECT_TRUE(panel->IsSufficient());
    EXPECT_TRUE(LooksAffordable());
    EXPECT_TRUE(panel->ShowNewTag());
    EXPECT_TRUE(Shown("Shop/New Machine"));
    TapButton("Purchase");
    // Still the one from the refused attempt; a second negative sound would make it 2.
    EXPECT_EQ(Plays(negative), 1);
    EXPECT_EQ(Plays(bought), 1);
    EXPECT_TRUE(player->HasVehicle(excavator));
    // 5,000 minus the price of 5,000: the comparison with the price includes equality.
    EXPECT_EQ(game->Money(), 0);
    EXPECT_EQ(Buttons(), "Equip") << "bought, not yet equipped";
    EXPECT_TRUE(EntryOf(excavator)->tagOwned->ActiveSelf());
    EXPECT_FALSE(EntryOf(excavator)->tagEquiped->ActiveSelf());
    // Buying leaves the equipped machine alone; that changes only with the equip button further
    // down.
    EXPECT_EQ(game->VehicleData(), roller);
    // The marker was last worked out before the machine was owned; the next money change
    // clears it.
    SetMoney(10);
    Frame();
    EXPECT_FALSE(panel->ShowNewTag());
    EXPECT_FALSE(Shown("Shop/New Machine"));

    TapButton("Equip");
    EXPECT_EQ(game->VehicleData(), excavator);
    // The index points into the player's own list of machines, not into the catalogue, so the name
    // is read from there.
    EXPECT_EQ(player->vehicles[static_cast<size_t>(player->vehicleIndex)].name, "Excavator");
    EXPECT_EQ(Buttons(), "Equipped");
    EXPECT_TRUE(EntryOf(excavator)->tagEquiped->ActiveSelf());
    EXPECT_FALSE(EntryOf(excavator)->tagOwned->ActiveSelf());
    EXPECT_FALSE(EntryOf(roller)->tagEquiped->ActiveSelf());
    EXPECT_TRUE(EntryOf(roller)->tagOwned->ActiveSelf());

    // Back on the roller: owned, so the equip button.
    Select(roller);
    EXPECT_EQ(Buttons(), "Equip");
}

TEST_F(ShopScreenTest, AForceLockedMachineShowsTheLockButStillItsPriceAndTheMarker) {
    // The flag goes onto the shared catalogue data before the level is made, so the page meets it
    // from the start. With 6,000 against a price of 5,000, the lock alone stands in the way of a
    // purchase.
    excavator->forceLocked = true;
    player->money = 6000;
    MakeLevel();
    Open(Events::UI_SHOP_OPEN);
    game::UIVehicle* panel = Panel();
    EXPECT_TRUE(panel->ShowNewTag()) << "a locked machine that is affordable counts";
    Select(excavator);
    EXPECT_EQ(Buttons(), "Locked");
    // The lock empties the description, while the price and the stats checked next stay filled in.
    EXPECT_EQ(TextOf(std::string(SHEET) + "Description/Text"), "");
    EXPECT_EQ(TextOf(std::string(SHEET) + "Price/Value"), "5,000");
    EXPECT_FLOAT_EQ(panel->statsRange->Value(), excavator->statsRange);
    Record({Events::UI_VEHICLE_PURCHASE});
    TapButton("Locked");
    EXPECT_TRUE(deliveries.empty()) << "the locked button only shows the state";
    EXPECT_FALSE(player->HasVehicle(excavator));
}

TEST_F(ShopScreenTest, MoneyBeforeTheShopIsFirstOpenedLeavesTheMarkerAlone) {
    MakeLevel();
    game::UIVehicle* panel = Panel();
    // The page has not been opened yet and the default save cannot pay for a new machine.
    EXPECT_FALSE(panel->ShowNewTag());
    SetMoney(9000);
    Frame();
    EXPECT_FALSE(panel->ShowNewTag()) << "the marker keeps what the start found";
    Open(Events::UI_SHOP_OPEN);
    // One more than before, so that the money really changes after the opening; 9,000 would
    // already have covered the 5,000.
    SetMoney(9001);
    Frame();
    EXPECT_TRUE(panel->ShowNewTag());
    EXPECT_TRUE(Shown("Shop/New Machine"));
}

TEST_F(ShopScreenTest, TheSelectionStaysWhileThePageGoesOutAndIn) {
    MakeLevel();
    Open(Events::UI_SHOP_OPEN);
    Select(excavator);
    TapOn(std::string(SHEET) + "Close");
    // 48 frames, enough for the page to finish going out and be deactivated before it is checked.
    Seconds(0.8f);
    EXPECT_FALSE(Shown("Shop/Page"));
    EXPECT_TRUE(ui->pageGame->State());
    Open(Events::UI_SHOP_OPEN);
    // No tap on the strip came after the reopening, so the excavator can only be left from the
    // earlier selection.
    EXPECT_EQ(Panel()->VehicleData(), excavator);
    EXPECT_EQ(Strip().size(), catalogue->vehicles.size()) << "the strip is built once";
}

}  // namespace
