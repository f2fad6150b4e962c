// The options page of the game screen: the sound and haptics switches and the quality
// selector, tapped, change the player's options and what the game does with them.

#include "engine/render/QualitySettings.h"
#include "engine/services/SaveStore.h"
#include "game/core/DataManager.h"
#include "game/core/Events.h"
#include "game/core/GameOptions.h"
#include "game/core/HapticManager.h"
#include "game/core/PlayerData.h"
#include "game/ui/UIButton.h"
#include "game/ui/UIButtonSelector.h"
#include "game/ui/UIButtonSwitch.h"
#include "game/ui/UIGame.h"
#include "game/ui/UIPage.h"
#include "tests/game/ui/UiFixture.h"

using game::Events;
using Kind = engine::Haptics::Kind;
using Quality = game::QualityData::QualityLevelType;

namespace {

// Counts the rumbles a gamepad would get.
struct CountingRumble : engine::HapticsBackend {
    // Points at the fixture's counter and has to be set before the first rumble, which writes
    // through it.
    int* count = nullptr;
    // Reports a gamepad at all times, so pulses are passed on to Rumble.
    bool Connected() const override { return true; }
    void Rumble(float, float, int) override { ++*count; }
};

class OptionsPageTest : public ui_test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        player = game::DataManager::PlayerData();
        ASSERT_NE(player, nullptr);
        // The game controller's option listeners.
        auto* controller = engine::SceneObject::Create("Game Manager")->AddComponent<ui_test::Owner>();
        // Taps travel the real way: the control emits its event and the bus calls the GameOptions
        // handler. Without these three listeners the controls would change their own look but not
        // the player's options.
        game::EventBus::Listen(Events::UI_BUTTON_SWITCH_AUDIO, controller,
                               &game::GameOptions::OnUiSwitchAudio);
        game::EventBus::Listen(Events::UI_BUTTON_SWITCH_HAPTIC, controller,
                               &game::GameOptions::OnUiSwitchHaptic);
        game::EventBus::Listen(Events::UI_BUTTON_SELECTOR_QUALITY, controller,
                               &game::GameOptions::OnUiSelectorQuality);
        // The haptics take ownership of the backend; the pointer handed back is only borrowed. The
        // cast holds because the installed object is the one created here.
        auto* rumble =
            static_cast<CountingRumble*>(engine::Haptics::InstallBackend(std::make_unique<CountingRumble>()));
        rumble->count = &rumbles;
    }
    // The options page as the game screen's canvas holds it, with the saved options as given.
    void Build() {
        // Tests set the player's options before calling this, as the controls take their state
        // from them when the game screen starts.
        game = canvasObject->AddComponent<game::UIGame>();
        engine::RectTransform* page = Target("Options", {900, 1200});
        options = page->Owner().AddComponent<game::UIPage>();
        // The offsets 300, 100 and -100 are where the tests tap: Centre({0, 300}) hits sound,
        // Centre({0, 100}) haptics and Centre({0, -100}) quality. Moving a control means changing
        // those taps too.
        sound = Target("Sound", {300, 120}, {0, 300}, &page->Owner().transform)
                    ->Owner()
                    .AddComponent<game::UIButtonSwitch>();
        sound->eventName = Events::UI_BUTTON_SWITCH_AUDIO;
        sound->hapticType = Kind::Selection;
        haptic = Target("Haptic", {300, 120}, {0, 100}, &page->Owner().transform)
                     ->Owner()
                     .AddComponent<game::UIButtonSwitch>();
        haptic->eventName = Events::UI_BUTTON_SWITCH_HAPTIC;
        haptic->hapticType = Kind::Selection;
        quality = Target("Quality", {300, 120}, {0, -100}, &page->Owner().transform)
                      ->Owner()
                      .AddComponent<game::UIButtonSelector>();
        quality->eventName = Events::UI_BUTTON_SELECTOR_QUALITY;
        // The order is that of the quality levels, from 0 for Low to 3 for Ultra. The names keep
        // their case here; the label shows them in capitals.
        quality->values = {"Low", "Medium", "High", "Ultra"};
        quality->textValue = Label("Quality Value", &quality->Owner().transform);
        quality->hapticType = Kind::Selection;
        // All four links must be in place before the frame below, in which the game screen reads
        // them.
        game->pageOptions = options;
        game->buttonSound = sound;
        game->buttonHaptic = haptic;
        game->buttonQuality = quality;
        Frame();  // the game screen sets the controls before its first frame
    }
    float Music() { return game::AudioManager::Instance()->MusicVolume(); }
    float Sfx() { return game::AudioManager::Instance()->SfxVolume(); }

    game::PlayerData* player = nullptr;
    game::UIGame* game = nullptr;
    game::UIPage* options = nullptr;
    game::UIButtonSwitch* sound = nullptr;
    game::UIButtonSwitch* haptic = nullptr;
    game::UIButtonSelector* quality = nullptr;
    int rumbles = 0;
};

TEST_F(OptionsPageTest, ControlsShowTheSavedOptionsWithoutSendingAnything) {
    player->enableSound = false;
    player->enableHaptic = true;
    player->qualityLevel = Quality::Ultra;
    // Recording starts before the page is built, so an event sent while the controls take their
    // first state would be caught.
    Record({Events::UI_BUTTON_SWITCH_AUDIO, Events::UI_BUTTON_SWITCH_HAPTIC,
            Events::UI_BUTTON_SELECTOR_QUALITY});
    Build();
    EXPECT_FALSE(sound->State());
    EXPECT_TRUE(haptic->State());
    EXPECT_EQ(quality->Value(), "Ultra");
    EXPECT_EQ(quality->textValue->GetText(), "ULTRA");
    EXPECT_TRUE(deliveries.empty());
}

TEST_F(OptionsPageTest, TheSoundSwitchTurnsMusicAndEffectsOffAndOnTogether) {
    Build();
    ASSERT_TRUE(sound->State());
    Tap(Centre({0, 300}));
    EXPECT_FALSE(player->enableSound);
    // The switch works on the volumes, 0 for off and 1 for on, and one event moves both.
    EXPECT_EQ(Music(), 0);
    EXPECT_EQ(Sfx(), 0);
    Frames(30);
    Tap(Centre({0, 300}));
    EXPECT_TRUE(player->enableSound);
    EXPECT_EQ(Music(), 1);
    EXPECT_EQ(Sfx(), 1);
}

TEST_F(OptionsPageTest, TheHapticSwitchGatesEveryPulseAndTheGamepadsRumble) {
    Build();
    ASSERT_TRUE(haptic->State());
    Tap(Centre({0, 100}));  // its own press pulses while haptics are still on
    EXPECT_FALSE(player->enableHaptic);
    EXPECT_FALSE(game::HapticManager::Instance()->Enabled());
    // Requests counts what the game asked for and rumbles what reached the gamepad; both must stay
    // at one while haptics are off.
    EXPECT_EQ(engine::Haptics::Requests().size(), 1u);
    EXPECT_EQ(rumbles, 1);
    // Any control now: no pulse, no rumble.
    Frames(30);
    Tap(Centre({0, -100}));
    Tap(Centre({0, 300}));
    EXPECT_EQ(engine::Haptics::Requests().size(), 1u);
    EXPECT_EQ(rumbles, 1);
    Frames(30);
    // This press comes while haptics are still off, so it gives no pulse although it turns them
    // on. The next tap on the quality selector is the second rumble: 1 + 0 + 1 = 2.
    Tap(Centre({0, 100}));
    EXPECT_TRUE(player->enableHaptic);
    EXPECT_TRUE(game::HapticManager::Instance()->Enabled());
    Frames(30);
    Tap(Centre({0, -100}));
    EXPECT_EQ(rumbles, 2);
}

TEST_F(OptionsPageTest, TheSelectorChangesTheQualityLevel) {
    player->qualityLevel = Quality::Medium;
    Build();
    ASSERT_EQ(quality->Value(), "Medium");
    // Each tap moves one value on: Medium (1) to High (2), then Ultra (3), then round to Low (0).
    // The label, the player's option and the engine's level must all follow.
    Tap(Centre({0, -100}));
    EXPECT_EQ(quality->textValue->GetText(), "HIGH");
    EXPECT_EQ(player->qualityLevel, Quality::High);
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 2);
    Frames(30);
    Tap(Centre({0, -100}));
    EXPECT_EQ(player->qualityLevel, Quality::Ultra);
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 3);
    Frames(30);
    Tap(Centre({0, -100}));  // wraps to Low
    EXPECT_EQ(player->qualityLevel, Quality::Low);
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 0);
}

TEST_F(OptionsPageTest, OptionsReachTheSaveWithTheNextSave) {
    Build();
    Tap(Centre({0, 300}));
    Frames(30);
    Tap(Centre({0, -100}));
    EXPECT_FALSE(engine::SaveStore::Has(game::PlayerData::SAVE_KEY));  // the switches do not save
    player->Save();
    // Both options are changed in memory to values that differ from the saved ones, so the checks
    // pass only if Load really brings back sound off and High, one step up from the default
    // Medium.
    player->enableSound = true;
    player->qualityLevel = Quality::Low;
    player->Load();
    EXPECT_FALSE(player->enableSound);
    EXPECT_EQ(player->qualityLevel, Quality::High);
}

TEST_F(OptionsPageTest, OptionsButtonAndCloseSwitchPages) {
    Build();
    engine::RectTransform* hud = Target("Game", {1080, 1920});
    auto* pageGame = hud->Owner().AddComponent<game::UIPage>();
    // Set after the game screen's first frame, so the page is looked up when an event arrives, not
    // remembered from the start.
    game->pageGame = pageGame;
    // The game page has to be in first, or there would be nothing for the options event to send
    // out.
    pageGame->In();
    Frames(2);
    // The events are emitted directly, as no options or close button is built here. Opening and
    // closing are mirror images: one page goes in as the other goes out.
    game::EventBus::Emit(Events::UI_BUTTON_OPTIONS);
    Frames(2);
    EXPECT_TRUE(options->State());
    EXPECT_FALSE(pageGame->State());
    game::EventBus::Emit(Events::UI_BUTTON_OPTIONS_CLOSE);
    Frames(2);
    EXPECT_FALSE(options->State());
    EXPECT_TRUE(pageGame->State());
}

}  // namespace
