/*
 * Hands out one SDL window with a GL context, created on the first call and reused afterwards.
 * Every successful call also matches the requested size and makes the context current.
 */
#include "bench/BenchWindow.h"

#include <SDL.h>

#include <cstdlib>

#include "engine/app/SdlGlWindow.h"

namespace bench {

engine::SdlGlWindow* GlWindow(int width, int height) {
    static engine::SdlGlWindow* window = [] {
        auto* w = new engine::SdlGlWindow();
        if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) {
            engine::SdlGlWindow::Settings s;
            s.width = 1280;
            s.height = 720;
            s.hidden = true;
            s.vsync = false;
            w->Open(s);
        }
        return w;
    }();
    // Opening is tried only inside the lambda, so a failed first attempt is null for good.
    if (!window->IsOpen()) return nullptr;
    int w = 0, h = 0;
    window->WindowSize(w, h);
    if (w != width || h != height) SDL_SetWindowSize(window->Window(), width, height);
    window->MakeCurrent();
    return window;
}

}  // namespace bench
