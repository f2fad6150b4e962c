#pragma once

#include "engine/core/Ref.h"
#include "engine/reflect/EventList.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/UiBehaviour.h"

namespace engine {

class Image;
class RectTransform;

// A bar filled to its value. The fill rectangle stretches from the start of its parent to the
// value's fraction (left to right: its anchorMax.x is the fraction); a fill that is a Filled
// image gets the fraction as its fill amount instead. A handle, if set, sits at the fraction.
// Dragging on the slider (a graphic under it must catch the pointer) sets the value while it
// is interactable.
class Slider : public UiBehaviour,
               public IPointerDownHandler,
               public IDragHandler,
               public IInitializePotentialDragHandler {
public:
    static void RegisterType();
    enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    Direction direction = Direction::LeftToRight;
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    bool interactable = true;
    // Run with the new value whenever it changes.
    EventList onValueChanged;

    void OnCreate() override;
    void OnEnable() override;

    float Value() const { return value; }
    // Clamped to minValue..maxValue (and rounded with wholeNumbers); runs onValueChanged on a change.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    // Stores the value as given (content reads it before the range); clamped on creation.
    void SetRawValue(float v) { value = v; }
    float NormalizedValue() const;
    void SetNormalizedValue(float v);
    // Puts the fill and handle where the value says (done by every value change).
    void UpdateVisuals();

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override;

private:
    void Set(float v, bool notify);
    void SetFromPointer(const PointerEventData& e);
    int Axis() const {
        return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
    }
    bool Reversed() const {
        return direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    }

    float value = 0;
    Ref<RectTransform> fillLookedUp_;
    Ref<Image> fillImage_;
};

}  // namespace engine
