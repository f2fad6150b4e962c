/*
 * Runs coroutines and delayed calls on behalf of components. StartRoutine resumes a routine at
 * once up to its first wait; RunRoutines later resumes those whose wait is over, and RunCalls
 * fires calls that have come due. Ended entries are only marked dead, and the two run passes erase
 * them at the end, so indexes stay good while user code starts or stops more. Each owner carries
 * counts of its live routines and calls, which must change together with the entries.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace engine {

Routine::Handle Routine::Leaf(Handle root) {
    // When one routine awaits another, the innermost unfinished one is the one to resume: for A
    // waiting on B waiting on C this gives C, and B once C is done.
    Handle h = root;
    while (h.promise().child && !h.promise().child.done()) h = h.promise().child;
    return h;
}

Scheduler::~Scheduler() {
    Clear();
}

void Scheduler::Clear() {
    for (auto& r : routines_)
        if (r->root) r->root.destroy();
    routines_.clear();
    calls_.clear();
}

void Scheduler::End(RoutineEntry& e) {
    if (e.dead) return;
    // A coroutine cannot be destroyed while its code is on the stack, so the stop is noted and
    // whoever resumed it calls End again once it has suspended.
    if (e.running) {
        e.stopRequested = true;
        return;
    }
    e.root.destroy();
    e.root = {};
    e.dead = true;
    if (Component* owner = e.owner.Get()) owner->routineCount_--;
}

RoutineId Scheduler::StartRoutine(Component& owner, Routine routine) {
    if (!routine.Valid()) return 0;
    if (!owner.Owner().ActiveInHierarchy()) {
        Log::Warning("Routine not started: object \"", owner.Owner().name, "\" is inactive");
        return 0;
    }
    auto entry = std::make_unique<RoutineEntry>();
    entry->id = nextRoutineId_++;
    entry->owner = Ref<Component>(&owner);
    entry->ownerRaw = &owner;
    entry->root = routine.Release();
    // Entries live on the heap, so this reference survives growth of routines_ when the routine
    // starts others.
    RoutineEntry& e = *entry;
    routines_.push_back(std::move(entry));
    owner.routineCount_++;
    e.running = true;
    // Starting can happen inside another component's routine or call, so the outer owner is put
    // back afterwards.
    Component* outer = std::exchange(running_, &owner);
    e.root.resume();
    running_ = outer;
    e.running = false;
    if (e.root.done() || e.stopRequested) {
        End(e);
        return 0;  // ended (or stopped itself) before its first wait
    }
    return e.id;
}

void Scheduler::StopRoutine(Component& owner, RoutineId id) {
    for (auto& e : routines_)
        if (e->id == id && e->ownerRaw == &owner) End(*e);
}

void Scheduler::StopAllRoutines(Component& owner) {
    if (owner.routineCount_ <= 0) return;
    for (auto& e : routines_)
        if (e->ownerRaw == &owner) End(*e);
}

size_t Scheduler::RoutineCount() const {
    size_t n = 0;
    for (auto& e : routines_) n += !e->dead;
    return n;
}

bool Scheduler::WaitIsOver(Routine::promise_type& p, int64_t frame) {
    if (p.frameSet >= frame) return false;  // a wait never ends in the frame it began
    switch (p.wait) {
        case Routine::WaitKind::None:
        case Routine::WaitKind::NextFrame:
            return true;
        case Routine::WaitKind::Seconds:
            p.remaining -= Time::DeltaTime();
            // The tolerance absorbs rounding: a wait of 0.05 s at 1/60 s per frame ends on the
            // third frame after it began, even if a tiny remainder is left.
            return p.remaining <= 1e-6;
        case Routine::WaitKind::RealSeconds:
            p.remaining -= Time::UnscaledDeltaTime();
            return p.remaining <= 1e-6;
        case Routine::WaitKind::Until:
            return !p.until || p.until();
    }
    return true;
}

void Scheduler::RunRoutines() {
    const int64_t frame = Time::FrameCount();
    const size_t count = routines_.size();  // routines started meanwhile wait for the next frame
    for (size_t i = 0; i < count; ++i) {
        RoutineEntry& e = *routines_[i];
        if (e.dead) continue;
        Component* owner = e.owner.Get();
        // A routine ends for good when its object is found inactive here; activating the object
        // again does not resume it.
        if (!owner || !owner->Owner().ActiveInHierarchy()) {
            End(e);
            continue;
        }
        Routine::Handle leaf = Routine::Leaf(e.root);
        auto& p = leaf.promise();
        if (!WaitIsOver(p, frame)) continue;
        p.wait = Routine::WaitKind::None;
        e.running = true;
        running_ = owner;
        leaf.resume();
        running_ = nullptr;
        e.running = false;
        if (e.root.done() || e.stopRequested) End(e);
    }
    std::erase_if(routines_, [](const std::unique_ptr<RoutineEntry>& e) { return e->dead; });
}

void Scheduler::CallAfter(Component& owner, float delay, std::function<void()> fn) {
    calls_.push_back({Ref<Component>(&owner), &owner, Time::Now() + delay, std::move(fn)});
    owner.callCount_++;
}

void Scheduler::CancelCalls(Component& owner) {
    if (owner.callCount_ <= 0) return;
    for (auto& c : calls_) {
        if (!c.dead && c.ownerRaw == &owner) {
            c.dead = true;
            owner.callCount_--;
        }
    }
}

void Scheduler::Forget(Component& owner) {
    StopAllRoutines(owner);
    CancelCalls(owner);
}

void Scheduler::RunCalls() {
    const double now = Time::Now();
    std::vector<size_t> due;
    for (size_t i = 0; i < calls_.size(); ++i) {
        auto& c = calls_[i];
        if (c.dead) continue;
        if (!c.owner.Get()) {
            c.dead = true;
            continue;
        }
        // Same tolerance as routine waits: a call due at a frame's time runs in that frame.
        if (now + 1e-6 >= c.due) due.push_back(i);
    }
    // Earliest first; calls due at the same moment keep the order they were made in.
    std::stable_sort(due.begin(), due.end(),
                     [&](size_t a, size_t b) { return calls_[a].due < calls_[b].due; });
    for (size_t idx : due) {
        // The vector may grow while calls run; look the entry up again each time.
        if (calls_[idx].dead) continue;
        Component* owner = calls_[idx].owner.Get();
        // Marked dead before the call runs, so a CancelCalls from inside fn cannot lower the count
        // a second time.
        calls_[idx].dead = true;
        if (!owner) continue;
        owner->callCount_--;
        // Moved out first, since fn may add calls and reallocate calls_ while it runs.
        auto fn = std::move(calls_[idx].fn);
        running_ = owner;
        fn();
        running_ = nullptr;
    }
    std::erase_if(calls_, [](const CallEntry& c) { return c.dead; });
}

}  // namespace engine
