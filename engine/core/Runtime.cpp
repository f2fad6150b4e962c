/*
 * Drives components through creation, enabling, starting, per-frame hooks and destruction.
 * Enabling a component puts it into a list for each hook its class uses and queues its OnStart;
 * Frame then runs physics steps, starts, frame hooks, routines, late hooks, rendering and destroys
 * in a fixed order. Callbacks may change the world while a list is being walked, so hook lists are
 * edited through tombstones and pending inserts, and starts and destroys wait in queues. The
 * registered systems, the serial counter and the current-runtime pointer are shared by the
 * process; the scenes, queues and hook lists belong to one Runtime.
 */
#include "engine/core/Runtime.h"

#include <algorithm>
#include <cassert>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
struct SystemEntry {
    Runtime::Phase phase;
    int order;
    uint64_t seq;
    std::string name;
    Runtime::SystemFn fn;
};
std::vector<SystemEntry>& Systems() {
    static std::vector<SystemEntry> systems;
    return systems;
}
Runtime* g_current = nullptr;
// Shared by all runtimes, so a serial is not handed out twice in the process.
uint64_t g_nextSerial = 1;
}  // namespace

namespace detail {
int64_t CurrentFrame() {
    return Time::FrameCount();
}
}  // namespace detail

void Runtime::RegisterSystem(Phase phase, int order, std::string name, SystemFn fn) {
    auto& s = Systems();
    s.push_back({phase, order, s.size(), std::move(name), std::move(fn)});
    // The stable sort leaves systems with equal phase and order in the order they were registered.
    // Registering moves entries, so it must not happen from inside a running system.
    std::stable_sort(s.begin(), s.end(), [](const SystemEntry& a, const SystemEntry& b) {
        if (a.phase != b.phase) return a.phase < b.phase;
        return a.order < b.order;
    });
}

Runtime::Runtime() {
    // Runtimes nest: the destructor puts previous_ back, so they must be destroyed in the reverse
    // order of their creation.
    previous_ = g_current;
    g_current = this;
    Time::Reset();
    active_ = std::make_unique<Scene>("Untitled", "");
    survivors_ = std::make_unique<Scene>("Survivors", "");
}

Runtime::~Runtime() {
    // Shutdown systems run first, while both scenes and their objects still exist.
    RunSystems(Phase::Shutdown);
    TearDownScene(*active_);
    TearDownScene(*survivors_);
    // Objects destroyed from OnDestroy handlers of the teardown.
    RunDestroys();
    scheduler_.Clear();
    active_.reset();
    survivors_.reset();
    g_current = previous_;
}

Runtime& Runtime::Current() {
    assert(g_current && "no runtime is current");
    return *g_current;
}

bool Runtime::HasCurrent() {
    return g_current != nullptr;
}

// ---------------------------------------------------------------------------------------
// Hook lists: kept in creation order (by serial), tombstoned on removal, compacted later.

void Runtime::HookList::Insert(Component* c) {
    HookEntry e{c->serial_, c};
    // A walk is in progress, and inserting could move entries under it or reallocate them. Compact
    // adds the component once the outermost walk has ended.
    if (iterating) {
        pendingInserts.push_back(e);
        return;
    }
    if (entries.empty() || entries.back().serial < e.serial) {
        entries.push_back(e);
        return;
    }
    auto it = std::lower_bound(entries.begin(), entries.end(), e.serial,
                               [](const HookEntry& a, uint64_t s) { return a.serial < s; });
    // The component's own tombstone can still be here if it was disabled and then enabled again.
    // Reviving it keeps one entry per serial and the count of dead entries right.
    if (it != entries.end() && it->serial == e.serial) {
        if (!it->component) tombstones--;
        it->component = c;
        return;
    }
    entries.insert(it, e);
}

void Runtime::HookList::Remove(Component* c) {
    // A component added and removed during the same walk is still in the pending list, and would
    // otherwise be inserted after its removal.
    for (auto& p : pendingInserts)
        if (p.component == c) p.component = nullptr;
    auto it = std::lower_bound(entries.begin(), entries.end(), c->serial_,
                               [](const HookEntry& a, uint64_t s) { return a.serial < s; });
    if (it != entries.end() && it->serial == c->serial_ && it->component) {
        // The entry is blanked rather than erased, so the indexes of a running walk stay valid and
        // the list stays sorted for the binary search.
        it->component = nullptr;
        tombstones++;
    }
}

void Runtime::HookList::Compact() {
    if (iterating) return;
    if (!pendingInserts.empty()) {
        auto pending = std::move(pendingInserts);
        pendingInserts.clear();
        for (auto& p : pending)
            if (p.component) Insert(p.component);
    }
    // Erasing waits until dead entries pass 64 and make up more than half the list, which spreads
    // its cost: 65 dead of 129 entries are erased, 65 of 130 are not.
    if (tombstones > 64 && tombstones * 2 > entries.size()) {
        std::erase_if(entries, [](const HookEntry& e) { return e.component == nullptr; });
        tombstones = 0;
    }
}

Runtime::HookList& Runtime::ListFor(uint32_t bit) {
    // The bit must be a single set bit; its position is the list index, so 1u << 2 gives
    // hooks_[2].
    int index = 0;
    while ((1u << index) != bit) index++;
    return hooks_[index];
}

size_t Runtime::HookListSize(uint32_t bit) const {
    int index = 0;
    while ((1u << index) != bit) index++;
    return hooks_[index].entries.size() - hooks_[index].tombstones;
}

template <class Fn>
void Runtime::ForEachHook(uint32_t bit, Fn&& fn) {
    HookList& list = ListFor(bit);
    // A counter rather than a flag, because a callback may start another walk of the same list;
    // inserts stay deferred until the outermost one ends.
    list.iterating++;
    size_t count = list.entries.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = list.entries[i].component;
        if (!c) continue;
        // Lets DestroyImmediate see whose code is on the stack and put off freeing it.
        running_ = c;
        fn(*c);
        running_ = nullptr;
    }
    list.iterating--;
    list.Compact();
}

// ---------------------------------------------------------------------------------------
// Lifecycle

void Runtime::OnComponentAdded(Component& c) {
    c.serial_ = g_nextSerial++;
}

void Runtime::EnableComponent(Component& c) {
    if (c.enableCalled_ || c.destroyedCalled_) return;
    // Set before OnEnable is called, so a nested enable from that callback returns at once.
    c.enableCalled_ = true;
    const uint32_t mask = c.classHooks_;
    for (uint32_t i = 0; i < Component::HOOK_COUNT; ++i) {
        uint32_t bit = 1u << i;
        if (mask & bit) {
            c.hookMask_ |= bit;
            ListFor(bit).Insert(&c);
        }
    }
    // The component is already in its hook lists before OnStart has run, which is why Frame tests
    // started_. The startQueued_ flag prevents a second queue entry when it is toggled before its
    // start.
    if (!c.started_ && !c.startQueued_) {
        c.startQueued_ = true;
        startQueue_.push_back(Ref<Component>(&c));
    }
    c.OnEnable();
}

void Runtime::DisableComponent(Component& c) {
    if (!c.enableCalled_) return;
    c.enableCalled_ = false;
    for (uint32_t i = 0; i < Component::HOOK_COUNT; ++i) {
        uint32_t bit = 1u << i;
        // Removal comes before OnDisable, and goes by hookMask_, which records the lists the
        // component was really put into.
        if (c.hookMask_ & bit) ListFor(bit).Remove(&c);
    }
    c.hookMask_ = 0;
    c.OnDisable();
}

void Runtime::ActivateTree(SceneObject& o) {
    // A root counts as having an active parent.
    bool parentActive = o.transform.Parent() ? o.transform.Parent()->Owner().activeInHierarchy_ : true;
    if (!o.scene_ || !o.activeSelf_ || !parentActive || o.activeInHierarchy_) return;
    o.activeInHierarchy_ = true;
    // Callbacks may add components, children, or deactivate anything: re-check as we go.
    for (size_t i = 0; i < o.components_.size(); ++i) {
        if (!o.activeInHierarchy_) return;
        Component& c = *o.components_[i];
        if (c.destroyedCalled_) continue;
        // OnCreate runs once, even for a component that is itself disabled; such a component gets
        // OnEnable later, when it is enabled.
        if (!c.created_) {
            c.created_ = true;
            c.OnCreate();
            if (!o.activeInHierarchy_) return;
        }
        if (c.enabled_) EnableComponent(c);
    }
    for (size_t i = 0; i < o.transform.children_.size(); ++i) {
        if (!o.activeInHierarchy_) return;
        ActivateTree(o.transform.children_[i]->Owner());
    }
}

void Runtime::DeactivateTree(SceneObject& o) {
    if (!o.activeInHierarchy_) return;
    // Cleared before any callback, so an ActivateTree still on the stack for this object sees it
    // and stops.
    o.activeInHierarchy_ = false;
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        // DisableComponent leaves routines running; it is deactivating the object that stops them
        // here.
        if (c.routineCount_ > 0) scheduler_.StopAllRoutines(c);
        if (c.enableCalled_) DisableComponent(c);
    }
    for (size_t i = 0; i < o.transform.children_.size(); ++i)
        DeactivateTree(o.transform.children_[i]->Owner());
}

void Runtime::Attach(SceneObject* root, Transform* parent, Scene* scene) {
    if (parent) {
        root->SetParentInternal(&parent->Owner(), false, -1);
    } else {
        root->AttachToScene(scene ? scene : active_.get());
    }
}

void Runtime::MarkSurvivor(SceneObject* object) {
    if (!object) return;
    // A child must become a root first, or it would stay under a parent in the other scene.
    // Survivors are outside what ReplaceActiveScene tears down.
    if (object->transform.Parent()) object->SetParentInternal(nullptr, true, -1);
    if (object->scene_ == survivors_.get()) return;
    object->AttachToScene(survivors_.get());
}

Scene& Runtime::ReplaceActiveScene(std::string name, std::string path) {
    // The old scene is still active_ here, so objects that handlers spawn without naming a scene
    // land in it and are caught by a later pass.
    TearDownScene(*active_);
    active_ = std::make_unique<Scene>(std::move(name), std::move(path));
    return *active_;
}

void Runtime::TearDownScene(Scene& scene) {
    // Everything in the scene gets OnDisable then OnDestroy before it is freed. Handlers may
    // make new objects in this scene (an effect spawned from OnDestroy); those go the same
    // way in a further pass, so nothing freed is left in a hook list.
    constexpr int MAX_PASSES = 16;
    std::unordered_set<const SceneObject*> done;  // looked up, never iterated
    for (int pass = 0;; ++pass) {
        std::vector<SceneObject*> roots;
        // Destroyed roots stay listed until FreeObjects, so done picks out the ones that are new
        // since the last pass.
        for (SceneObject* r : scene.Roots())
            if (!done.count(r)) roots.push_back(r);
        if (roots.empty()) break;
        if (pass == MAX_PASSES) {
            Log::Error("Scene \"", scene.Name(), "\": objects keep spawning while it is torn down; freeing ",
                       roots.size(), " without their calls");
            for (SceneObject* r : roots) UnhookTree(*r);
            break;
        }
        // All roots are deactivated before the first is destroyed, so an OnDestroy handler finds
        // its sibling roots already disabled.
        for (SceneObject* r : roots) DeactivateTree(*r);
        for (SceneObject* r : roots) {
            r->MarkDestroying();
            DestroyObjectTree(*r);
            done.insert(r);
        }
    }
    scene.FreeObjects();
}

void Runtime::UnhookTree(SceneObject& o) {
    for (size_t i = 0; i < o.transform.children_.size(); ++i) UnhookTree(o.transform.children_[i]->Owner());
    o.activeInHierarchy_ = false;
    for (auto& c : o.components_) {
        scheduler_.Forget(*c);
        for (uint32_t b = 0; b < Component::HOOK_COUNT; ++b)
            if (c->hookMask_ & (1u << b)) ListFor(1u << b).Remove(c.get());
        // No callbacks run here. Setting destroyedCalled_ below also makes EnableComponent refuse
        // the component from now on.
        c->hookMask_ = 0;
        c->enableCalled_ = false;
        c->destroyedCalled_ = true;
    }
}

// ---------------------------------------------------------------------------------------
// Destruction

void Runtime::Destroy(Object* target, float delay) {
    if (!target) return;
    if (delay > 0) {
        // Stored as a handle, so a target freed before its time is up resolves to null and is
        // skipped. It is not marked as destroying until then.
        delayedDestroys_.push_back({target->GetHandle(), delay});
        return;
    }
    if (auto* o = dynamic_cast<SceneObject*>(target)) {
        if (o->destroying_) return;
        o->MarkDestroying();
    } else if (auto* c = dynamic_cast<Component*>(target)) {
        if (c->destroying_) return;
        c->destroying_ = true;
    }
    destroyQueue_.push_back(target->GetHandle());
}

void Runtime::DestroyImmediate(Object* target) {
    if (!target) return;
    auto* object = dynamic_cast<SceneObject*>(target);
    auto* component = object ? nullptr : dynamic_cast<Component*>(target);
    if (!object && !component) return;
    if (component && component->destroyedCalled_) return;
    // Code of the target's that is on the stack right now must not lose its object.
    for (Component* busy : {running_, scheduler_.RunningOwner()}) {
        if (!busy) continue;
        bool inside = busy == component;
        // For an object target, walks up from the busy component's owner, so code running on a
        // descendant counts as well. A component target matches itself alone.
        for (const Transform* t = &busy->Owner().transform; t && !inside && object; t = t->Parent())
            inside = &t->Owner() == object;
        if (inside) {
            Log::Warning(
                "DestroyImmediate on an object whose code is running; destroyed at the end of the frame");
            Destroy(target);
            return;
        }
    }
    if (object) {
        object->MarkDestroying();
    } else {
        component->destroying_ = true;
    }
    DestroyNow(target);
}

void Runtime::DestroyObjectTree(SceneObject& o) {
    // Children go first, so OnDestroy runs from the leaves upwards. Nothing is freed here; that is
    // left to the caller.
    for (size_t i = 0; i < o.transform.children_.size(); ++i)
        DestroyObjectTree(o.transform.children_[i]->Owner());
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        scheduler_.Forget(c);
        for (uint32_t b = 0; b < Component::HOOK_COUNT; ++b)
            if (c.hookMask_ & (1u << b)) ListFor(1u << b).Remove(&c);
        c.hookMask_ = 0;
        if (c.created_ && !c.destroyedCalled_) {
            c.destroyedCalled_ = true;
            c.OnDestroy();
        }
        // A component that was not yet created gets no OnDestroy, but is still marked so that it
        // cannot be enabled afterwards.
        c.destroyedCalled_ = true;
    }
}

void Runtime::DestroyComponent(Component& c) {
    scheduler_.Forget(c);
    if (c.enableCalled_) DisableComponent(c);
    if (c.created_ && !c.destroyedCalled_) {
        c.destroyedCalled_ = true;
        c.OnDestroy();
    }
    c.destroyedCalled_ = true;
    // OnDisable may have enabled the component again before destroyedCalled_ was set, so its hooks
    // are taken out once more.
    for (uint32_t b = 0; b < Component::HOOK_COUNT; ++b)
        if (c.hookMask_ & (1u << b)) ListFor(1u << b).Remove(&c);
    // Comes last, because c must not be used once its owner has let go of it.
    c.owner_->RemoveComponentInternal(&c);
}

void Runtime::DestroyNow(Object* target) {
    if (auto* o = dynamic_cast<SceneObject*>(target)) {
        DeactivateTree(*o);
        DestroyObjectTree(*o);
        if (Object::Resolve(o->GetHandle()) != o) return;
        // The parent or scene has to drop its pointer before the object is deleted.
        if (Transform* parent = o->transform.Parent()) {
            parent->DetachChild(&o->transform);
            parent->Owner().NotifyChildrenChanged();
        } else if (o->scene_) {
            o->scene_->RemoveRoot(o);
        }
        delete o;
    } else if (auto* c = dynamic_cast<Component*>(target)) {
        DestroyComponent(*c);
    }
}

void Runtime::RunDestroys() {
    for (size_t i = 0; i < delayedDestroys_.size();) {
        auto& d = delayedDestroys_[i];
        d.remaining -= Time::DeltaTime();
        if (d.remaining <= 0) {
            Handle h = d.target;
            // The index stays put after an erase, as the next entry has moved into this place. A
            // delay of 0.05 with a delta of 0.02 goes 0.03, 0.01, -0.01 and is due on the third
            // pass.
            delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<long>(i));
            if (Object* o = Object::Resolve(h)) Destroy(o, 0);
        } else {
            ++i;
        }
    }
    // OnDestroy handlers may queue more; they go in this same pass.
    for (size_t i = 0; i < destroyQueue_.size(); ++i) {
        if (Object* o = Object::Resolve(destroyQueue_[i])) DestroyNow(o);
    }
    destroyQueue_.clear();
}

// ---------------------------------------------------------------------------------------
// The frame

void Runtime::RunSystems(Phase phase) {
    for (auto& s : Systems())
        if (s.phase == phase) s.fn(*this);
}

void Runtime::RunStartPhase() {
    // Components enabled during this phase start next frame.
    std::vector<Ref<Component>> queue;
    queue.swap(startQueue_);
    for (auto& ref : queue) {
        Component* c = ref.Get();
        if (!c) continue;
        // Cleared before the checks below, so a component skipped for being disabled can be queued
        // again.
        c->startQueued_ = false;
        if (c->started_ || c->destroyedCalled_) continue;
        if (!c->enableCalled_) continue;  // queued again when enabled
        c->started_ = true;
        running_ = c;
        c->OnStart();
        running_ = nullptr;
    }
}

void Runtime::Frame(float unscaledDelta) {
    Time::BeginFrame(unscaledDelta);
    framesRun_++;
    RunSystems(Phase::FrameStart);

    // Time short of a full step carries over: a delta of 0.05 with a step of 0.02 runs two steps
    // and leaves 0.01 for the next frame.
    physicsAccumulator_ += Time::DeltaTime();
    const double step = Time::FixedDeltaTime();
    int steps = 0;
    // The small tolerance lets a sum that rounding left just under a full step still count; a step
    // of zero would loop without end, so it runs no physics.
    while (step > 0 && physicsAccumulator_ + 1e-9 >= step) {
        physicsAccumulator_ -= step;
        if (++steps > maxPhysicsSteps_) {
            physicsAccumulator_ = 0;  // too far behind: drop the backlog rather than spiral
            break;
        }
        Time::SetPhysicsStep(true);
        ForEachHook(Component::HOOK_PHYSICS_STEP, [](Component& c) {
            if (c.started_) c.OnPhysicsStep();
        });
        RunSystems(Phase::FixedStep);
        Time::SetPhysicsStep(false);
    }

    // Starts come after physics and before OnFrame, so a newly started component gets its first
    // OnFrame in this frame and its first physics step in a later one.
    RunStartPhase();
    ForEachHook(Component::HOOK_FRAME, [](Component& c) {
        if (c.started_) c.OnFrame();
    });
    scheduler_.RunRoutines();
    scheduler_.RunCalls();
    RunSystems(Phase::AfterFrame);
    ForEachHook(Component::HOOK_LATE_FRAME, [](Component& c) {
        if (c.started_) c.OnLateFrame();
    });
    RunSystems(Phase::AfterLateFrame);
    RunSystems(Phase::Render);
    // Objects queued for destruction stay alive through rendering and are gone when the EndOfFrame
    // systems run.
    RunDestroys();
    RunSystems(Phase::EndOfFrame);
}

void Runtime::RunFrames(int count, float delta) {
    for (int i = 0; i < count; ++i) Frame(delta);
}

void Runtime::SendAppPause(bool paused) {
    // Unlike the frame hooks, pause and quit do not test started_, so they also reach enabled
    // components whose OnStart has not run.
    ForEachHook(Component::HOOK_APP_PAUSE, [paused](Component& c) { c.OnAppPause(paused); });
}

void Runtime::SendAppQuit() {
    ForEachHook(Component::HOOK_APP_QUIT, [](Component& c) { c.OnAppQuit(); });
}

}  // namespace engine
