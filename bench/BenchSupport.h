#pragma once

#include <utility>
#include <vector>

#include <string>

namespace engine {
class GlRenderBackend;
class Runtime;
class SdlGlWindow;
}  // namespace engine
namespace game {
class Building;
}

namespace bench {

// The process's one hidden GL window (kept open: see the GL tests' note on driver unloading),
// sized `width` x `height` and current; null without a display or an OpenGL 3.3 core context.
engine::SdlGlWindow* GlWindow(int width = 1280, int height = 720);
// The GL backend installed for the runtime that lives (it goes with it), drawing into that
// window at `width` x `height`, the screen's size too; null without a window or when GL cannot
// draw there.
engine::GlRenderBackend* InstallGl(int width = 1280, int height = 720);

// The value a share (0 to 1) of the way up the sorted values, to the nearest one: 0.5 the
// median, 0.99 the 99th percentile, 1 the worst. 0 for no values.
double Percentile(std::vector<double> values, double share);
inline double Median(std::vector<double> values) { return Percentile(std::move(values), 0.5); }

// A new folder under the temp folder, "rubble-bench-<name>-…"; empty when none can be made.
std::string FreshDir(const std::string& name);

// Runs `frames` frames of `dt`, adding each one's milliseconds to `into` when it is given.
void TimedFrames(engine::Runtime& rt, int frames, float dt, std::vector<double>* into);

// The world test scene with `vehicle` equipped (the saved one when null), its small brick house
// replaced by a two-storey house of about 2,000 bricks across the road `z` metres ahead, and
// its first frame run. The house, or null with `error` set.
game::Building* WorldTestWithBigHouse(engine::Runtime& rt, float z, const char* vehicle, std::string& error);

}  // namespace bench
