// On a desktop the controls answer the mouse and a touch screen alike, and Escape closes the
// open page: SDL's own events, through the app's input, the engine's pointer events and the
// game's controls.

#include <SDL.h>

#include "engine/app/SdlInput.h"
#include "game/ui/UIButton.h"
#include "game/ui/UIPage.h"
#include "tests/engine/gl/GlTestUtil.h"
#include "tests/game/ui/UiFixture.h"

namespace {

// Feeds hand-made SDL events to the input and counts the game events that come out. Nothing is
// taken from a real mouse, finger or keyboard.
class DesktopInputTest : public ui_test::UiFixture {
protected:
    // Skips before the base set-up when there is no window. The test framework still runs TearDown
    // after such a skip, which is why the window is checked again there.
    void SetUp() override {
        window = gltest::SharedWindow();
        if (!window) GTEST_SKIP() << "no display";
        UiFixture::SetUp();
        int dw = 0, dh = 0;
        // The screen takes the drawable size in pixels, which can be larger than the window size
        // on a high-density display. Mouse events use window units instead, so the click test asks
        // for WindowSize.
        window->DrawableSize(dw, dh);
        engine::Screen::SetSize(dw, dh);
        input = std::make_unique<engine::SdlInput>(*window);
        // A page with a button filling the whole window.
        engine::RectTransform* page = Widget("Shop", {0, 0});
        page->anchorMin = engine::Vec2(0);
        page->anchorMax = engine::Vec2(1);
        shop = page->Owner().AddComponent<game::UIPage>();
        engine::RectTransform* area = Target("Buy", {0, 0}, {0, 0}, &page->Owner().transform);
        area->anchorMin = engine::Vec2(0);
        area->anchorMax = engine::Vec2(1);
        buy = area->Owner().AddComponent<game::UIButton>();
        buy->eventName = "ui_vehicle_purchase";
        shop->onBack.AddListener([] { game::EventBus::Emit("ui_shop_close"); });
        Record({"ui_vehicle_purchase", "ui_shop_close"});
        shop->In();
        Frames(2);
    }
    void TearDown() override {
        input.reset();
        if (window) UiFixture::TearDown();
    }
    void Send(const SDL_Event& e) { input->Handle(e); }
    // Motion and button events keep their position in different members of the SDL union, so the
    // type decides which is filled in.
    static SDL_Event Mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.button = SDL_BUTTON_LEFT;
        }
        return e;
    }
    // SDL gives finger positions as fractions of the window from 0 to 1, so 0.5 is the middle at
    // any size.
    static SDL_Event Finger(Uint32 type, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = 3;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    static SDL_Event Key(SDL_Scancode s, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = s;
        return e;
    }
    // Each comparison adds 1 or 0, so the total covers everything recorded since the test began.
    int Count(const std::string& name) const {
        int n = 0;
        for (const auto& d : deliveries) n += d.name == name;
        return n;
    }

    engine::SdlGlWindow* window = nullptr;
    std::unique_ptr<engine::SdlInput> input;
    game::UIPage* shop = nullptr;
    game::UIButton* buy = nullptr;
};

TEST_F(DesktopInputTest, AMouseClickTapsTheButton) {
    int ww = 0, wh = 0;
    window->WindowSize(ww, wh);
    Send(Mouse(SDL_MOUSEMOTION, ww / 2, wh / 2));
    Send(Mouse(SDL_MOUSEBUTTONDOWN, ww / 2, wh / 2));
    Frame();
    Send(Mouse(SDL_MOUSEBUTTONUP, ww / 2, wh / 2));
    Frame();
    EXPECT_EQ(Count("ui_vehicle_purchase"), 1);
}

TEST_F(DesktopInputTest, AFingerTapsTheButton) {
    Send(Finger(SDL_FINGERDOWN, 0.5f, 0.5f));
    Frame();
    Send(Finger(SDL_FINGERUP, 0.5f, 0.5f));
    Frame();
    EXPECT_EQ(Count("ui_vehicle_purchase"), 1);
    // A quick press and lift between two frames is a tap all the same.
    Frames(30);
    // No frame runs between these two events, so the input must keep both instead of only the
    // latest state.
    Send(Finger(SDL_FINGERDOWN, 0.4f, 0.6f));
    Send(Finger(SDL_FINGERUP, 0.4f, 0.6f));
    Frame();
    EXPECT_EQ(Count("ui_vehicle_purchase"), 2);
}

TEST_F(DesktopInputTest, EscapeClosesTheOpenPage) {
    Send(Key(SDL_SCANCODE_ESCAPE, true));
    Frame();
    Send(Key(SDL_SCANCODE_ESCAPE, false));
    Frame();
    EXPECT_EQ(Count("ui_shop_close"), 1);
    EXPECT_EQ(Count("ui_vehicle_purchase"), 0);
    // Held down, it closes one page, not one a frame.
    Send(Key(SDL_SCANCODE_ESCAPE, true));
    // The count was 1 before this press, so 2 after ten frames means the held key acted once.
    Frames(10);
    EXPECT_EQ(Count("ui_shop_close"), 2);
}

}  // namespace
