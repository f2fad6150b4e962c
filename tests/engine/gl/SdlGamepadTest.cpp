// A gamepad on a desktop: SDL's virtual gamepad stands in for a real one, so the rumble of
// haptic pulses and the back button go through SDL exactly as a plugged-in pad's would.

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/app/SdlGamepadRumble.h"
#include "engine/app/SdlInput.h"
#include "engine/input/Input.h"
#include "engine/services/Haptics.h"
#include "tests/engine/gl/GlTestUtil.h"

using namespace engine;

namespace {

// What the virtual pad's motors were told, in SDL's units.
struct Motors {
    std::vector<std::pair<Uint16, Uint16>> calls;
};

int RecordRumble(void* userdata, Uint16 low, Uint16 high) {
    static_cast<Motors*>(userdata)->calls.emplace_back(low, high);
    return 0;
}

class SdlGamepadTest : public ::testing::Test {
protected:
    void SetUp() override {
        window_ = gltest::SharedWindow();
        if (!window_) GTEST_SKIP() << "no display";
        Input::Reset();
        Haptics::Reset();
        // The test window never has focus, and SDL drops a pad's buttons for unfocused apps.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        input_ = std::make_unique<SdlInput>(*window_);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        Haptics::InstallBackend(std::make_unique<SdlGamepadRumble>(*input_));
    }
    void TearDown() override {
        Haptics::Reset();
        Unplug();
        input_.reset();
        if (window_) SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
        Input::Reset();
    }
    // Plugs in a virtual gamepad (with motors when asked) and lets SdlInput see it arrive.
    void Plug(bool withMotors) {
        SDL_VirtualJoystickDesc desc;
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Test Pad";
        if (withMotors) {
            desc.Rumble = RecordRumble;
            desc.userdata = &motors_;
        }
        deviceIndex_ = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(deviceIndex_, 0) << SDL_GetError();
        joystick_ = SDL_JoystickOpen(deviceIndex_);
        ASSERT_NE(joystick_, nullptr) << SDL_GetError();
        Pump();
    }
    void Unplug() {
        if (!joystick_) return;
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        SDL_JoystickDetachVirtual(deviceIndex_);
        Pump();
    }
    // Delivers SDL's pending device events to the input, as the runner's loop does.
    void Pump() {
        SDL_GameControllerUpdate();
        SDL_Event e;
        while (SDL_PollEvent(&e)) input_->Handle(e);
        input_->Update();
    }
    void Press(SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(joystick_, b, down ? 1 : 0);
        Pump();
    }

    SdlGlWindow* window_ = nullptr;
    std::unique_ptr<SdlInput> input_;
    SDL_Joystick* joystick_ = nullptr;
    int deviceIndex_ = -1;
    Motors motors_;
};

TEST_F(SdlGamepadTest, PulsesRumbleTheConnectedPadWithEachKindsStrength) {
    Plug(true);
    ASSERT_NE(input_->ActiveController(), nullptr);
    EXPECT_TRUE(Haptics::Backend()->Connected());
    Haptics::Play(Haptics::Kind::HeavyImpact);
    Haptics::Play(Haptics::Kind::None);
    Haptics::Play(Haptics::Kind::Selection);
    ASSERT_GE(motors_.calls.size(), 2u);
    const Haptics::Rumble heavy = Haptics::RumbleOf(Haptics::Kind::HeavyImpact);
    const Haptics::Rumble selection = Haptics::RumbleOf(Haptics::Kind::Selection);
    EXPECT_EQ(motors_.calls[0].first, SdlGamepadRumble::MotorValue(heavy.lowFrequency));
    EXPECT_EQ(motors_.calls[0].second, SdlGamepadRumble::MotorValue(heavy.highFrequency));
    EXPECT_EQ(motors_.calls[1].first, SdlGamepadRumble::MotorValue(selection.lowFrequency));
    EXPECT_EQ(motors_.calls[1].second, SdlGamepadRumble::MotorValue(selection.highFrequency));
    EXPECT_EQ(SdlGamepadRumble::MotorValue(1), 65535);
    EXPECT_EQ(SdlGamepadRumble::MotorValue(-1), 0);
}

TEST_F(SdlGamepadTest, NoPadOrAPadWithoutMotorsRumblesNothing) {
    EXPECT_FALSE(Haptics::Backend()->Connected());
    Haptics::Play(Haptics::Kind::HeavyImpact);  // nothing plugged in: no call, no crash
    Plug(false);
    ASSERT_NE(input_->ActiveController(), nullptr);
    EXPECT_FALSE(Haptics::Backend()->Connected());
    Haptics::Play(Haptics::Kind::HeavyImpact);
    EXPECT_TRUE(motors_.calls.empty());
    Unplug();
    EXPECT_EQ(input_->ActiveController(), nullptr);
}

TEST_F(SdlGamepadTest, EastAndBackButtonsMeanGoBackAsEscapeDoes) {
    Plug(true);
    for (SDL_GameControllerButton b : {SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_BACK}) {
        SCOPED_TRACE(SDL_GameControllerGetStringForButton(b));
        Input::BeginFrame();
        EXPECT_FALSE(Input::GetBackDown());
        Press(b, true);
        Input::BeginFrame();
        EXPECT_TRUE(Input::GetBackDown());
        Input::BeginFrame();
        EXPECT_FALSE(Input::GetBackDown());  // once per press, not while held
        Press(b, false);
    }
    // The south button is not "back".
    Press(SDL_CONTROLLER_BUTTON_A, true);
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetBackDown());
    EXPECT_TRUE(Input::GetKey(Input::Key::GamepadA));
    // Unplugging lets go of what the pad held.
    Unplug();
    EXPECT_FALSE(Input::GetKey(Input::Key::GamepadA));
}

TEST(InputBack, EscapeTappedWithinOneFrameStillCounts) {
    Input::Reset();
    Input::SetKey(Input::Key::Escape, true);
    Input::SetKey(Input::Key::Escape, false);  // down and up before the frame starts
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetBackDown());
    EXPECT_TRUE(Input::GetKeyDown(Input::Key::Escape));
    EXPECT_FALSE(Input::GetKey(Input::Key::Escape));
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetBackDown());
    // Held across frames: down once.
    Input::SetKey(Input::Key::Escape, true);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetBackDown());
    Input::SetKey(Input::Key::Escape, true);  // a repeat of a held key is no new press
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetBackDown());
    Input::Reset();
}

}  // namespace
