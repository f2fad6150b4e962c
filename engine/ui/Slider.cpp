/*
 * Keeps a number within its limits and shows it through the anchors of the fill and the handle.
 * Pointer input becomes a fraction from 0 to 1 along the slider's axis and goes through
 * SetNormalizedValue and SetValue to Set. That is where a value is limited, rounded, drawn and
 * then announced.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/reflect/Codec.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

void Slider::OnCreate() {
    UiBehaviour::OnCreate();
    // Brings the initial value within the limits without telling listeners.
    Set(value, false);
}

void Slider::OnEnable() {
    UpdateVisuals();
}

void Slider::SetValue(float v) {
    Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

void Slider::Set(float v, bool notify) {
    // The limits may be given in reverse, such as 10 to 0.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    float clamped = Mathf::Clamp(v, lo, hi);
    if (wholeNumbers) clamped = std::round(clamped);
    const bool changed = clamped != value;
    value = clamped;
    UpdateVisuals();
    // Comes last, so listeners find the value and visuals up to date; setting the same value again
    // stays silent.
    if (changed && notify) onValueChanged.Invoke(MethodArg(value));
}

float Slider::NormalizedValue() const {
    // Equal limits leave no range to divide by.
    if (maxValue == minValue) return 0;
    return Mathf::InverseLerp(minValue, maxValue, value);
}

void Slider::SetNormalizedValue(float v) {
    // The limits keep their order here: from 10 to 0, a fraction of 0.25 gives 7.5.
    SetValue(Mathf::LerpUnclamped(minValue, maxValue, Mathf::Clamp01(v)));
}

void Slider::UpdateVisuals() {
    const int axis = Axis();
    const float n = NormalizedValue();
    if (RectTransform* fill = fillRect.Get()) {
        Vec2 lo(0), hi(1);
        if (fillLookedUp_.Get() != fill) {
            // Looked up when the fill changes: the HUD sets its sliders every frame.
            fillLookedUp_ = fill;
            fillImage_ = fill->Owner().GetComponent<Image>();
        }
        Image* image = fillImage_.Get();
        if (image && image->type == Image::Type::Filled) {
            // A filled image keeps its full rectangle and is cut by its fill amount; other fills
            // are resized through their anchors.
            image->fillAmount = n;
        } else if (Reversed()) {
            // Grows from the far end: 0.25 spans 0.75 to 1.
            lo[axis] = 1 - n;
        } else {
            hi[axis] = n;
        }
        fill->anchorMin = lo;
        fill->anchorMax = hi;
    }
    if (RectTransform* handle = handleRect.Get()) {
        Vec2 lo(0), hi(1);
        // Both anchors meet on the slider's axis, so the handle's size there comes from its
        // sizeDelta; across it, the handle stretches with the parent.
        lo[axis] = hi[axis] = Reversed() ? 1 - n : n;
        handle->anchorMin = lo;
        handle->anchorMax = hi;
    }
}

void Slider::SetFromPointer(const PointerEventData& e) {
    if (!interactable || !CanvasGroup::Interactable(Owner())) return;
    // Measured in the area the fill (or handle) moves in: its parent's rectangle.
    const RectTransform* area = nullptr;
    if (RectTransform* h = handleRect.Get()) area = h->ParentRect();
    if (!area)
        if (RectTransform* f = fillRect.Get()) area = f->ParentRect();
    if (!area) area = GetRectTransform();
    Vec2 local;
    if (!area || !RectTransformUtility::ScreenPointToLocalPointInRectangle(*area, e.position, local)) return;
    const UiRect r = area->Rect();
    const int axis = Axis();
    // An area with no extent has no fraction to measure.
    if (r.Size()[axis] <= 0) return;
    // In an area from -100 to 100, a point at 50 gives 150 / 200 = 0.75, or 0.25 when reversed.
    float n = Mathf::Clamp01((local[axis] - r.Min()[axis]) / r.Size()[axis]);
    if (Reversed()) n = 1 - n;
    SetNormalizedValue(n);
}

void Slider::OnPointerDown(PointerEventData& e) {
    SetFromPointer(e);
}
void Slider::OnDrag(PointerEventData& e) {
    SetFromPointer(e);
}
void Slider::OnInitializePotentialDrag(PointerEventData& e) {
    // The handle should follow the pointer from the first movement.
    e.useDragThreshold = false;
}

RUBBLE_TYPE(Slider, "Slider", engine::UiBehaviour) {
    RUBBLE_ENUM(Slider::Direction, "Slider.Direction",
                {{"LeftToRight", Slider::Direction::LeftToRight},
                 {"RightToLeft", Slider::Direction::RightToLeft},
                 {"BottomToTop", Slider::Direction::BottomToTop},
                 {"TopToBottom", Slider::Direction::TopToBottom}});
    type.Field("fillRect", &Slider::fillRect);
    type.Field("handleRect", &Slider::handleRect);
    type.Field("direction", &Slider::direction);
    type.Field("minValue", &Slider::minValue);
    type.Field("maxValue", &Slider::maxValue);
    type.Field("wholeNumbers", &Slider::wholeNumbers);
    type.Field("interactable", &Slider::interactable);
    // Goes through accessors, unlike the plain fields around it.
    type.Property("value", &Slider::Value, &Slider::SetRawValue);
    type.Field("onValueChanged", &Slider::onValueChanged);
    type.Method("SetValue", &Slider::SetValue);
    type.Method("SetNormalizedValue", &Slider::SetNormalizedValue);
}

}  // namespace engine
