/*
 * Advances the scaled and real clocks once per frame and lets DeltaTime switch to the fixed step
 * and back, with frameDelta_ keeping the frame's own value meanwhile.
 */
#include "engine/core/Time.h"

namespace engine {

void Time::BeginFrame(float unscaledDelta) {
    unscaledDeltaTime_ = unscaledDelta;
    frameDelta_ = unscaledDelta * timeScale_;
    deltaTime_ = frameDelta_;
    time_ += frameDelta_;
    realTime_ += unscaledDelta;
    frameCount_++;
}

void Time::SetPhysicsStep(bool inStep) {
    inPhysicsStep_ = inStep;
    deltaTime_ = inStep ? fixedDeltaTime_ : frameDelta_;
}

// fixedDeltaTime_ keeps its value.
void Time::Reset() {
    deltaTime_ = frameDelta_ = unscaledDeltaTime_ = 0;
    timeScale_ = 1;
    time_ = realTime_ = 0;
    frameCount_ = 0;
    targetFrameRate_ = -1;
    inPhysicsStep_ = false;
}

}  // namespace engine
