/*
 * Runs the game in a window: Run opens it, installs the GL backend and loops over events, input,
 * one runtime frame, swap and pacing until something ends the run. A WindowedRunner instance
 * handles the events of that loop and holds the closed, paused and screenshot flags that Run reads
 * or that pair up the pause messages. If the window or the GL backend fails, Run hands over to
 * App::RunHeadless. Teardown goes in reverse order of setup, since input, rumble and GL objects
 * depend on what was made before them.
 */
#include "engine/app/WindowedRunner.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <thread>

#include "engine/app/App.h"
#include "engine/app/FramePacer.h"
#include "engine/app/SdlGamepadRumble.h"
#include "engine/app/SdlGlWindow.h"
#include "engine/app/SdlInput.h"
#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/RunReport.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Screen.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/services/Haptics.h"
#include "engine/services/SaveStore.h"

namespace engine {

namespace {

// Copies pixel size and DPI together, because moving to another display can change either one.
void SyncScreen(const SdlGlWindow& window) {
    int w = 0, h = 0;
    window.DrawableSize(w, h);
    Screen::SetSize(w, h);
    Screen::SetDpi(window.Dpi());
}

// The interval vsync holds swaps to, or 0 without vsync (or an unknown refresh rate).
double VsyncInterval(const SdlGlWindow& window) {
    if (SDL_GL_GetSwapInterval() == 0 || !window.Window()) return 0;
    SDL_DisplayMode mode{};
    if (SDL_GetWindowDisplayMode(window.Window(), &mode) != 0 || mode.refresh_rate <= 0) return 0;
    // At 60 Hz this is 1/60, about 0.0167 seconds.
    return 1.0 / mode.refresh_rate;
}

}  // namespace

WindowedRunner::WindowedRunner(const AppOptions& options, Runtime& rt, SdlGlWindow& window, SdlInput& input)
    : options_(options), rt_(rt), window_(window), input_(input) {}

// Window events act only when they carry this window's id. Everything except SDL_QUIT also goes on
// to input_.Handle, including the F11 and F12 presses used here.
void WindowedRunner::HandleEvent(const SDL_Event& e) {
    if (e.type == SDL_QUIT) {
        closed_ = true;
        return;
    }
    if (e.type == SDL_WINDOWEVENT && e.window.windowID == window_.WindowId()) {
        switch (e.window.event) {
            case SDL_WINDOWEVENT_FOCUS_LOST:
                // Done on every focus loss, even in a screenshot run or when already paused, since
                // the key and button releases may go to another window.
                input_.ReleaseAll();
                // A screenshot run must not stall on a window that never gets focus.
                if (!paused_ && options_.screenshot.empty()) {
                    paused_ = true;
                    rt_.SendAppPause(true);
                }
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                // The flag keeps the messages in pairs: no resume is sent without a pause before
                // it, as with the first focus of a new window.
                if (paused_) {
                    paused_ = false;
                    rt_.SendAppPause(false);
                }
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESIZED:
            case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                SyncScreen(window_);
                break;
            case SDL_WINDOWEVENT_CLOSE:
                closed_ = true;
                break;
            default:
                break;
        }
    }
    // Without the repeat check, holding F11 would keep flipping full screen.
    if (e.type == SDL_KEYDOWN && !e.key.repeat) {
        if (e.key.keysym.scancode == SDL_SCANCODE_F11) {
            window_.ToggleFullscreen();
            SyncScreen(window_);
        } else if (e.key.keysym.scancode == SDL_SCANCODE_F12) {
            screenshotRequested_ = true;
        }
    }
    input_.Handle(e);
}

void WindowedRunner::PollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
}

// Reading clears the request, so several presses within one frame give one screenshot.
bool WindowedRunner::TakeScreenshotRequest() {
    const bool was = screenshotRequested_;
    screenshotRequested_ = false;
    return was;
}

std::string WindowedRunner::ScreenshotPath() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char name[64];
    std::strftime(name, sizeof(name), "screenshot-%Y%m%d-%H%M%S", &local);
    const std::filesystem::path dir = SaveStore::Directory();
    std::filesystem::path path = dir / (std::string(name) + ".png");
    // The name is only exact to the second, so a second shot in the same second gets "-2", the
    // next "-3", and no file is overwritten.
    for (int i = 2; std::filesystem::exists(path); ++i)
        path = dir / (std::string(name) + "-" + std::to_string(i) + ".png");
    return path.string();
}

int WindowedRunner::Run(const AppOptions& options, Runtime& rt) {
    const bool screenshotRun = !options.screenshot.empty();
    SdlGlWindow window;
    SdlGlWindow::Settings settings;
    settings.title = ProjectSettings::Get().application.title;
    settings.width = options.width;
    settings.height = options.height;
    settings.fullscreen = options.fullscreen;
    if (!window.Open(settings)) {
        Log::Warning("no window: running headless");
        return App::RunHeadless(options, rt);
    }
    // Comes after Open, which makes the GL context current. RenderBackend takes ownership, so gl
    // is a borrowed pointer that must not be used after Uninstall.
    auto* gl = static_cast<GlRenderBackend*>(RenderBackend::Install(std::make_unique<GlRenderBackend>(true)));
    if (!gl->Ok()) {
        RenderBackend::Uninstall();
        window.Close();
        Log::Warning("the GL backend cannot draw here: running headless");
        return App::RunHeadless(options, rt);
    }
    // A GPU starts at the project's default level, GL drawing in software at the one it can
    // keep at speed; a level chosen already (the command line's) wins.
    QualitySettings::UseRendererDefault(gl->SoftwareRasteriser());
    // The run report says what drew (the app's part gives the level at the end of the run).
    const bool software = gl->SoftwareRasteriser();
    // The lambda captures a copied bool rather than gl, because it stays registered after the
    // backend has been uninstalled.
    RunReport::AddContributor("render", [software](RunReport& r) {
        r.Set("softwareRasteriser", RunReport::Value(software));
    });
    SyncScreen(window);
    int status = 0;
    {
        // The inner scope destroys the runner and the input before the window they refer to is
        // closed.
        SdlInput input(window);
        // Haptic pulses become the gamepad's rumble while this window's input lives.
        Haptics::InstallBackend(std::make_unique<SdlGamepadRumble>(input));
        WindowedRunner runner(options, rt, window, input);
        // A screenshot run draws at least one frame, so a frame count of 0 or below becomes 1. The
        // -1 for other runs is not consulted.
        const int screenshotAfter = screenshotRun ? std::max(1, options.frames) : -1;
        const Uint64 frequency = SDL_GetPerformanceFrequency();
        Uint64 last = SDL_GetPerformanceCounter();
        int64_t frame = 0;
        double simulated = 0;
        while (!App::QuitRequested()) {
            runner.PollEvents();
            if (runner.CloseRequested()) break;
            // A negative limit means none. Screenshot runs skip both limits and end at the check
            // after the frame.
            if (!screenshotRun && options.frames >= 0 && frame >= options.frames) break;
            // The small tolerance keeps rounding in the summed steps from costing an extra frame.
            if (!screenshotRun && options.seconds >= 0 && simulated >= options.seconds - 1e-9) break;

            const Uint64 now = SDL_GetPerformanceCounter();
            float dt = static_cast<float>(static_cast<double>(now - last) / static_cast<double>(frequency));
            last = now;
            // A stall of 2 seconds moves the game on by 0.1 only. The simulated time adds up these
            // limited steps, so options.seconds counts game time, not clock time.
            dt = screenshotRun ? options.delta : std::clamp(dt, 0.0f, MAX_DELTA);
            // Events, gamepad and held keys all come before the frame, so the frame sees this
            // turn's input.
            input.Update();
            App::ApplyHeldKeys(simulated);
            rt.Frame(dt);
            window.Swap();
            ++frame;
            simulated += dt;
            // The game's target frame rate, where vsync does not already hold it (screenshot
            // runs step a fixed delta and need no pacing).
            if (!screenshotRun) {
                const double seconds = static_cast<double>(frequency);
                // Measured from the start of this frame, so the time spent working and swapping
                // counts towards the interval. The sleep itself ends up in the next dt, because
                // last holds the same start time.
                const double wait = FramePacer::WaitSeconds(
                    Time::TargetFrameRate(), VsyncInterval(window), static_cast<double>(now) / seconds,
                    static_cast<double>(SDL_GetPerformanceCounter()) / seconds);
                if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
            }

            if (runner.TakeScreenshotRequest()) {
                const std::string path = ScreenshotPath();
                if (gl->Screenshot(path) && !options.quiet)
                    std::printf("screenshot saved: %s\n", path.c_str());
            }
            if (screenshotRun && frame >= screenshotAfter) {
                // A picture that could not be saved makes the run return 1.
                status = gl->Screenshot(options.screenshot) ? 0 : 1;
                if (status == 0 && !options.quiet)
                    std::printf("screenshot saved: %s\n", options.screenshot.c_str());
                break;
            }
        }
        // Sent however the loop ended, while the window, input and GL backend still exist.
        rt.SendAppQuit();
        // The rumble backend was built on input, so it must go before input leaves scope.
        Haptics::UninstallBackend();
    }
    // GL objects go before their context.
    RenderBackend::Uninstall();
    window.Close();
    return status;
}

}  // namespace engine
