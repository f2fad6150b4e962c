#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"

namespace engine {

// The frame loop and the lifecycle of every object. One runtime is current at a time
// (the app's, or a test's). One frame, in order:
//   input -> physics steps (OnPhysicsStep, world step, trigger and collision events)
//   -> OnStart of new components -> OnFrame -> routines -> scheduled calls -> tweens
//   -> OnLateFrame -> audio and render -> deferred destroys -> a pending scene switch.
class Runtime {
public:
    // The moments at which engine rooms plug their systems into the frame.
    enum class Phase {
        FrameStart,      // before anything else: input
        FixedStep,       // once per fixed step, after the components' OnPhysicsStep: the world step
        AfterFrame,      // after OnFrame, routines and scheduled calls: tweens, animation
        AfterLateFrame,  // after OnLateFrame: cameras follow, the listener and sounds update
        Render,          // drawing
        EndOfFrame,      // after the deferred destroys: a pending scene switch
        Shutdown,        // when the runtime is torn down, before the scenes are freed
    };
    using SystemFn = std::function<void(Runtime&)>;
    // Registers a system for every runtime (rooms do this from static initialisers).
    // Systems of one phase run by ascending order, then by registration.
    static void RegisterSystem(Phase phase, int order, std::string name, SystemFn fn);

    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;
    static Runtime& Current();
    static bool HasCurrent();

    // Runs one frame with the given unscaled delta in seconds.
    void Frame(float unscaledDelta);
    // Runs frames with a fixed delta.
    void RunFrames(int count, float delta = 1.0f / 60.0f);
    int64_t FramesRun() const { return framesRun_; }
    int MaxPhysicsStepsPerFrame() const { return maxPhysicsSteps_; }
    void SetMaxPhysicsStepsPerFrame(int n) { maxPhysicsSteps_ = n; }

    Scene& ActiveScene() { return *active_; }
    Scene& SurvivorScene() { return *survivors_; }
    // Replaces the active scene now: the old one is torn down (OnDisable, OnDestroy) first.
    // Returns the new, empty scene. SceneManager is the usual caller.
    Scene& ReplaceActiveScene(std::string name, std::string path);
    // Moves a root object (and its tree) into the survivor scene.
    void MarkSurvivor(SceneObject* object);
    // Adds a dormant tree (built by content) under parent, or as a root of the scene
    // (the active scene when null), and brings its active objects to life.
    void Attach(SceneObject* root, Transform* parent, Scene* scene = nullptr);

    // Deferred destruction: at the end of this frame, or once the delay has run.
    void Destroy(Object* target, float delay = 0);
    // Destroys now: the component (or the object with its children) gets OnDisable and
    // OnDestroy and is freed before this returns. A target whose hook, routine or call is
    // running right now is destroyed at the end of the frame instead (with a warning): its
    // code is still on the stack.
    void DestroyImmediate(Object* target);
    size_t PendingDestroyCount() const { return destroyQueue_.size(); }

    // App moments.
    void SendAppPause(bool paused);
    void SendAppQuit();

    // Routines and scheduled calls (usually reached through Component).
    Scheduler& GetScheduler() { return scheduler_; }
    size_t RoutineCount() const { return scheduler_.RoutineCount(); }

    // Lifecycle plumbing for SceneObject and Component.
    void OnComponentAdded(Component& c);
    void ActivateTree(SceneObject& object);
    void DeactivateTree(SceneObject& object);
    void EnableComponent(Component& c);
    void DisableComponent(Component& c);
    // Components in the list of one hook (Component::HOOK_FRAME, ...).
    size_t HookListSize(uint32_t hookBit) const;

private:
    struct HookEntry {
        uint64_t serial;
        Component* component;
    };
    struct HookList {
        std::vector<HookEntry> entries;
        std::vector<HookEntry> pendingInserts;
        size_t tombstones = 0;
        int iterating = 0;
        void Insert(Component* c);
        void Remove(Component* c);
        void Compact();
    };
    struct DelayedDestroy {
        Handle target;
        double remaining;
    };

    template <class Fn>
    void ForEachHook(uint32_t bit, Fn&& fn);
    void RunSystems(Phase phase);
    void RunStartPhase();
    void RunDestroys();
    void DestroyNow(Object* target);
    void DestroyObjectTree(SceneObject& object);
    void DestroyComponent(Component& c);
    void TearDownScene(Scene& scene);
    void UnhookTree(SceneObject& object);  // drops a tree from every list without calls
    HookList& ListFor(uint32_t bit);

    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> survivors_;
    HookList hooks_[Component::HOOK_COUNT];
    std::vector<Ref<Component>> startQueue_;
    std::vector<Handle> destroyQueue_;
    std::vector<DelayedDestroy> delayedDestroys_;
    Scheduler scheduler_;
    // The component whose hook, routine or call is running (immediate destroys wait for it).
    Component* running_ = nullptr;
    int64_t framesRun_ = 0;
    double physicsAccumulator_ = 0;
    int maxPhysicsSteps_ = 8;
    Runtime* previous_ = nullptr;
};

}  // namespace engine
