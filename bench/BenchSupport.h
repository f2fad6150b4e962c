#pragma once

#include <utility>
#include <vector>

namespace engine {
class SdlGlWindow;
}

namespace bench {

// The process's one hidden GL window (kept open: see the GL tests' note on driver unloading),
// sized `width` x `height` and current; null without a display or an OpenGL 3.3 core context.
engine::SdlGlWindow* GlWindow(int width = 1280, int height = 720);

// The value a share (0 to 1) of the way up the sorted values, to the nearest one: 0.5 the
// median, 0.99 the 99th percentile, 1 the worst. 0 for no values.
double Percentile(std::vector<double> values, double share);
inline double Median(std::vector<double> values) { return Percentile(std::move(values), 0.5); }

}  // namespace bench
