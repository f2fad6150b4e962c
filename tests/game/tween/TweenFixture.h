#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/reflect/EventList.h"
#include "engine/tween/TweenManager.h"

namespace tween_test {

constexpr float DT = 1.0f / 60.0f;
constexpr float EPS = 1e-3f;

// Counts the calls of an event list.
struct Calls {
    int count = 0;
    void Watch(engine::EventList& list) {
        list.AddListener([this] { ++count; });
    }
};

// A fresh runtime per test; the tween library is driven by its frames.
class TweenTest : public ::testing::Test {
protected:
    void TearDown() override { engine::Time::SetTimeScale(1.0f); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt.Frame(DT);
    }
    // Whole frames covering `seconds`.
    void Run(float seconds) { Frames(static_cast<int>(std::lround(seconds / DT))); }

    engine::SceneObject* Make(const char* name = "Widget", engine::SceneObject* parent = nullptr) {
        return engine::SceneObject::Create(name, parent ? &parent->transform : nullptr);
    }

    // Adds a component to an object that is inactive while the fields are set, so what the
    // component does on creation sees the designer's values (as when content builds it).
    template <class T>
    T* AddConfigured(engine::SceneObject* object, const std::function<void(T&)>& configure) {
        const bool wasActive = object->ActiveSelf();
        object->SetActive(false);
        T* c = object->AddComponent<T>();
        configure(*c);
        object->SetActive(wasActive);
        return c;
    }

    engine::Runtime rt;
};

}  // namespace tween_test
