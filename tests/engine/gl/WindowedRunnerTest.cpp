/*
 * Feeds hand-made SDL events to a WindowedRunner and checks what comes out in the static Input
 * state, in the runner's own flags and in a log of app moments. The conversions for window size,
 * screen position, keys and sticks are checked first as plain functions, without a window. The
 * fixture then builds a Runtime, an SdlInput and a runner around one shared window and takes them
 * down in reverse, resetting Input at both ends because it outlives a single test. The last two
 * tests run the whole App with a frame limit, read back the files it wrote, and make the shared GL
 * context current again afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/app/App.h"
#include "engine/app/SdlGlWindow.h"
#include "engine/app/SdlInput.h"
#include "engine/app/WindowedRunner.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/RunReport.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/render/Texture.h"
#include "tests/engine/gl/GlTestUtil.h"

using namespace engine;

namespace {

// The default window is a 9:16 portrait filling 85% of the display's tighter side. On 1920x1080
// the height is 0.85 * 1080 = 918 and the width 918 * 9 / 16 = 516. On 400x1000 the width limits:
// 0.85 * 400 = 340, so the height is 604. One requested side gives the other by the same ratio and
// is not cut to the display: height 1600 stays 1600 on a 1080 display. A display of 0x0 gives the
// same size as 1920x1080.
TEST(SdlGlWindowSize, PortraitByDefaultAndRequestedSidesKept) {
    struct Case {
        const char* name;
        int reqW, reqH, displayW, displayH, w, h;
    } cases[] = {
        {"default on a landscape display", 0, 0, 1920, 1080, 516, 918},
        {"default on a tall display", 0, 0, 400, 1000, 340, 604},
        {"both given", 800, 600, 1920, 1080, 800, 600},
        {"width only", 450, 0, 1920, 1080, 450, 800},
        {"height only", 0, 1600, 1920, 1080, 900, 1600},
        {"no display information", 0, 0, 0, 0, 516, 918},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int w = 0, h = 0;
        SdlGlWindow::ResolveSize(c.reqW, c.reqH, c.displayW, c.displayH, w, h);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
    }
}

// Points are scaled by drawable over window size and y is flipped, since SDL counts y down from
// the top. In the first case the scale is 2, so x is 10 * 2 = 20 and y is 400 - 20 * 2 = 360.
TEST(SdlInputMapping, WindowPointsBecomeScreenPixelsWithYUp) {
    // A high-DPI window: twice as many drawable pixels as window points.
    EXPECT_EQ(SdlInput::ToScreen(10, 20, 100, 200, 200, 400), Vec2(20, 360));
    EXPECT_EQ(SdlInput::ToScreen(0, 0, 100, 200, 100, 200), Vec2(0, 200));
    EXPECT_EQ(SdlInput::ToScreen(100, 200, 100, 200, 100, 200), Vec2(100, 0));
}

// SDL places the scancode of 0 after that of 9, so 0 needs a check of its own beside 1 and 9.
// Keypad Enter shares Return, and a key the engine has no use for gives None instead of a wrong
// key.
TEST(SdlInputMapping, KeysMapToEngineKeys) {
    struct Case {
        SDL_Scancode scancode;
        Input::Key key;
    } cases[] = {{SDL_SCANCODE_W, Input::Key::W},
                 {SDL_SCANCODE_A, Input::Key::A},
                 {SDL_SCANCODE_Z, Input::Key::Z},
                 {SDL_SCANCODE_1, Input::Key::Alpha1},
                 {SDL_SCANCODE_0, Input::Key::Alpha0},
                 {SDL_SCANCODE_9, Input::Key::Alpha9},
                 {SDL_SCANCODE_UP, Input::Key::UpArrow},
                 {SDL_SCANCODE_LEFT, Input::Key::LeftArrow},
                 {SDL_SCANCODE_ESCAPE, Input::Key::Escape},
                 {SDL_SCANCODE_F12, Input::Key::F12},
                 {SDL_SCANCODE_KP_ENTER, Input::Key::Return},
                 {SDL_SCANCODE_CAPSLOCK, Input::Key::None}};
    for (const Case& c : cases)
        EXPECT_EQ(SdlInput::KeyFor(c.scancode), c.key) << SDL_GetScancodeName(c.scancode);
}

TEST(SdlInputMapping, StickReadingsLoseTheirDeadZoneAndPointUp) {
    EXPECT_EQ(SdlInput::StickValue(0, 0), Vec2(0));
    EXPECT_EQ(SdlInput::StickValue(3000, -3000), Vec2(0));  // inside the dead zone
    const Vec2 up = SdlInput::StickValue(0, -32768);
    EXPECT_NEAR(up.x, 0, 1e-6);
    EXPECT_NEAR(up.y, 1, 1e-4);
    const Vec2 right = SdlInput::StickValue(32767, 0);
    EXPECT_NEAR(right.x, 1, 1e-4);
    // The dead zone is 0.15 of full travel and the rest is stretched back to 0..1, so there is no
    // jump at its edge. A raw reading of 0.15 + 0.85 * 0.5 = 0.575 gives (0.575 - 0.15) / 0.85 =
    // 0.5.
    const Vec2 half = SdlInput::StickValue(static_cast<int16_t>(32767 * (0.15f + 0.85f * 0.5f)), 0);
    EXPECT_NEAR(half.x, 0.5f, 0.01f);
    // Both axes at full give a raw length of about 1.41, which is cut to 1. SDL's y axis points
    // down, so its positive y comes out negative here.
    const Vec2 corner = SdlInput::StickValue(32767, 32767);
    EXPECT_NEAR(glm::length(corner), 1, 1e-4);  // never longer than full travel
    EXPECT_LT(corner.y, 0);
}

// Records the app moments it is told about.
struct AppMoments : Component {
    // Must be set before the first focus event, because the handlers use it without a null check.
    std::vector<std::string>* log = nullptr;
    void OnAppPause(bool paused) override { log->push_back(paused ? "pause" : "resume"); }
    void OnAppQuit() override { log->push_back("quit"); }
};

class WindowedRunnerTest : public ::testing::Test {
protected:
    // The Runtime has to exist before the scene object is created, and the runner comes last
    // because it takes the other parts by reference.
    void SetUp() override {
        window_ = gltest::SharedWindow();
        // The skip returns from SetUp with the pointers still null. TearDown runs even then, which
        // is fine because resetting an empty unique_ptr does nothing.
        if (!window_) GTEST_SKIP() << "no display";
        Input::Reset();
        rt_ = std::make_unique<Runtime>();
        auto* m = SceneObject::Create("Moments")->AddComponent<AppMoments>();
        m->log = &log_;
        input_ = std::make_unique<SdlInput>(*window_);
        runner_ = std::make_unique<WindowedRunner>(options_, *rt_, *window_, *input_);
    }
    // The runner goes first since it refers to the input and the runtime. Doing this here, and not
    // in the member destructors, keeps log_ alive until the component that points to it is gone.
    void TearDown() override {
        runner_.reset();
        input_.reset();
        rt_.reset();
        Input::Reset();
    }
    // Carries the real window id, because the runner ignores window events that belong to another
    // window.
    SDL_Event WindowEvent(SDL_WindowEventID id) const {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = window_->WindowId();
        e.window.event = static_cast<Uint8>(id);
        return e;
    }
    // Fills in the scancode and leaves the key symbol zero, so these tests depend on mapping by
    // physical key.
    static SDL_Event Key(SDL_Scancode s, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = s;
        return e;
    }
    static SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        // Motion and button events are different members of the SDL_Event union with their own
        // layout, so the position must be written through the member that matches the type. Every
        // type other than motion is filled in as a left button event.
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.which = which;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.which = which;
        }
        return e;
    }
    // SDL gives finger positions as fractions of the window from 0 to 1, not in window points.
    static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    // Expected positions use the window's real sizes, so the tests hold on a high-DPI display and
    // when the window manager chose another size.
    Vec2 Screen(float wx, float wy) const {
        int ww, wh, dw, dh;
        window_->WindowSize(ww, wh);
        window_->DrawableSize(dw, dh);
        return SdlInput::ToScreen(wx, wy, ww, wh, dw, dh);
    }

    SdlGlWindow* window_ = nullptr;
    AppOptions options_;
    std::unique_ptr<Runtime> rt_;
    std::unique_ptr<SdlInput> input_;
    std::unique_ptr<WindowedRunner> runner_;
    std::vector<std::string> log_;
};

// Each focus event is sent twice, but the log must hold one pause and one resume: the runner
// reacts to a change of state, not to each event.
TEST_F(WindowedRunnerTest, FocusPausesAndResumesOnce) {
    runner_->HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    runner_->HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_TRUE(runner_->Paused());
    runner_->HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    runner_->HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_FALSE(runner_->Paused());
    EXPECT_EQ(log_, (std::vector<std::string>{"pause", "resume"}));
    // Another window's focus is none of ours.
    SDL_Event other = WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    other.window.windowID = window_->WindowId() + 1000;
    runner_->HandleEvent(other);
    EXPECT_FALSE(runner_->Paused());
}

TEST_F(WindowedRunnerTest, LosingFocusReleasesHeldKeys) {
    runner_->HandleEvent(Key(SDL_SCANCODE_W, true));
    EXPECT_TRUE(Input::GetKey(Input::Key::W));
    // The key-up may go to another window once focus is lost, so without this release W would stay
    // held after the player comes back.
    runner_->HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_FALSE(Input::GetKey(Input::Key::W));
}

TEST_F(WindowedRunnerTest, ClosingEndsTheRunEscapeDoesNot) {
    runner_->HandleEvent(Key(SDL_SCANCODE_ESCAPE, true));
    EXPECT_FALSE(runner_->CloseRequested());
    EXPECT_TRUE(Input::GetKey(Input::Key::Escape));  // the game may use it
    runner_->HandleEvent(WindowEvent(SDL_WINDOWEVENT_CLOSE));
    EXPECT_TRUE(runner_->CloseRequested());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // SDL sends its own quit event when the last window closes, so the two can arrive one after
    // the other; the request stays set.
    runner_->HandleEvent(quit);
    EXPECT_TRUE(runner_->CloseRequested());
    EXPECT_TRUE(log_.empty());  // the loop sends the quit as it ends
}

TEST_F(WindowedRunnerTest, F12AsksForOneScreenshot) {
    EXPECT_FALSE(runner_->TakeScreenshotRequest());
    runner_->HandleEvent(Key(SDL_SCANCODE_F12, true));
    // Taking the request also clears it, so one key press gives one picture and the second call
    // returns false.
    EXPECT_TRUE(runner_->TakeScreenshotRequest());
    EXPECT_FALSE(runner_->TakeScreenshotRequest());
}

TEST_F(WindowedRunnerTest, MouseBecomesTheUiPointer) {
    runner_->HandleEvent(Mouse(SDL_MOUSEMOTION, 5, 6));
    runner_->HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
    EXPECT_TRUE(Input::PointerPressed());
    EXPECT_EQ(Input::PointerPosition(), Screen(10, 20));
    runner_->HandleEvent(Mouse(SDL_MOUSEMOTION, 30, 40));
    runner_->HandleEvent(Mouse(SDL_MOUSEBUTTONUP, 30, 40));
    EXPECT_FALSE(Input::PointerPressed());
    // Mouse events made up from touches are left to the touch handling.
    runner_->HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 50, 50, SDL_TOUCH_MOUSEID));
    EXPECT_FALSE(Input::PointerPressed());
    // Four events from the five sent: the touch-made button press must leave no event behind, as
    // well as not changing the pressed state.
    std::vector<Input::PointerEvent> events = Input::TakePointerEvents();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].type, Input::PointerEvent::Type::Move);
    EXPECT_EQ(events[1].type, Input::PointerEvent::Type::Down);
    EXPECT_EQ(events[2].type, Input::PointerEvent::Type::Move);
    EXPECT_EQ(events[3].type, Input::PointerEvent::Type::Up);
    EXPECT_EQ(events[3].position, Screen(30, 40));
}

// The pointer follows finger 7 from its down to its up. Finger 8 goes down, moves and lifts in
// between, and its lift must not release the pointer.
TEST_F(WindowedRunnerTest, FirstFingerIsThePointerOthersAreIgnored) {
    int ww, wh;
    window_->WindowSize(ww, wh);
    runner_->HandleEvent(Finger(SDL_FINGERDOWN, 7, 0.25f, 0.5f));
    runner_->HandleEvent(Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f));  // a second finger
    runner_->HandleEvent(Finger(SDL_FINGERMOTION, 8, 0.8f, 0.8f));
    runner_->HandleEvent(Finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f));
    runner_->HandleEvent(Finger(SDL_FINGERUP, 8, 0.8f, 0.8f));
    EXPECT_TRUE(Input::PointerPressed());
    runner_->HandleEvent(Finger(SDL_FINGERUP, 7, 0.5f, 0.5f));
    EXPECT_FALSE(Input::PointerPressed());
    EXPECT_FALSE(Input::PointerPresent());  // a lifted finger hovers nothing
    std::vector<Input::PointerEvent> events = Input::TakePointerEvents();
    // Down, Move, Up and Leave all come from finger 7; any event from finger 8 would raise the
    // count. Leave follows Up because a lifted finger, unlike a mouse, has no position any more.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].type, Input::PointerEvent::Type::Down);
    // The fraction is turned into window points first: on a window 180 points wide, 0.25 is x =
    // 45.
    EXPECT_EQ(events[0].position, Screen(0.25f * static_cast<float>(ww), 0.5f * static_cast<float>(wh)));
    EXPECT_EQ(events[1].type, Input::PointerEvent::Type::Move);
    EXPECT_EQ(events[2].type, Input::PointerEvent::Type::Up);
    EXPECT_EQ(events[3].type, Input::PointerEvent::Type::Leave);
}

TEST_F(WindowedRunnerTest, KeysFeedTheKeyboardDirection) {
    runner_->HandleEvent(Key(SDL_SCANCODE_D, true));
    runner_->HandleEvent(Key(SDL_SCANCODE_UP, true));
    // A letter and an arrow key add up on their own axes. The result is not normalised, so a
    // diagonal is (1, 1).
    EXPECT_EQ(Input::KeyboardDirection(), Vec2(1, 1));
    runner_->HandleEvent(Key(SDL_SCANCODE_D, false));
    EXPECT_EQ(Input::KeyboardDirection(), Vec2(0, 1));
}

// The whole windowed run: --screenshot with --frames draws the showcase and exits.
TEST(WindowedRunnerApp, ScreenshotOptionSavesTheFrameAndExits) {
    if (!gltest::SharedWindow()) GTEST_SKIP() << "no display";
    std::string base = ::testing::TempDir() + "/gl_app_XXXXXX";
    std::vector<char> buf(base.begin(), base.end());
    // mkdtemp writes the chosen name over the X characters, so it needs a writable buffer that
    // ends in a zero.
    buf.push_back('\0');
    ASSERT_NE(mkdtemp(buf.data()), nullptr);
    const std::string dir(buf.data());
    AppOptions o;
    o.scene = "scenes/showcase";
    o.screenshot = dir + "/shot.png";
    o.frames = 3;
    o.width = 180;
    o.height = 320;
    o.mute = true;
    o.quiet = true;
    o.saveDir = dir + "/save";
    o.quality = 1;
    EXPECT_EQ(App::Run(o), 0);
    gltest::SharedWindow();  // our context current again for the tests after this one
    std::shared_ptr<const Texture> shot = Texture::LoadFile(o.screenshot);
    ASSERT_TRUE(shot);
    // A window manager may refuse the exact size; the picture is what the window drew.
    EXPECT_GT(shot->Width(), 0);
    EXPECT_GT(shot->Height(), shot->Width());
    // The run loads a project's settings into global state; later tests must start from the
    // defaults again.
    ProjectSettings::Reset();
}

// The first quality level follows the renderer: software GL (the test display's llvmpipe)
// starts at the project's "softwareDefault", a GPU at its "default"; --quality wins over both.
TEST(WindowedRunnerApp, TheRendererChoosesTheFirstQualityLevel) {
    if (!gltest::SharedWindow()) GTEST_SKIP() << "no display";
    std::string base = ::testing::TempDir() + "/gl_quality_XXXXXX";
    std::vector<char> buf(base.begin(), base.end());
    buf.push_back('\0');
    ASSERT_NE(mkdtemp(buf.data()), nullptr);
    const std::string dir(buf.data());
    // A quality of -1 leaves the choice to the renderer, while 3 asks for a fixed level. Both
    // passes write the same report path, so it is read before the next run replaces it.
    for (int quality : {-1, 3}) {
        SCOPED_TRACE(quality);
        AppOptions o;
        o.scene = "scenes/showcase";
        o.screenshot = dir + "/shot.png";
        o.report = dir + "/report.json";
        o.frames = 2;
        o.width = 180;
        o.height = 320;
        o.mute = true;
        o.quiet = true;
        o.saveDir = dir + "/save";
        o.quality = quality;
        EXPECT_EQ(App::Run(o), 0);
        // Needed before glGetString below, which reads from the context that is current.
        gltest::SharedWindow();
        std::ifstream in(o.report);
        // With exceptions turned off, a missing or broken report becomes a discarded value, which
        // the is_object check turns into a plain test failure.
        const nlohmann::json report = nlohmann::json::parse(in, nullptr, false);
        ASSERT_TRUE(report.is_object());
        const bool software = report.value("softwareRasteriser", false);
        const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        EXPECT_EQ(software, GlRenderBackend::IsSoftwareRenderer(renderer ? renderer : "")) << renderer;
        // Level 3 is "Ultra" whatever the renderer. For -1 the level depends on the report's
        // software flag, which the check above has compared with the renderer's own name.
        const std::string expected = quality == 3 ? "Ultra" : software ? "Medium" : "High";
        EXPECT_EQ(report.value("quality", std::string()), expected);
        ProjectSettings::Reset();
    }
    RunReport::ClearContributors();
}

}  // namespace
