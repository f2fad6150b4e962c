#pragma once

#include <concepts>
#include <cstdint>
#include <deque>
#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "engine/tween/Tween.h"

namespace engine {

// A colour type tweens through its four float channels, so any engine or game colour with
// r, g, b, a members (and brace construction from them) works without registering it.
template <class C>
concept ColorLike = requires(const C& c) {
    { c.r } -> std::convertible_to<float>;
    { c.g } -> std::convertible_to<float>;
    { c.b } -> std::convertible_to<float>;
    { c.a } -> std::convertible_to<float>;
    C{c.r, c.g, c.b, c.a};
};

// Owns and advances value tweens. Each tween moves a value from a getter's reading (taken when
// it starts moving) to an end value over a duration, writing start + (end - start) * ease(t)
// through a setter every update, component by component for vectors and colours; at the end
// it writes the end value, runs its completion callback once and is discarded.
//
// The frame loop calls Update once per frame. Tweens live in one contiguous array advanced in
// creation order; their callbacks sit in a separate table so the per-frame walk stays compact.
// User code (getters, setters, completion callbacks) may start and kill tweens freely, its own
// included: new tweens first move on the next Update, and killed tweens are cleaned up only
// once no tween code is running.
class TweenManager {
public:
    template <class T>
    using Getter = std::function<T()>;
    template <class T>
    using Setter = std::function<void(const T&)>;

    TweenManager() = default;
    ~TweenManager() = default;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // The process-wide manager the game's tweens run on.
    static TweenManager& Default();

    // Start a tween of a float, glm::vec2, glm::vec3, glm::vec4 or colour value. The type comes
    // from `end`; getter and setter may be any callables that fit. A negative duration counts as 0.
    template <class T>
    Tween To(std::type_identity_t<Getter<T>> getter, std::type_identity_t<Setter<T>> setter, const T& end,
             float duration);

    // Advance every tween started before this call: scaled tweens by scaledDelta, unscaled ones
    // (SetUpdate(true)) by unscaledDelta.
    void Update(float scaledDelta, float unscaledDelta);

    // Kill every tween without completing it.
    void KillAll();
    // Tweens neither completed nor killed.
    int ActiveCount() const { return active_; }

private:
    friend class Tween;

    template <class T>
    struct Channel {
        Getter<T> get;
        Setter<T> set;
    };
    using AnyChannel =
        std::variant<Channel<float>, Channel<glm::vec2>, Channel<glm::vec3>, Channel<glm::vec4>>;

    // The per-frame state of one tween. Values of every type are held in four lanes.
    struct Record {
        glm::vec4 start{0.0f};
        glm::vec4 end{0.0f};
        float duration = 0.0f;
        float delay = 0.0f;
        float waited = 0.0f;   // time spent in the delay
        float elapsed = 0.0f;  // time spent moving
        std::uint32_t slot = 0;
        EaseKind ease = EaseKind::Unset;
        bool unscaled = false;
        bool started = false;  // the delay has run and the start value was read
        bool dead = false;     // completed or killed; removed by the next Compact
    };
    struct Callbacks {
        AnyChannel channel;
        std::function<void()> onComplete;
    };
    // Maps a handle to its record; the generation changes when the tween dies.
    struct Slot {
        std::uint32_t generation = 1;
        std::uint32_t index = 0;
    };
    class CallGuard;

    Tween Start(AnyChannel channel, const glm::vec4& end, float duration);
    Record* Find(const Tween& handle);
    const Record* Find(const Tween& handle) const;
    void Kill(const Tween& handle, bool complete);
    void Step(std::size_t index, float scaledDelta, float unscaledDelta);
    void Finish(std::size_t index);
    void Retire(Record& record);
    glm::vec4 Read(std::uint32_t slot);
    void Write(std::uint32_t slot, const glm::vec4& lanes);
    void Compact();

    std::vector<Record> tweens_;  // creation order
    std::vector<Slot> slots_;
    // Indexed by slot. A deque, so callbacks keep their address while tweens are added
    // from inside one of them.
    std::deque<Callbacks> callbacks_;
    std::vector<std::uint32_t> freeSlots_;
    int active_ = 0;
    int deadRecords_ = 0;
    int callDepth_ = 0;  // > 0 while user code called by this manager runs
};

template <class T>
Tween TweenManager::To(std::type_identity_t<Getter<T>> getter, std::type_identity_t<Setter<T>> setter,
                       const T& end, float duration) {
    if constexpr (std::is_same_v<T, float>) {
        return Start(Channel<float>{std::move(getter), std::move(setter)}, glm::vec4(end, 0.0f, 0.0f, 0.0f),
                     duration);
    } else if constexpr (std::is_same_v<T, glm::vec2>) {
        return Start(Channel<T>{std::move(getter), std::move(setter)}, glm::vec4(end, 0.0f, 0.0f), duration);
    } else if constexpr (std::is_same_v<T, glm::vec3>) {
        return Start(Channel<T>{std::move(getter), std::move(setter)}, glm::vec4(end, 0.0f), duration);
    } else if constexpr (std::is_same_v<T, glm::vec4>) {
        return Start(Channel<T>{std::move(getter), std::move(setter)}, end, duration);
    } else {
        static_assert(ColorLike<T>, "tween values are float, glm::vec2, glm::vec3, glm::vec4 or a colour");
        if (!getter || !setter) return Start(Channel<glm::vec4>{}, glm::vec4(0.0f), duration);
        return Start(Channel<glm::vec4>{[get = std::move(getter)] {
                                            const T c = get();
                                            return glm::vec4(c.r, c.g, c.b, c.a);
                                        },
                                        [set = std::move(setter)](const glm::vec4& v) {
                                            set(T{v.r, v.g, v.b, v.a});
                                        }},
                     glm::vec4(end.r, end.g, end.b, end.a), duration);
    }
}

namespace tween {

// Start a tween on the default manager.
template <class T>
Tween To(std::type_identity_t<TweenManager::Getter<T>> getter,
         std::type_identity_t<TweenManager::Setter<T>> setter, const T& end, float duration) {
    return TweenManager::Default().To<T>(std::move(getter), std::move(setter), end, duration);
}

}  // namespace tween

}  // namespace engine
