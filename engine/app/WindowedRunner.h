#pragma once

#include <SDL.h>

#include <string>

#include "engine/app/AppOptions.h"

namespace engine {

class GlRenderBackend;
class Runtime;
class SdlGlWindow;
class SdlInput;

// The game in a window: SDL2 for the window and input, the GL backend for the pictures.
// Installed as the app's windowed runner when engine_app is loaded.
//
//   F11 toggles full screen; F12 saves a screenshot into the data folder.
//   Losing focus pauses the app (OnAppPause(true)), regaining it resumes; closing the window
//   sends OnAppQuit and ends the loop. Escape is left to the game.
//   --screenshot FILE with --frames N (default 1) saves the frame after N frames and exits;
//   those runs use the fixed --delta so the picture is the same every time.
//   Otherwise frames take the real time between them, capped at MAX_DELTA, with vsync, and
//   are held to Time::TargetFrameRate() where vsync does not already hold them (FramePacer).
class WindowedRunner {
public:
    static constexpr float MAX_DELTA = 0.1f;

    // The whole windowed run (the app calls it); falls back to the headless loop when no
    // window or GL context can be had.
    static int Run(const AppOptions& options, Runtime& rt);
    // Where F12 puts a screenshot: the data folder, named by the local time.
    static std::string ScreenshotPath();

    // One run's event handling, over a window and input the caller owns.
    WindowedRunner(const AppOptions& options, Runtime& rt, SdlGlWindow& window, SdlInput& input);
    // Reacts to one SDL event: window focus, size and close, F11 and F12, then input.
    void HandleEvent(const SDL_Event& event);
    // Drains SDL's queue through HandleEvent.
    void PollEvents();
    bool CloseRequested() const { return closed_; }
    bool Paused() const { return paused_; }
    // F12 was pressed since the last call.
    bool TakeScreenshotRequest();

private:
    const AppOptions& options_;
    Runtime& rt_;
    SdlGlWindow& window_;
    SdlInput& input_;
    bool closed_ = false;
    bool paused_ = false;
    bool screenshotRequested_ = false;
};

}  // namespace engine
