#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

// Keeps the facts of one run of the program for its summary (`--report`): the wall time of
// every frame, the time the start map took to load, when each map was cleared, the money the
// run started with. Lives on a survivor object from start-up to the end; at quit it takes the
// summary while the scene is still there.
class RunRecorder : public engine::Component {
public:
    static void RegisterType();
    static inline engine::Ref<RunRecorder> instance;

    using Value = std::variant<bool, std::int64_t, double, std::string>;
    using Summary = std::map<std::string, Value>;

    // The flat summary of the run so far: the scene, time, money, the road of the resources,
    // the progress and the frame times.
    Summary Collect() const;
    // The summary taken when the application last quit; empty before. It outlives the
    // recorder, so the executable can write it after the runtime is gone.
    static const Summary& Final() { return final; }

    // A frame interval not measured by this recorder (tests, benchmarks).
    void AddFrameTime(double ms) { frameMs.push_back(static_cast<float>(ms)); }
    double LoadMs() const { return loadMs; }
    // Median and 99th percentile of the frame times so far, milliseconds (0 without frames).
    double FrameMsPercentile(double share) const;

    void OnCreate() override;
    void OnFrame() override;
    void OnAppQuit() override;

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point created{};
    Clock::time_point last{};
    bool timing = false;
    std::string scenePath;
    std::vector<float> frameMs;
    double loadMs = 0;
    std::int64_t startMoney = -1;
    double clearSeconds = -1;
    std::string mapsCleared;
    // The scene paths the run was in, in order ("scenes/menu,scenes/map_1").
    std::string scenesVisited;
    static inline Summary final;
};

}  // namespace game
