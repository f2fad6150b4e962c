#include "bench/BenchSupport.h"

#include <SDL.h>

#include <algorithm>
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
    if (!window->IsOpen()) return nullptr;
    int w = 0, h = 0;
    window->WindowSize(w, h);
    if (w != width || h != height) SDL_SetWindowSize(window->Window(), width, height);
    window->MakeCurrent();
    return window;
}

double Percentile(std::vector<double> values, double share) {
    if (values.empty()) return 0;
    const size_t at = std::min(values.size() - 1,
                               static_cast<size_t>(share * static_cast<double>(values.size() - 1) + 0.5));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
    return values[at];
}

}  // namespace bench
