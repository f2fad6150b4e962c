#pragma once

#include <bitset>
#include <vector>

#include "engine/core/Mathf.h"

namespace engine {

// What the player is doing with the keyboard, a gamepad and the pointer, filled in by the app
// (or a test) before each frame and read by the UI during it. One pointer: the mouse, or the
// first finger. Screen positions are pixels from the bottom-left corner, y up (the app flips
// the window's top-down rows).
class Input {
public:
    // clang-format off
    enum class Key {
        None = 0,
        A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
        Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
        Space, Return, Escape, Tab, Backspace, Delete,
        LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
        UpArrow, DownArrow, LeftArrow, RightArrow,
        F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
        // The first gamepad's face buttons (south, east, west, north) and its back and start.
        GamepadA, GamepadB, GamepadX, GamepadY, GamepadBack, GamepadStart,
        Count
    };
    // clang-format on

    // A pointer change in the order it happened within the frame.
    struct PointerEvent {
        enum class Type { Down, Move, Up, Leave, Scroll };
        Type type = Type::Move;
        Vec2 position{0};
        Vec2 scroll{0};
    };

    // Filling in (the app).
    static void SetKey(Key key, bool down);
    static void ReleaseAllKeys();
    // The left stick, each axis in -1..1 with y up.
    static void SetGamepadLeftStick(const Vec2& stick) { stick_ = stick; }
    static void PointerDown(const Vec2& screen);
    static void PointerMove(const Vec2& screen);
    static void PointerUp(const Vec2& screen);
    // The mouse left the window, or a finger lifted: nothing is hovered any more.
    static void PointerLeave();
    static void Scroll(const Vec2& delta);

    // Reading.
    static bool GetKey(Key key);
    // Pressed or released since the previous frame (a press let go before the frame began
    // still counts as pressed in it).
    static bool GetKeyDown(Key key);
    static bool GetKeyUp(Key key);
    // The player asked to go back: Escape, or the gamepad's east button or back button.
    static bool GetBackDown();
    static Vec2 GamepadLeftStick() { return stick_; }
    // The direction held on the arrow keys and WASD: each axis -1, 0 or 1.
    static Vec2 KeyboardDirection();
    static Vec2 PointerPosition() { return pointer_; }
    static bool PointerPressed() { return pressed_; }
    // False before the first pointer event and after PointerLeave.
    static bool PointerPresent() { return present_; }

    // The key names content uses.
    static void RegisterType();

    // Frame plumbing: the UI pass starts the frame's key edges and takes the pointer events.
    static void BeginFrame();
    static std::vector<PointerEvent> TakePointerEvents();
    static size_t PendingPointerEvents() { return events_.size(); }
    static void Reset();

private:
    static constexpr size_t KEY_COUNT = static_cast<size_t>(Key::Count);
    static inline std::bitset<KEY_COUNT> keys_;
    static inline std::bitset<KEY_COUNT> frameKeys_;
    static inline std::bitset<KEY_COUNT> previousKeys_;
    static inline std::bitset<KEY_COUNT> pressLatch_;
    static inline std::bitset<KEY_COUNT> frameDown_;
    static inline Vec2 stick_{0};
    static inline Vec2 pointer_{0};
    static inline bool pressed_ = false;
    static inline bool present_ = false;
    static inline std::vector<PointerEvent> events_;
};

}  // namespace engine
