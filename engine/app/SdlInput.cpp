/*
 * Feeds Input from two sides: Handle translates SDL events as they arrive, and Update polls the
 * first opened gamepad once per frame. Mouse and finger share one pointer, and mouseDown_ and
 * fingerDown_ record which of them holds it, so a press from the other is dropped until it is
 * released. Pointer positions go through WindowPointToScreen, which turns window points into
 * drawable pixels with y up. padKeys_ remembers the pad buttons as last polled, so that Update
 * reports changes only; CloseController and ReleaseAll reset it along with the stick.
 */
#include "engine/app/SdlInput.h"

#include <algorithm>
#include <cmath>

#include "engine/app/SdlGlWindow.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
// The gamepad buttons read as keys, and the keys they become.
constexpr SDL_GameControllerButton PAD_BUTTONS[] = {
    SDL_CONTROLLER_BUTTON_DPAD_UP,    SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_DPAD_LEFT,
    SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_A,         SDL_CONTROLLER_BUTTON_B,
    SDL_CONTROLLER_BUTTON_X,          SDL_CONTROLLER_BUTTON_Y,         SDL_CONTROLLER_BUTTON_BACK,
    SDL_CONTROLLER_BUTTON_START};
// Paired with PAD_BUTTONS by position, and PAD_KEYS in the header must equal the length of both. A
// new button needs an entry at the same index in each table, because PadKey does not check its
// index.
constexpr Input::Key PAD_KEY_OF[] = {Input::Key::UpArrow,     Input::Key::DownArrow, Input::Key::LeftArrow,
                                     Input::Key::RightArrow,  Input::Key::GamepadA,  Input::Key::GamepadB,
                                     Input::Key::GamepadX,    Input::Key::GamepadY,  Input::Key::GamepadBack,
                                     Input::Key::GamepadStart};
}  // namespace

Input::Key SdlInput::PadKey(int i) {
    return PAD_KEY_OF[i];
}

SdlInput::SdlInput(const SdlGlWindow& window) : window_(window) {
    // Remembered so that the destructor quits the subsystem only if it was started here. A failure
    // costs the gamepad alone; keyboard and pointer still work.
    controllerInit_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!controllerInit_) Log::Warning("no gamepad support: ", SDL_GetError());
    // Touch screens also send mouse events; we take the fingers themselves.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
}

SdlInput::~SdlInput() {
    // The pads are closed while their subsystem is still running; quitting it first would leave
    // the handles dangling.
    for (SDL_GameController* c : controllers_) SDL_GameControllerClose(c);
    controllers_.clear();
    if (controllerInit_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Scales by drawable over window size, then flips y against the drawable height. With a 400x800
// window and an 800x1600 drawable, the point (100, 200) becomes (200, 1600 - 400) = (200, 1200). A
// window size of zero gives scale 1 instead of a division by zero.
Vec2 SdlInput::ToScreen(float windowX, float windowY, int windowWidth, int windowHeight, int drawableWidth,
                        int drawableHeight) {
    const float sx = windowWidth > 0 ? static_cast<float>(drawableWidth) / static_cast<float>(windowWidth) : 1.0f;
    const float sy = windowHeight > 0 ? static_cast<float>(drawableHeight) / static_cast<float>(windowHeight) : 1.0f;
    return {windowX * sx, static_cast<float>(drawableHeight) - windowY * sy};
}

Vec2 SdlInput::WindowPointToScreen(float x, float y) const {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    window_.WindowSize(ww, wh);
    window_.DrawableSize(dw, dh);
    return ToScreen(x, y, ww, wh, dw, dh);
}

// The three ranges are mapped by offset, so Input::Key must keep its letters, its digits 1 to 9
// and F1 to F12 consecutive and in SDL's order. F3, for example, is SDL's F1 plus 2 and becomes
// K::F1 plus 2.
Input::Key SdlInput::KeyFor(SDL_Scancode s) {
    using K = Input::Key;
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z)
        return static_cast<K>(static_cast<int>(K::A) + (static_cast<int>(s) - SDL_SCANCODE_A));
    // SDL places 0 after 9, so the range stops at 9 and 0 has its own case below.
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9)
        return static_cast<K>(static_cast<int>(K::Alpha1) + (static_cast<int>(s) - SDL_SCANCODE_1));
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12)
        return static_cast<K>(static_cast<int>(K::F1) + (static_cast<int>(s) - SDL_SCANCODE_F1));
    switch (s) {
        case SDL_SCANCODE_0: return K::Alpha0;
        case SDL_SCANCODE_SPACE: return K::Space;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER: return K::Return;
        case SDL_SCANCODE_ESCAPE: return K::Escape;
        case SDL_SCANCODE_TAB: return K::Tab;
        case SDL_SCANCODE_BACKSPACE: return K::Backspace;
        case SDL_SCANCODE_DELETE: return K::Delete;
        case SDL_SCANCODE_LSHIFT: return K::LeftShift;
        case SDL_SCANCODE_RSHIFT: return K::RightShift;
        case SDL_SCANCODE_LCTRL: return K::LeftControl;
        case SDL_SCANCODE_RCTRL: return K::RightControl;
        case SDL_SCANCODE_LALT: return K::LeftAlt;
        case SDL_SCANCODE_RALT: return K::RightAlt;
        case SDL_SCANCODE_UP: return K::UpArrow;
        case SDL_SCANCODE_DOWN: return K::DownArrow;
        case SDL_SCANCODE_LEFT: return K::LeftArrow;
        case SDL_SCANCODE_RIGHT: return K::RightArrow;
        default: return K::None;
    }
}

// Dividing by 32767 takes -32768 slightly past -1, hence the clamp on each axis. The dead zone
// applies to the length, not to each axis, so the direction is kept. With a dead zone of 0.15, a
// length of 0.575 becomes 0.425 / 0.85 = 0.5, and a diagonal longer than 1 is cut to 1.
Vec2 SdlInput::StickValue(int16_t x, int16_t y, float deadZone) {
    Vec2 v(std::max(-1.0f, static_cast<float>(x) / 32767.0f), -std::max(-1.0f, static_cast<float>(y) / 32767.0f));
    const float len = glm::length(v);
    // Also guards both divisions below: a centred stick has length 0, and a dead zone of 1 would
    // make the divisor 0.
    if (len <= deadZone || deadZone >= 1.0f) return Vec2(0);
    const float scaled = std::min(1.0f, (len - deadZone) / (1.0f - deadZone));
    return v / len * scaled;
}

// Takes a device index, as the added event carries, whereas CloseController takes an instance id,
// as the removed event does; the two are not interchangeable. New pads go to the end of the list,
// so the one already steering stays in charge.
void SdlInput::OpenController(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) return;
    for (SDL_GameController* known : controllers_)
        if (known == c) return;
    controllers_.push_back(c);
}

void SdlInput::CloseController(int32_t instanceId) {
    for (auto it = controllers_.begin(); it != controllers_.end(); ++it) {
        SDL_Joystick* j = SDL_GameControllerGetJoystick(*it);
        if (j && SDL_JoystickInstanceID(j) == instanceId) {
            // Must be read before erase, which invalidates the iterator. Unplugging a pad that
            // does not steer leaves the held keys alone; if the first one goes, the next in the
            // list steers from the following Update.
            const bool steering = it == controllers_.begin();
            SDL_GameControllerClose(*it);
            controllers_.erase(it);
            if (steering) {
                // Nothing of the unplugged pad stays held.
                Input::SetGamepadLeftStick(Vec2(0));
                ReleasePadKeys();
            }
            return;
        }
    }
}

// True means the event was of an input kind, even when it was ignored, as a right click or a
// second finger is.
bool SdlInput::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // The key is already down in Input, so the system's auto-repeat adds nothing.
            if (e.key.repeat) return true;
            Input::Key k = KeyFor(e.key.keysym.scancode);
            if (k != Input::Key::None) Input::SetKey(k, e.type == SDL_KEYDOWN);
            return true;
        }
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || fingerDown_) return true;
            mouseDown_ = true;
            Input::PointerDown(WindowPointToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            return true;
        case SDL_MOUSEBUTTONUP:
            // A release counts only if its press was taken here. This drops the button-up that
            // follows a press ignored because of a finger, or one already ended by ReleaseAll.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) return true;
            mouseDown_ = false;
            Input::PointerUp(WindowPointToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            return true;
        case SDL_MOUSEMOTION:
            // While a finger holds the pointer, mouse motion must not drag it elsewhere.
            if (e.motion.which == SDL_TOUCH_MOUSEID || fingerDown_) return true;
            Input::PointerMove(WindowPointToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            return true;
        case SDL_MOUSEWHEEL:
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return true;
            // SDL negates the wheel values when the direction is flipped, so multiplying by -1
            // restores the usual sign.
            Input::Scroll(Vec2(static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)) *
                          (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f));
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int ww = 0, wh = 0;
            window_.WindowSize(ww, wh);
            // Finger coordinates are shares of the window, so they are first made window points:
            // (0.5, 0.25) in a 400x800 window is (200, 200). The same conversion as for the mouse
            // then applies.
            const Vec2 p = WindowPointToScreen(e.tfinger.x * static_cast<float>(ww), e.tfinger.y * static_cast<float>(wh));
            if (e.type == SDL_FINGERDOWN) {
                // One pointer: later fingers are ignored until the first one lifts.
                if (fingerDown_ || mouseDown_) return true;
                fingerDown_ = true;
                finger_ = e.tfinger.fingerId;
                Input::PointerDown(p);
            } else if (fingerDown_ && e.tfinger.fingerId == finger_) {
                if (e.type == SDL_FINGERMOTION) {
                    Input::PointerMove(p);
                } else {
                    // Only the finger that pressed gets here, so lifting an ignored one does not
                    // end the touch.
                    fingerDown_ = false;
                    Input::PointerUp(p);
                    Input::PointerLeave();  // a lifted finger hovers nothing
                }
            }
            return true;
        }
        case SDL_CONTROLLERDEVICEADDED:
            OpenController(e.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            CloseController(e.cdevice.which);
            return true;
        case SDL_WINDOWEVENT:
            // During a press the pointer is kept, so a drag can go past the window's edge and come
            // back.
            if (e.window.event == SDL_WINDOWEVENT_LEAVE && !mouseDown_ && !fingerDown_) {
                Input::PointerLeave();
                return true;
            }
            return false;
        default:
            return false;
    }
}

void SdlInput::Update() {
    if (controllers_.empty()) return;
    SDL_GameController* c = controllers_.front();
    Input::SetGamepadLeftStick(StickValue(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX),
                                          SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY)));
    for (int i = 0; i < PAD_KEYS; ++i) {
        const bool down = SDL_GameControllerGetButton(c, PAD_BUTTONS[i]) != 0;
        // Only edges, so the d-pad does not override the keyboard's own arrows.
        if (down != padKeys_[i]) Input::SetKey(PadKey(i), down);
        // Stored for every button, changed or not, as the baseline for the next frame's
        // comparison.
        padKeys_[i] = down;
    }
}

void SdlInput::ReleasePadKeys() {
    for (int i = 0; i < PAD_KEYS; ++i) {
        // Only keys this pad pressed are let go; other keys held on the keyboard are untouched.
        if (padKeys_[i]) Input::SetKey(PadKey(i), false);
        padKeys_[i] = false;
    }
}

void SdlInput::ReleaseAll() {
    Input::ReleaseAllKeys();
    Input::SetGamepadLeftStick(Vec2(0));
    // Input has already dropped all keys, so the flags are cleared without sending releases. A
    // button still down at the next Update then counts as a new press.
    for (bool& k : padKeys_) k = false;
    if (mouseDown_ || fingerDown_) {
        // There is no event to take a position from, so the pointer lifts where it last was.
        Input::PointerUp(Input::PointerPosition());
        mouseDown_ = fingerDown_ = false;
    }
}

}  // namespace engine
