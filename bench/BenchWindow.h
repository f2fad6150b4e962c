#pragma once

namespace engine {
class SdlGlWindow;
}

namespace bench {

// The process's one hidden GL window (kept open: see the GL tests' note on driver unloading),
// sized `width` x `height` and current; null without a display or an OpenGL 3.3 core context.
engine::SdlGlWindow* GlWindow(int width = 1280, int height = 720);

}  // namespace bench
