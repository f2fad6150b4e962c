#pragma once

// Components that write every lifecycle call to one shared log, so tests can compare the
// exact order of calls across objects.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace core_test {

inline std::vector<std::string>& Events() {
    static std::vector<std::string> events;
    return events;
}
// Hooks stop running once a test body is over (the runtime's teardown calls OnDisable and
// OnDestroy after the locals a hook may have captured are gone).
inline bool& HooksArmed() {
    static bool armed = true;
    return armed;
}

// Events whose text contains `part`, in order.
inline std::vector<std::string> EventsWith(const std::string& part) {
    std::vector<std::string> out;
    for (auto& e : Events())
        if (e.find(part) != std::string::npos) out.push_back(e);
    return out;
}

class Rec : public engine::Component {
public:
    static void RegisterType();
    using Hook = std::function<void(Rec&)>;
    std::string tag;  // defaults to "<object>.<component index>"
    Hook onCreate, onEnable, onDisable, onStart, onDestroy;
    int creates = 0, enables = 0, disables = 0, starts = 0, destroys = 0;
    int64_t startFrame = -1;
    int value = 0;
    int valueAtStart = -1;

    std::string Tag() const {
        if (!tag.empty()) return tag;
        const auto& list = Owner().Components();
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].get() == this) return Owner().name + "." + std::to_string(i);
        return Owner().name + ".?";
    }
    void Note(const std::string& what) const { Events().push_back(Tag() + " " + what); }
    static void Run(const Hook& hook, Rec& self) {
        if (hook && HooksArmed()) hook(self);
    }

    void OnCreate() override {
        creates++;
        Note("create");
        Run(onCreate, *this);
    }
    void OnEnable() override {
        enables++;
        Note("enable");
        Run(onEnable, *this);
    }
    void OnDisable() override {
        disables++;
        Note("disable");
        Run(onDisable, *this);
    }
    void OnStart() override {
        starts++;
        startFrame = engine::Time::FrameCount();
        valueAtStart = value;
        Note("start");
        Run(onStart, *this);
    }
    void OnDestroy() override {
        destroys++;
        Note("destroy");
        Run(onDestroy, *this);
    }
};

// A Rec that also takes part in the frame.
class FrameRec : public Rec {
public:
    static void RegisterType();
    std::function<void(FrameRec&)> onFrame;
    int frames = 0;
    int64_t firstFrame = -1;
    void OnFrame() override {
        if (firstFrame < 0) firstFrame = engine::Time::FrameCount();
        frames++;
        Note("frame");
        if (onFrame && HooksArmed()) onFrame(*this);
    }
};

// No hooks at all: the frame loop should forget it after one look.
class Passive : public engine::Component {};

// An object that is not alive yet: tests assemble a tree, then attach it to bring it to life
// in one go, as content loading does.
inline engine::SceneObject* Dormant(const std::string& name, engine::SceneObject* parent = nullptr,
                                    bool active = true) {
    auto* o = new engine::SceneObject(name);
    if (parent) o->SetParentInternal(parent, false, -1);
    o->SetActiveSelfSilently(active);
    return o;
}

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        Events().clear();
        HooksArmed() = true;
    }
    void TearDown() override { HooksArmed() = false; }
    engine::Runtime rt;
};

}  // namespace core_test
