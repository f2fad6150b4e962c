#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/core/Mathf.h"
#include "engine/input/Input.h"

namespace engine {

class SdlGlWindow;

// Turns SDL events into engine::Input: the mouse and the first finger become the one UI
// pointer (in drawable pixels, y up), keys go to Input's key table, and the first gamepad's
// left stick (and its d-pad, as arrow keys) steers like the keyboard does; its face, back and
// start buttons are keys of their own (east and back mean "go back", as Escape does).
class SdlInput {
public:
    // Stick travel ignored around the centre, so a worn stick does not creep.
    static constexpr float STICK_DEAD_ZONE = 0.15f;

    explicit SdlInput(const SdlGlWindow& window);
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // Feeds one event; true when it was about input.
    bool Handle(const SDL_Event& event);
    // Once per frame before the frame runs: reads the gamepad stick.
    void Update();
    // The window lost focus: nothing stays held.
    void ReleaseAll();
    // The gamepad that steers (the first one connected), or null.
    SDL_GameController* ActiveController() const {
        return controllers_.empty() ? nullptr : controllers_.front();
    }

    // A window point (screen coordinates, y down) as a drawable pixel position with y up.
    static Vec2 ToScreen(float windowX, float windowY, int windowWidth, int windowHeight, int drawableWidth,
                         int drawableHeight);
    // The engine key for a physical key (None for keys the game does not know).
    static Input::Key KeyFor(SDL_Scancode scancode);
    // A raw stick reading (-32768..32767 per axis, y down) as -1..1 with y up, a radial dead
    // zone removed and the rest rescaled to reach 1 at full travel.
    static Vec2 StickValue(int16_t x, int16_t y, float deadZone = STICK_DEAD_ZONE);

private:
    Vec2 WindowPointToScreen(float x, float y) const;
    void OpenController(int deviceIndex);
    void CloseController(int32_t instanceId);
    void ReleasePadKeys();
    static Input::Key PadKey(int i);

    const SdlGlWindow& window_;
    std::vector<SDL_GameController*> controllers_;
    bool fingerDown_ = false;
    SDL_FingerID finger_ = 0;
    bool mouseDown_ = false;
    static constexpr int PAD_KEYS = 10;
    bool padKeys_[PAD_KEYS] = {};
    bool controllerInit_ = false;
};

}  // namespace engine
