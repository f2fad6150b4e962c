#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

// Delivers the pointer to the UI. Each frame the UI pass hands it the pointer events the app
// queued on Input, in order; it finds the topmost graphic under the pointer (raycast targets
// only, skipping groups that let raycasts through) and sends:
//   enter / exit to the objects the pointer comes over or leaves (each object on the way up
//   that has a handler); move to the hovered objects when the pointer moved;
//   down to the nearest handler at or above the hit object (or, without one, the nearest click
//   handler, so the press still counts for clicking); the click count goes up when the same
//   object is pressed again within DOUBLE_CLICK_TIME of unscaled time, else it is 1;
//   up to the pressed object; click when the pointer is released over the same click handler
//   that was pressed (and no drag took the press away);
//   initialise-drag at the press, begin-drag once the pointer has moved `DragThreshold()` pixels
//   (a drag taken by another object than the pressed one cancels the press: up, no click),
//   drag on every move, end-drag and drop on release; scroll to the nearest scroll handler.
// One pointer; the state lives for the process and holds only weak references.
class EventSystem {
public:
    static constexpr double DOUBLE_CLICK_TIME = 0.3;
    static constexpr float DEFAULT_DRAG_THRESHOLD = 10;

    // Runs the queued pointer events (the UI pass calls this after laying out).
    static void Process(const std::vector<Input::PointerEvent>& events);
    // Every raycast target under the screen point, topmost first.
    static std::vector<RaycastResult> RaycastAll(const Vec2& screenPoint);
    // The topmost one's object, or null.
    static SceneObject* Raycast(const Vec2& screenPoint);
    // True when the pointer is over a raycast target (so world input can ignore it).
    static bool IsPointerOverUI();
    static const PointerEventData& Pointer() { return data_; }
    static float DragThreshold() { return dragThreshold_; }
    static void SetDragThreshold(float pixels) { dragThreshold_ = pixels < 0 ? 0 : pixels; }
    // While disabled, pointer events are dropped.
    static bool Enabled() { return enabled_; }
    static void SetEnabled(bool on) { enabled_ = on; }
    static void Reset();

    // The nearest object, from `start` upwards, with an enabled component implementing H.
    template <class H>
    static SceneObject* GetEventHandler(SceneObject* start);
    // Calls fn on every enabled component of `target` implementing H; false when there is none.
    template <class H>
    static bool Execute(SceneObject* target, PointerEventData& e, void (H::*fn)(PointerEventData&));
    // Execute on the nearest handler at or above `start`; returns the object that handled it.
    template <class H>
    static SceneObject* ExecuteHierarchy(SceneObject* start, PointerEventData& e,
                                         void (H::*fn)(PointerEventData&));

private:
    static void Update(const Vec2& position);
    static void HandleEnterExit(SceneObject* newEnter);
    static void Press();
    static void Release();
    static void Drag();
    static void Leave();
    static void ScrollBy(const Vec2& delta);

    static inline PointerEventData data_;
    static inline float dragThreshold_ = DEFAULT_DRAG_THRESHOLD;
    static inline bool enabled_ = true;
    static inline bool handlersRan_ = false;  // the UI may have changed: lay out before the next hit test
};

template <class H>
SceneObject* EventSystem::GetEventHandler(SceneObject* start) {
    for (SceneObject* o = start; o; o = o->transform.Parent() ? &o->transform.Parent()->Owner() : nullptr) {
        for (const auto& c : o->Components())
            if (c->IsActiveAndEnabled() && dynamic_cast<H*>(c.get())) return o;
    }
    return nullptr;
}

template <class H>
bool EventSystem::Execute(SceneObject* target, PointerEventData& e, void (H::*fn)(PointerEventData&)) {
    if (!target) return false;
    Ref<SceneObject> keep(target);
    // Collected first: a handler may add or remove components.
    std::vector<Ref<Component>> handlers;
    for (const auto& c : target->Components())
        if (c->IsActiveAndEnabled() && dynamic_cast<H*>(c.get())) handlers.emplace_back(c.get());
    for (const Ref<Component>& r : handlers) {
        Component* c = r.Get();
        if (!c || !c->IsActiveAndEnabled()) continue;
        handlersRan_ = true;
        (dynamic_cast<H*>(c)->*fn)(e);
    }
    return !handlers.empty();
}

template <class H>
SceneObject* EventSystem::ExecuteHierarchy(SceneObject* start, PointerEventData& e,
                                           void (H::*fn)(PointerEventData&)) {
    SceneObject* target = GetEventHandler<H>(start);
    if (target) Execute<H>(target, e, fn);
    return target;
}

}  // namespace engine
