/*
 * Turns queued pointer events into handler calls on scene objects. Process takes them in order:
 * Update hit-tests the position against UiSystem's graphics and settles enter, exit and move, then
 * Press, Drag or Release works from the raycast that Update stored. All steps share data_, which
 * carries the press, drag and hover state from one event to the next. Since handlers may change or
 * destroy objects, Execute raises handlersRan_ to force a new layout before the next event, and
 * objects are held through Ref and looked up again.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

SceneObject* ParentOf(SceneObject* o) {
    return o && o->transform.Parent() ? &o->transform.Parent()->Owner() : nullptr;
}

SceneObject* CommonRoot(SceneObject* a, SceneObject* b) {
    // Finds the nearest shared ancestor, where an object counts as its own ancestor. Null means
    // separate trees, and callers then walk both chains to the top.
    for (SceneObject* x = a; x; x = ParentOf(x))
        for (SceneObject* y = b; y; y = ParentOf(y))
            if (x == y) return x;
    return nullptr;
}

}  // namespace

namespace {
// The graphic of a pass entry when the point hits it as a raycast target.
Graphic* HitGraphic(const UiSystem::Entry& e, const Vec2& p) {
    if (!e.blocksRaycasts) return nullptr;
    Graphic* g = e.graphic.Get();
    if (!g || !g->raycastTarget || !g->IsActiveAndEnabled()) return nullptr;
    // A graphic scrolled out of its clip area must not catch the pointer, even where its own
    // rectangle contains the point.
    if (e.clipped && !e.clip.Contains(p)) return nullptr;
    const RectTransform* rt = g->GetRectTransform();
    return rt && rt->ContainsScreenPoint(p) ? g : nullptr;
}

RaycastResult Result(Graphic* g, const Vec2& p, size_t depth) {
    RaycastResult r;
    r.object = &g->Owner();
    r.graphic = g;
    r.screenPosition = p;
    r.depth = static_cast<int>(depth);
    return r;
}

RaycastResult RaycastTop(const Vec2& p) {
    const auto& entries = UiSystem::Graphics();
    // Walks backwards because later entries are drawn on top; the index doubles as the depth, so a
    // larger depth is nearer the viewer.
    for (size_t i = entries.size(); i-- > 0;)
        if (Graphic* g = HitGraphic(entries[i], p)) return Result(g, p, i);
    RaycastResult none;
    none.screenPosition = p;
    return none;
}
}  // namespace

std::vector<RaycastResult> EventSystem::RaycastAll(const Vec2& screenPoint) {
    std::vector<RaycastResult> hits;
    const auto& entries = UiSystem::Graphics();
    for (size_t i = entries.size(); i-- > 0;)
        if (Graphic* g = HitGraphic(entries[i], screenPoint)) hits.push_back(Result(g, screenPoint, i));
    return hits;
}

SceneObject* EventSystem::Raycast(const Vec2& screenPoint) {
    return RaycastTop(screenPoint).Object();
}

bool EventSystem::IsPointerOverUI() {
    // Makes a fresh hit test instead of reading the stored raycast, so it also answers while event
    // delivery is disabled.
    return Input::PointerPresent() && Raycast(Input::PointerPosition()) != nullptr;
}

void EventSystem::Reset() {
    // Hover, press and drag are forgotten without any exit, up or end-drag call.
    data_ = PointerEventData();
    dragThreshold_ = DEFAULT_DRAG_THRESHOLD;
    enabled_ = true;
    handlersRan_ = false;
}

void EventSystem::Process(const std::vector<Input::PointerEvent>& events) {
    if (!enabled_) return;
    handlersRan_ = false;
    for (const Input::PointerEvent& ev : events) {
        if (handlersRan_) {
            // A handler may have opened or moved something: hit-test what is there now.
            UiSystem::Layout();
            handlersRan_ = false;
        }
        switch (ev.type) {
            case Input::PointerEvent::Type::Move:
                Update(ev.position);
                Drag();
                break;
            case Input::PointerEvent::Type::Down:
                Update(ev.position);
                Press();
                break;
            case Input::PointerEvent::Type::Up:
                Update(ev.position);
                // The release position may be the first to pass the drag threshold, so the drag
                // step runs before the release.
                Drag();
                Release();
                break;
            case Input::PointerEvent::Type::Leave:
                Leave();
                break;
            case Input::PointerEvent::Type::Scroll:
                ScrollBy(ev.scroll);
                break;
        }
    }
    // Widgets can move under a still pointer: keep enter and exit true to what is under it.
    if (events.empty() && Input::PointerPresent()) {
        if (handlersRan_) UiSystem::Layout();
        Update(data_.position);
    }
}

void EventSystem::Update(const Vec2& position) {
    data_.Reset();
    // The delta needs the previous position, so it is taken before the new one is stored.
    data_.delta = position - data_.position;
    data_.position = position;
    data_.pointerCurrentRaycast = RaycastTop(position);
    HandleEnterExit(data_.pointerCurrentRaycast.Object());
    if (data_.IsPointerMoving()) {
        // Every hovered object hears about the move, innermost first.
        std::vector<Ref<SceneObject>> hovered = data_.hovered;
        for (const Ref<SceneObject>& h : hovered)
            Execute<IPointerMoveHandler>(h.Get(), data_, &IPointerMoveHandler::OnPointerMove);
    }
}

void EventSystem::HandleEnterExit(SceneObject* newEnter) {
    SceneObject* oldEnter = data_.PointerEnter();
    // With no object on one side there is no shared chain, so everything hovered gets an exit. The
    // list is swapped out first, leaving data_.hovered empty while the handlers run.
    if (!newEnter || !oldEnter) {
        std::vector<Ref<SceneObject>> hovered;
        hovered.swap(data_.hovered);
        for (const Ref<SceneObject>& h : hovered)
            Execute<IPointerExitHandler>(h.Get(), data_, &IPointerExitHandler::OnPointerExit);
        if (!newEnter) {
            data_.pointerEnter.Reset();
            return;
        }
        oldEnter = nullptr;
    }
    if (oldEnter == newEnter) return;
    // Only the parts of the two chains below the shared ancestor change. Moving from one button to
    // its sibling in a panel exits the first and enters the second, and the panel hears nothing.
    SceneObject* root = CommonRoot(oldEnter, newEnter);
    for (SceneObject* o = oldEnter; o && o != root; o = ParentOf(o)) {
        Ref<SceneObject> keep(o);
        Execute<IPointerExitHandler>(o, data_, &IPointerExitHandler::OnPointerExit);
        auto& h = data_.hovered;
        h.erase(
            std::remove_if(h.begin(), h.end(), [o](const Ref<SceneObject>& r) { return r.Get() == o || !r; }),
            h.end());
        // An exit handler may destroy the object, and its parent can then no longer be read.
        if (!keep) break;
    }
    data_.pointerEnter = newEnter;
    // Enter from the innermost object outwards, up to the part shared with the old chain.
    std::vector<SceneObject*> chain;
    for (SceneObject* o = newEnter; o && o != root; o = ParentOf(o)) chain.push_back(o);
    // Turned into references before any enter handler runs, so an object destroyed by an earlier
    // handler is skipped.
    std::vector<Ref<SceneObject>> entered(chain.begin(), chain.end());
    for (size_t i = 0; i < entered.size(); ++i) {
        SceneObject* o = entered[i].Get();
        if (!o) continue;
        Execute<IPointerEnterHandler>(o, data_, &IPointerEnterHandler::OnPointerEnter);
        // Keeps the list innermost first: with the panel already hovered, a new button goes in at
        // index 0, ahead of it.
        data_.hovered.insert(data_.hovered.begin() + static_cast<long>(std::min(i, data_.hovered.size())),
                             entered[i]);
    }
}

void EventSystem::Press() {
    data_.eligibleForClick = true;
    data_.delta = Vec2(0);
    data_.dragging = false;
    data_.useDragThreshold = true;
    data_.pressPosition = data_.position;
    data_.pointerPressRaycast = data_.pointerCurrentRaycast;
    SceneObject* over = data_.pointerCurrentRaycast.Object();

    Ref<SceneObject> pressed =
        ExecuteHierarchy<IPointerDownHandler>(over, data_, &IPointerDownHandler::OnPointerDown);
    if (!pressed) pressed = GetEventHandler<IPointerClickHandler>(over);
    const double now = Time::RealTime();
    if (pressed.Get() && pressed.Get() == data_.lastPress.Get()) {
        // The window runs from the previous press, not the first: presses on one object at 0, 0.2
        // and 0.4 seconds count 1, 2, 3, and another at 0.8 starts again at 1.
        data_.clickCount = (now - data_.clickTime < DOUBLE_CLICK_TIME) ? data_.clickCount + 1 : 1;
    } else {
        data_.clickCount = 1;
    }
    data_.SetPointerPress(pressed.Get());
    data_.rawPointerPress = over;
    data_.clickTime = now;

    // Looked up apart from the press, so a button can hold the press while a scroll view above it
    // holds the possible drag.
    data_.pointerDrag = GetEventHandler<IDragHandler>(over);
    if (SceneObject* drag = data_.PointerDrag())
        Execute<IInitializePotentialDragHandler>(drag, data_,
                                                 &IInitializePotentialDragHandler::OnInitializePotentialDrag);
}

void EventSystem::Drag() {
    SceneObject* drag = data_.PointerDrag();
    if (!data_.IsPointerMoving() || !drag) return;
    if (!data_.dragging) {
        const Vec2 d = data_.position - data_.pressPosition;
        // Compares squared lengths, measured from the press position. At the default threshold of
        // 10, an offset of (6, 8) gives 100 and starts the drag. A handler that clears
        // useDragThreshold at the press starts it on the first move.
        if (!data_.useDragThreshold || glm::dot(d, d) >= dragThreshold_ * dragThreshold_) {
            Execute<IBeginDragHandler>(drag, data_, &IBeginDragHandler::OnBeginDrag);
            data_.dragging = true;
        }
    }
    if (!data_.dragging) return;
    if (data_.PointerPress() != data_.PointerDrag()) {
        // The drag took the press away: the pressed control hears its release, with no click.
        Execute<IPointerUpHandler>(data_.PointerPress(), data_, &IPointerUpHandler::OnPointerUp);
        data_.eligibleForClick = false;
        data_.SetPointerPress(nullptr);
        data_.rawPointerPress.Reset();
    }
    // The drag object is read again because the handlers above may have destroyed it; Execute
    // ignores null.
    Execute<IDragHandler>(data_.PointerDrag(), data_, &IDragHandler::OnDrag);
}

void EventSystem::Release() {
    SceneObject* over = data_.pointerCurrentRaycast.Object();
    Execute<IPointerUpHandler>(data_.PointerPress(), data_, &IPointerUpHandler::OnPointerUp);
    SceneObject* clickHandler = GetEventHandler<IPointerClickHandler>(over);
    SceneObject* pressed = data_.PointerPress();
    // An object that holds both press and drag keeps its click, so releasing over it sends a click
    // and no drop.
    if (pressed && pressed == clickHandler && data_.eligibleForClick) {
        Execute<IPointerClickHandler>(pressed, data_, &IPointerClickHandler::OnPointerClick);
    } else if (data_.PointerDrag() && data_.dragging) {
        ExecuteHierarchy<IDropHandler>(over, data_, &IDropHandler::OnDrop);
    }
    data_.eligibleForClick = false;
    data_.SetPointerPress(nullptr);
    data_.rawPointerPress.Reset();
    // End-drag comes last, after the click or drop, and its handlers still see dragging as true.
    if (data_.PointerDrag() && data_.dragging)
        Execute<IEndDragHandler>(data_.PointerDrag(), data_, &IEndDragHandler::OnEndDrag);
    data_.dragging = false;
    data_.pointerDrag.Reset();
}

void EventSystem::Leave() {
    // Only the hover ends here; press and drag state stay for a pointer that comes back.
    HandleEnterExit(nullptr);
}

void EventSystem::ScrollBy(const Vec2& delta) {
    data_.scrollDelta = delta;
    SceneObject* over = data_.pointerCurrentRaycast.Object();
    // Scroll events do not pass through Update, so the stored raycast is used, with a new hit test
    // if it has no object.
    if (!over) over = Raycast(data_.position);
    ExecuteHierarchy<IScrollHandler>(over, data_, &IScrollHandler::OnScroll);
    data_.scrollDelta = Vec2(0);
}

}  // namespace engine
