#pragma once

#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/tween/TweenManager.h"

namespace game {

// Starts the tween components' tweens on the engine's default manager.
//
// A running tween outlives the component that started it: disabling or destroying a tween
// component leaves its tween alone. The getter, setter and completion handler therefore
// reach the component through a weak reference and do nothing once it has been freed (a
// scene switch in the middle of a fade must not write into freed memory).
class TweenDriver {
public:
    struct Settings {
        float duration = 0;
        engine::EaseKind ease = engine::EaseKind::Unset;
        float delay = 0;
        bool unscaled = false;
    };

    // get(C&) -> T reads the component's current value, set(C&, const T&) applies one,
    // done(C&) is the completion handler.
    template <class T, class C, class Get, class Set, class Done>
    static engine::Tween Start(C& self, const T& end, const Settings& s, Get get, Set set, Done done) {
        const engine::Ref<C> ref(&self);
        engine::Tween tween = engine::TweenManager::Default().To<T>(
            [ref, get = std::move(get)]() -> T {
                C* c = ref.Get();
                return c ? get(*c) : T{};
            },
            [ref, set = std::move(set)](const T& v) {
                if (C* c = ref.Get()) set(*c, v);
            },
            end, s.duration);
        tween.SetEase(s.ease)
            .SetDelay(s.delay)
            .SetUpdate(s.unscaled)
            .OnComplete([ref, done = std::move(done)] {
                if (C* c = ref.Get()) done(*c);
            });
        return tween;
    }

    // A sibling component, looked up on first need and kept; while the object has none the
    // look-up is repeated on every call.
    template <class T>
    static T* Find(const engine::Component& self, engine::Ref<T>& cache) {
        if (T* t = cache.Get()) return t;
        T* t = self.GetComponent<T>();
        cache = t;
        return t;
    }
};

}  // namespace game
