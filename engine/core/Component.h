#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {

class SceneObject;
class Transform;
class Collider;
struct Collision;

// Behaviour attached to a scene object. Every hook is optional; the frame loop only
// calls the frame hooks of classes that override them, so passive components cost
// nothing per frame.
class Component : public Object {
public:
    static void RegisterType();
    // The hooks the frame loop keeps lists of.
    enum Hook : uint32_t {
        HOOK_FRAME = 1,
        HOOK_LATE_FRAME = 2,
        HOOK_PHYSICS_STEP = 4,
        HOOK_APP_PAUSE = 8,
        HOOK_APP_QUIT = 16,
        HOOK_ALL = 31,
    };
    static constexpr uint32_t HOOK_COUNT = 5;
    // The list hooks class T overrides, read from its type: a hook that chains to the base
    // still counts, because the decision is made here and never by running the base hook.
    template <class T>
    static constexpr uint32_t HooksOf();
    // Makes a component of class T that knows which hooks it overrides. Components made any
    // other way are called on every hook (the base hooks do nothing).
    template <class T>
    static std::unique_ptr<T> Make();

    Component() = default;
    ~Component() override;

    // The object this component is attached to, and its transform.
    SceneObject& Owner() const { return *owner_; }
    Transform& GetTransform() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    // The registered type name (or the C++ name when unregistered).
    std::string TypeName() const;
    // Installed by the class registry so TypeName reports registered names.
    static void SetTypeNamer(std::string (*namer)(const Component&));

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // Lifecycle hooks.
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnStart() {}
    virtual void OnFrame() {}
    virtual void OnLateFrame() {}
    virtual void OnPhysicsStep() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnDestroy() {}
    virtual void OnAppPause(bool /*paused*/) {}
    virtual void OnAppQuit() {}
    // Engine notifications for components that mirror their object elsewhere (physics, UI).
    virtual void OnLayerChanged() {}
    virtual void OnHierarchyChanged() {}  // parent or scene changed
    // A child was attached to this component's object, or detached from it (reparented or
    // destroyed). Only created components hear it.
    virtual void OnChildrenChanged() {}

    // Routines: run until their first wait inside StartRoutine; stopped when the object
    // becomes inactive or the component is destroyed. Returns 0 when the routine already ended.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();
    // Calls fn after the delay in scaled time, unless cancelled or the component is gone.
    void CallAfter(float delay, std::function<void()> fn);
    void CancelCalls();

    // Lifecycle state (read by the runtime and tests).
    bool IsCreated() const { return created_; }
    bool IsStarted() const { return started_; }
    bool IsDestroying() const { return destroying_; }
    uint64_t Serial() const { return serial_; }

private:
    friend class SceneObject;
    friend class Runtime;
    friend class Scheduler;
    SceneObject* owner_ = nullptr;
    uint64_t serial_ = 0;
    uint32_t hookMask_ = 0;           // hook lists this component is in
    uint32_t classHooks_ = HOOK_ALL;  // hooks its class overrides (see Make)
    int routineCount_ = 0;
    int callCount_ = 0;
    bool enabled_ = true;
    bool created_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not
    bool started_ = false;
    bool startQueued_ = false;
    bool destroying_ = false;
    bool destroyedCalled_ = false;
};

}  // namespace engine

#include "engine/core/SceneObject.h"

namespace engine {
template <class T>
constexpr uint32_t Component::HooksOf() {
    static_assert(std::is_base_of_v<Component, T>);
    uint32_t hooks = 0;
    if constexpr (!std::is_same_v<decltype(&T::OnFrame), void (Component::*)()>) hooks |= HOOK_FRAME;
    if constexpr (!std::is_same_v<decltype(&T::OnLateFrame), void (Component::*)()>) hooks |= HOOK_LATE_FRAME;
    if constexpr (!std::is_same_v<decltype(&T::OnPhysicsStep), void (Component::*)()>)
        hooks |= HOOK_PHYSICS_STEP;
    if constexpr (!std::is_same_v<decltype(&T::OnAppPause), void (Component::*)(bool)>)
        hooks |= HOOK_APP_PAUSE;
    if constexpr (!std::is_same_v<decltype(&T::OnAppQuit), void (Component::*)()>) hooks |= HOOK_APP_QUIT;
    return hooks;
}
template <class T>
std::unique_ptr<T> Component::Make() {
    auto c = std::make_unique<T>();
    static_cast<Component*>(c.get())->classHooks_ = HooksOf<T>();
    return c;
}
template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return owner_->GetComponentInParent<T>();
}
}  // namespace engine
