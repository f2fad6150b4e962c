#pragma once

#include <vector>

#include "engine/core/Mathf.h"
#include "engine/core/Ref.h"

namespace engine {

class SceneObject;
class Graphic;

// What the pointer hit: the graphic and its object, and where on the screen.
struct RaycastResult {
    Ref<SceneObject> object;
    Ref<Graphic> graphic;
    Vec2 screenPosition{0};
    int depth = 0;  // drawing order; higher is on top
    SceneObject* Object() const { return object.Get(); }
};

// The state of the pointer handed to every pointer handler: where it is, what it pressed,
// what it drags, how many quick clicks in a row.
class PointerEventData {
public:
    Vec2 position{0};
    Vec2 delta{0};
    Vec2 pressPosition{0};
    Vec2 scrollDelta{0};
    // Quick presses in a row on the same object (1 for a single click, 2 for a double click).
    int clickCount = 0;
    // Unscaled time of the last press.
    double clickTime = 0;
    bool dragging = false;
    bool eligibleForClick = false;
    // Handlers of the initialise-drag event may switch this off to drag from the first pixel.
    bool useDragThreshold = true;

    Ref<SceneObject> pointerEnter;     // the object under the pointer
    Ref<SceneObject> pointerPress;     // the object that took the press
    Ref<SceneObject> lastPress;        // the previous pointerPress
    Ref<SceneObject> rawPointerPress;  // the object hit by the press, handler or not
    Ref<SceneObject> pointerDrag;      // the object that takes drag events
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    // The objects the pointer is over, innermost first.
    std::vector<Ref<SceneObject>> hovered;

    SceneObject* PointerEnter() const { return pointerEnter.Get(); }
    SceneObject* PointerPress() const { return pointerPress.Get(); }
    SceneObject* PointerDrag() const { return pointerDrag.Get(); }
    // Sets pointerPress and remembers the previous one in lastPress.
    void SetPointerPress(SceneObject* object);
    bool IsPointerMoving() const { return delta != Vec2(0); }

    void Use() { used_ = true; }
    bool Used() const { return used_; }
    void Reset() { used_ = false; }

private:
    bool used_ = false;
};

}  // namespace engine
