#pragma once

#include <cstdint>
#include <functional>

#include "engine/tween/Ease.h"

namespace engine {

class TweenManager;

// A handle to a running tween: a slot index plus the generation of that slot, so a handle
// kept after its tween completed or was killed simply stops answering (every call is a no-op,
// the queries say "not active"). A default-constructed handle is such a dead handle.
//
// Handles are cheap values; copy them freely. A handle must not outlive its manager (the
// default manager lives for the whole process).
class Tween {
public:
    Tween() = default;

    // Settings; each returns the handle so they chain: To(...).SetEase(..).SetDelay(..).
    Tween& SetEase(EaseKind ease);
    // Seconds to wait before moving; the start value is read from the getter when the wait
    // ends. Only has an effect before the tween starts moving.
    Tween& SetDelay(float seconds);
    // true: advance on unscaled time (keeps running while the game is paused).
    Tween& SetUpdate(bool unscaledTime);
    // Run once when the tween reaches its end value (never when killed without completing).
    Tween& OnComplete(std::function<void()> callback);

    // Stop the tween. With complete the end value is written and the completion callback
    // runs; without it neither happens. Killing a dead handle does nothing.
    void Kill(bool complete = false);

    // Alive: neither completed nor killed (a tween waiting out its delay is active).
    bool IsActive() const;
    // Active and past its delay, i.e. the value is moving.
    bool IsPlaying() const;
    // Seconds spent moving (the delay not counted), at most the duration; 0 for a dead handle.
    float Elapsed() const;

    friend bool operator==(const Tween&, const Tween&) = default;

private:
    friend class TweenManager;
    Tween(TweenManager* manager, std::uint32_t slot, std::uint32_t generation)
        : manager_(manager), slot_(slot), generation_(generation) {}

    TweenManager* manager_ = nullptr;
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
};

}  // namespace engine
