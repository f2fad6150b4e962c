#pragma once

#include <functional>
#include <string>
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
    Component() = default;
    ~Component() override;

    // The object this component is attached to, and its transform.
    SceneObject& owner() const { return *owner_; }
    Transform& transform() const;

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
    virtual void OnFrame();
    virtual void OnLateFrame();
    virtual void OnPhysicsStep();
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnDestroy() {}
    virtual void OnAppPause(bool /*paused*/);
    virtual void OnAppQuit();
    // Engine notifications for components that mirror their object elsewhere (physics, UI).
    virtual void OnLayerChanged() {}
    virtual void OnHierarchyChanged() {}  // parent or scene changed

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
    SceneObject* owner_ = nullptr;
    uint64_t serial_ = 0;
    uint32_t hookMask_ = 0;            // hook lists this component is in
    uint32_t* typeHooks_ = nullptr;    // hooks its class overrides, learnt as they are called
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
