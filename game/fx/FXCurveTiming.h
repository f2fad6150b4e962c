#pragma once

namespace game {

// The pass timing every curve player shares. Each frame the timer counts up to the duration
// (passing it for one frame), then restarts at 0 when looping or holds at the duration.
struct FXCurveTiming {
    // Advances `timer` by dt and returns the normalised time to evaluate the curve at. `ended`
    // is set on the frames a non-looping pass holds its end.
    static float Step(float& timer, float duration, bool loop, float dt, bool& ended) {
        ended = false;
        if (timer < duration) {
            timer += dt;
        } else if (loop) {
            timer = 0;
        } else {
            timer = duration;
            ended = true;
        }
        return Normalised(timer, duration);
    }
    // A pass without length is always at its end (0 / 0 would feed the curve NaN).
    static float Normalised(float timer, float duration) { return duration > 0 ? timer / duration : 1.0f; }
};

}  // namespace game
