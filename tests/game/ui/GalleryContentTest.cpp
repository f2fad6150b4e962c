// The shipped interface pieces, played through the gallery scene: the options page's switches
// and selector by taps, Escape closing the page, and the damage number and pop-up templates
// removing themselves.

#include "engine/scene/SceneManager.h"
#include "game/core/DataManager.h"
#include "game/core/Events.h"
#include "game/core/GameOptions.h"
#include "game/core/HapticManager.h"
#include "game/core/PlayerData.h"
#include "game/ui/UIButtonSelector.h"
#include "game/ui/UIButtonSwitch.h"
#include "game/ui/UIDamageNum.h"
#include "game/ui/UIDamageNumArea.h"
#include "game/ui/UIGame.h"
#include "game/ui/UIHudArea.h"
#include "game/ui/UIHudItem.h"
#include "game/ui/UINotification.h"
#include "game/ui/UIPage.h"
#include "game/ui/UIPopTip.h"
#include "game/ui/UIPopTipItem.h"
#include "game/ui/UISwitch.h"
#include "tests/game/ui/UiFixture.h"

using game::Events;
using Quality = game::QualityData::QualityLevelType;

namespace {

// Plays the shipped options page, damage numbers, pop-ups, banner and tips in the loaded gallery
// scene. SetUp fixes the player's options, loads the scene and then hooks the three option
// handlers to their events. From there a tap or key press turns into an event, the handler writes
// to the shared player data, and the tests compare that data with what the widgets show. Most
// checks need time to pass first, because pages, knobs and numbers move or fade over several
// frames.
class GalleryContentTest : public ui_test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        player = game::DataManager::PlayerData();
        // Set before the scene loads, so the page has known values to show. Sound starts on and
        // haptics off, so one tap on each covers both directions of a switch.
        player->enableSound = true;
        player->enableHaptic = false;
        player->qualityLevel = Quality::High;
        ASSERT_TRUE(engine::SceneManager::LoadNow("scenes/ui_gallery"));
        // One component owns all three listeners, which carry a widget's change on into the player
        // data that the tap test reads.
        auto* controller = engine::SceneObject::Create("Game Manager")->AddComponent<ui_test::Owner>();
        game::EventBus::Listen(Events::UI_BUTTON_SWITCH_AUDIO, controller,
                               &game::GameOptions::OnUiSwitchAudio);
        game::EventBus::Listen(Events::UI_BUTTON_SWITCH_HAPTIC, controller,
                               &game::GameOptions::OnUiSwitchHaptic);
        game::EventBus::Listen(Events::UI_BUTTON_SELECTOR_QUALITY, controller,
                               &game::GameOptions::OnUiSelectorQuality);
        ui = game::UIGame::instance.Get();
        // A fatal failure in SetUp skips the test body, so the tests can use `ui` without checking
        // it again.
        ASSERT_NE(ui, nullptr);
        Seconds(1);  // the options page has come in
    }
    // Needs a RectTransform on the component's own object, as the result of the lookup is used
    // directly.
    static engine::Vec2 CentreOf(const engine::Component* c) {
        return c->GetComponent<engine::RectTransform>()->ScreenRect().Center();
    }
    game::PlayerData* player = nullptr;
    game::UIGame* ui = nullptr;
};

TEST_F(GalleryContentTest, TheOptionsPageShowsAndChangesTheOptions) {
    game::UIButtonSwitch* sound = ui->buttonSound.Get();
    game::UIButtonSwitch* haptic = ui->buttonHaptic.Get();
    game::UIButtonSelector* quality = ui->buttonQuality.Get();
    ASSERT_TRUE(sound && haptic && quality);
    EXPECT_TRUE(ui->pageOptions->State());
    // The saved options, shown: the switch looks follow their buttons.
    EXPECT_TRUE(sound->State());
    EXPECT_TRUE(sound->GetComponent<game::UISwitch>()->State());
    EXPECT_FALSE(haptic->State());
    EXPECT_FALSE(haptic->GetComponent<game::UISwitch>()->State());
    EXPECT_EQ(quality->Value(), "High");
    // The value keeps its own spelling, "High", while the label shows it in capitals.
    EXPECT_EQ(quality->textValue->GetText(), "HIGH");

    Tap(CentreOf(sound));
    EXPECT_FALSE(player->enableSound);
    // Switching sound off has to reach the audio manager too, not only the saved flag.
    EXPECT_EQ(game::AudioManager::Instance()->MusicVolume(), 0);
    EXPECT_FALSE(sound->GetComponent<game::UISwitch>()->State());
    Tap(CentreOf(haptic));
    EXPECT_TRUE(player->enableHaptic);
    EXPECT_TRUE(game::HapticManager::Instance()->Enabled());
    // One tap moves the selector one step on, from High to Ultra.
    Tap(CentreOf(quality));
    EXPECT_EQ(player->qualityLevel, Quality::Ultra);
    EXPECT_EQ(quality->textValue->GetText(), "ULTRA");
    // The knob slid over.
    Seconds(0.5f);
    const auto* knob = haptic->Owner().transform.Find("Knob");
    ASSERT_NE(knob, nullptr);
    // The on side of the switch is at x = 62; the HUD tests find a switched-off knob at -62.
    EXPECT_NEAR(knob->Owner().GetComponent<engine::RectTransform>()->AnchoredPosition().x, 62, 0.5f);
}

TEST_F(GalleryContentTest, EscapeClosesTheOptionsPageLikeItsCloseButton) {
    // Recording starts before the key goes down, and the list is not cleared later: Escape makes
    // it 1 and the tap on the close button makes it 2.
    Record({Events::UI_BUTTON_OPTIONS_CLOSE});
    engine::Input::SetKey(engine::Input::Key::Escape, true);
    Frame();
    // Released after a single frame, so the seconds played below do not run with the key still
    // held.
    engine::Input::SetKey(engine::Input::Key::Escape, false);
    ASSERT_EQ(deliveries.size(), 1u);
    // The game screen answers it: the page goes out and switches itself off.
    Seconds(1);
    EXPECT_FALSE(ui->pageOptions->State());
    EXPECT_FALSE(ui->pageOptions->Owner().ActiveSelf());
    // Reopened by the options button's event, it closes by its close button too.
    game::EventBus::Emit(Events::UI_BUTTON_OPTIONS);
    Seconds(1);
    // The close button can only be tapped on a page that is open, so the test stops here if it did
    // not come back.
    ASSERT_TRUE(ui->pageOptions->State());
    const auto* close = ui->pageOptions->Owner().transform.Find("Close");
    ASSERT_NE(close, nullptr);
    Tap(close->Owner().GetComponent<engine::RectTransform>()->ScreenRect().Center());
    EXPECT_EQ(deliveries.size(), 2u);
    Seconds(1);
    EXPECT_FALSE(ui->pageOptions->Owner().ActiveSelf());
}

TEST_F(GalleryContentTest, ShippedDamageNumbersAndPopUpsRemoveThemselves) {
    game::UIDamageNumArea* area = ui->areaDamageNum.Get();
    ASSERT_NE(area, nullptr);
    // Counts are compared with this starting value, so children the scene itself puts in the area
    // do not matter.
    const size_t before = area->GetTransform().Children().size();
    area->Add(40, 0.2f, engine::Vec3(0, 1, 5), false);
    ASSERT_EQ(area->GetTransform().Children().size(), before + 1);
    // Good only until the number removes itself, so it is read before time is played and not
    // touched afterwards.
    engine::SceneObject* number = &area->GetTransform().Children().back()->Owner();
    const int shown = std::stoi(number->GetComponent<engine::Text>()->GetText());
    // The number shown varies by up to a tenth of the damage: 40 gives 36 to 44.
    EXPECT_GE(shown, 36);
    EXPECT_LE(shown, 44);
    Seconds(2);
    EXPECT_EQ(area->GetTransform().Children().size(), before);  // faded and gone

    game::UIHudArea* hud = ui->areaHud.Get();
    const size_t items = hud->GetTransform().Children().size();
    hud->Add(25, engine::Vec2(0, 1), game::UIHudArea::Type::AddPoint);
    ASSERT_EQ(hud->GetTransform().Children().size(), items + 1);
    EXPECT_EQ(hud->GetTransform().Children().back()->Owner().GetComponent<engine::Text>()->GetText(), "+ 25");
    Seconds(1.2f);
    EXPECT_EQ(hud->GetTransform().Children().size(), items);
}

// Nothing is triggered here. The banner and the three tips come from the scene itself and are read
// one second after loading, when SetUp has finished.
TEST_F(GalleryContentTest, TheBannerAndTipsPlayFromTheScene) {
    game::UINotification* banner = ui->notification.Get();
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->Owner().ActiveSelf());
    EXPECT_EQ(banner->text->GetText(), "AREA CLEARED!");
    game::UIPopTip* tips = ui->popTipGeneral.Get();
    ASSERT_NE(tips, nullptr);
    EXPECT_EQ(tips->ActiveItems().size(), 3u);
    EXPECT_EQ(tips->ActiveItems().back()->text->GetText(), "Drum upgraded to level 3");
}

}  // namespace
