#pragma once

#include <cstdint>

namespace engine {

// Frame timing, read by every component. The frame loop owns the values; headless runs
// feed a fixed delta so the same inputs replay the same game.
class Time {
public:
    static float DeltaTime() { return deltaTime_; }
    static float UnscaledDeltaTime() { return unscaledDeltaTime_; }
    static float TimeScale() { return timeScale_; }
    static void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    static float FixedDeltaTime() { return fixedDeltaTime_; }
    static void SetFixedDeltaTime(float step) { fixedDeltaTime_ = step; }
    // Scaled time since start, and unscaled ("real") time since start.
    static double Now() { return time_; }
    static double RealTime() { return realTime_; }
    static int64_t FrameCount() { return frameCount_; }
    static int TargetFrameRate() { return targetFrameRate_; }
    static void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    // True while physics steps run (DeltaTime then reads the fixed step).
    static bool InPhysicsStep() { return inPhysicsStep_; }

    // Used by the frame loop only.
    static void BeginFrame(float unscaledDelta);
    static void SetPhysicsStep(bool inStep);
    static void Reset();

private:
    static inline float deltaTime_ = 0;
    static inline float frameDelta_ = 0;
    static inline float unscaledDeltaTime_ = 0;
    static inline float timeScale_ = 1;
    static inline float fixedDeltaTime_ = 0.02f;
    static inline double time_ = 0;
    static inline double realTime_ = 0;
    static inline int64_t frameCount_ = 0;
    static inline int targetFrameRate_ = -1;
    static inline bool inPhysicsStep_ = false;
};

}  // namespace engine
