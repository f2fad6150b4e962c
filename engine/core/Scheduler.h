#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {

class Component;

// Frame-stepped routines and calls scheduled after a delay, each owned by a component. The
// runtime resumes the routines after OnFrame and runs the due calls after them; a routine or
// call whose component is gone (or whose object went inactive, for routines) ends silently.
class Scheduler {
public:
    Scheduler() = default;
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Runs the routine up to its first wait; 0 when it ended (or stopped itself) before it.
    RoutineId StartRoutine(Component& owner, Routine routine);
    void StopRoutine(Component& owner, RoutineId id);
    void StopAllRoutines(Component& owner);
    size_t RoutineCount() const;

    void CallAfter(Component& owner, float delay, std::function<void()> fn);
    void CancelCalls(Component& owner);

    // Both of the owner's kinds of work, when it is destroyed or leaves the frame.
    void Forget(Component& owner);

    // The frame's turns: routines whose wait is over resume, then the calls that are due.
    void RunRoutines();
    void RunCalls();
    // Frees everything (the runtime's teardown).
    void Clear();
    // The component whose routine or call is running now (none between them).
    Component* RunningOwner() const { return running_; }

private:
    struct RoutineEntry {
        RoutineId id = 0;
        Ref<Component> owner;
        Component* ownerRaw = nullptr;
        Routine::Handle root;
        bool running = false;
        bool stopRequested = false;
        bool dead = false;
    };
    struct CallEntry {
        Ref<Component> owner;
        Component* ownerRaw;
        double due;
        std::function<void()> fn;
        bool dead = false;
    };

    // Ends a routine: frees its coroutine chain, or, while it is running, asks it to stop at
    // its next wait (its frame is still on the stack).
    void End(RoutineEntry& e);
    static bool WaitIsOver(Routine::promise_type& p, int64_t frame);

    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    std::vector<CallEntry> calls_;
    RoutineId nextRoutineId_ = 1;
    Component* running_ = nullptr;
};

}  // namespace engine
