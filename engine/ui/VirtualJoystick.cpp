/*
 * Turns a pointer drag, or else the keyboard or gamepad, into one offset measured in background
 * radii, moves the handle to it and reports the direction. Both paths run the same steps in order:
 * FormatInput drops the unused axis, HandleInput applies the dead zone and length limit,
 * PlaceHandle moves the handle and Report tells the listener. A drag takes precedence, as OnFrame
 * does nothing while one is held. Snapping is applied only when the direction is read, so the
 * stored offset and the handle stay smooth.
 */
#include "engine/ui/VirtualJoystick.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/reflect/Codec.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

void VirtualJoystick::OnCreate() {
    // The base goes first: it makes sure that this object has a rectangle.
    UiBehaviour::OnCreate();
    if (RectTransform* h = handle.Get()) h->SetAnchoredPosition(Vec2(0));
    if (mode != Mode::Fixed && hideWhenIdle) ShowBackground(false);
}

void VirtualJoystick::OnDisable() {
    // Let go, so a joystick hidden mid-drag does not keep steering.
    const bool wasSteering = input_ != Vec2(0) || lastReported_ != Vec2(0);
    dragging_ = false;
    steering_ = false;
    input_ = Vec2(0);
    if (RectTransform* h = handle.Get()) h->SetAnchoredPosition(Vec2(0));
    if (wasSteering) Report(true);
}

Vec2 VirtualJoystick::BackgroundRadius() const {
    if (RectTransform* bg = background.Get()) return bg->Size() * 0.5f;
    if (RectTransform* own = GetRectTransform()) return own->Size() * 0.5f;
    // Reached only without any rectangle; it keeps the radius usable as a factor for keyboard and
    // gamepad input.
    return Vec2(1);
}

void VirtualJoystick::ShowBackground(bool show) {
    // A background on the joystick's own object is left alone, because deactivating it would
    // switch off the joystick too.
    if (RectTransform* bg = background.Get(); bg && &bg->Owner() != &Owner()) bg->Owner().SetActive(show);
}

// Runs before the length is measured, so with a single axis, movement along the other one counts
// neither toward the dead zone nor toward the limit.
void VirtualJoystick::FormatInput() {
    if (axisOptions == AxisOptions::Horizontal)
        input_ = Vec2(input_.x, 0);
    else if (axisOptions == AxisOptions::Vertical)
        input_ = Vec2(0, input_.y);
}

void VirtualJoystick::HandleInput(float magnitude, const Vec2& normalised, const Vec2& radius) {
    // Only a drag pulls the background. With a threshold of 1, a radius of 50 and a length of 1.5,
    // it moves 25 units toward the finger.
    if (mode == Mode::Dynamic && dragging_ && magnitude > moveThreshold) {
        if (RectTransform* bg = background.Get()) {
            const Vec2 difference = normalised * (magnitude - moveThreshold) * radius;
            bg->SetAnchoredPosition(bg->AnchoredPosition() + difference);
        }
    }
    // Offsets between the dead zone and 1 stay as they are, without rescaling; (3, 4) has length 5
    // and becomes (0.6, 0.8). A length equal to the dead zone still gives zero.
    if (magnitude > deadZone) {
        if (magnitude > 1) input_ = normalised;
    } else {
        input_ = Vec2(0);
    }
}

// With both axes in use, an offset of (0.2, 0.9) lies about 12.5 degrees from straight up, so x
// snaps to 0 and y to 1. The angle runs from 0 to 180 and is the same on the left and right, so
// the sign comes from `value`.
float VirtualJoystick::SnapFloat(float value, AxisOptions snapAxis) const {
    if (value == 0) return value;
    if (axisOptions == AxisOptions::Both) {
        // Snapped to the nearest of the eight directions, measured from straight up.
        const float len = glm::length(input_);
        const float angle =
            len > 0 ? std::acos(Mathf::Clamp(input_.y / len, -1.0f, 1.0f)) * Mathf::RAD2DEG : 0.0f;
        if (snapAxis == AxisOptions::Horizontal)
            return (angle < 22.5f || angle > 157.5f) ? 0.0f : (value > 0 ? 1.0f : -1.0f);
        if (snapAxis == AxisOptions::Vertical)
            return (angle > 67.5f && angle < 112.5f) ? 0.0f : (value > 0 ? 1.0f : -1.0f);
        return value;
    }
    // With one axis there is no angle to weigh: any offset left after the dead zone becomes full
    // deflection.
    return value > 0 ? 1.0f : -1.0f;
}

float VirtualJoystick::Horizontal() const {
    const bool snapX = snap == AxisSnap::Horizontal || snap == AxisSnap::Both;
    return snapX ? SnapFloat(input_.x, AxisOptions::Horizontal) : input_.x;
}

float VirtualJoystick::Vertical() const {
    const bool snapY = snap == AxisSnap::Vertical || snap == AxisSnap::Both;
    return snapY ? SnapFloat(input_.y, AxisOptions::Vertical) : input_.y;
}

void VirtualJoystick::PlaceHandle(const Vec2& radius) {
    // Uses the offset before snapping: 0.5 with a radius of 50 and a range of 1 puts the handle 25
    // units out.
    if (RectTransform* h = handle.Get()) h->SetAnchoredPosition(input_ * radius * handleRange);
}

void VirtualJoystick::Report(bool always) {
    const Vec2 d = Direction();
    if (!always && d == lastReported_) return;
    // Stored before the callback runs, and also when no callback is set, so later comparisons see
    // the latest direction.
    lastReported_ = d;
    if (onDirection) onDirection(d);
}

void VirtualJoystick::OnPointerDown(PointerEventData& e) {
    dragging_ = true;
    // The press takes over from keys or stick.
    steering_ = false;
    if (mode != Mode::Fixed) {
        if (RectTransform* bg = background.Get(); bg && bg->ParentRect()) {
            // The background's centre goes to the press.
            Vec2 local;
            RectTransform* area = bg->ParentRect();
            if (RectTransformUtility::ScreenPointToLocalPointInRectangle(*area, e.position, local)) {
                const Vec3 p = bg->GetTransform().LocalPosition();
                // Positions refer to the pivot, so it is shifted to bring the centre under the
                // press: pivot (0, 0) and size 100 give (-50, -50).
                const Vec2 pivotOffset = (bg->pivot - Vec2(0.5f)) * bg->Size();
                bg->GetTransform().SetLocalPosition(Vec3(local + pivotOffset, p.z));
                // Brings the rectangle up to date before OnDrag below measures from it.
                bg->ForceUpdate();
            }
        }
        if (hideWhenIdle) ShowBackground(true);
    }
    // The press counts as the first drag step, so a Fixed joystick pressed off centre steers at
    // once.
    OnDrag(e);
}

void VirtualJoystick::OnDrag(PointerEventData& e) {
    if (!dragging_) return;
    const Vec2 radius = BackgroundRadius();
    RectTransform* bg = background.Get();
    const RectTransform* centreRect = bg ? bg : GetRectTransform();
    // A flat background would mean dividing by zero, so such a drag changes nothing.
    if (!centreRect || radius.x <= 0 || radius.y <= 0) return;
    // Offsets in background radii, measured in its own (canvas) units.
    Vec2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*centreRect, e.position, local)) return;
    // The rectangle's centre, not its origin, so the pivot does not skew the offset.
    const Vec2 centre = centreRect->Rect().Center();
    // Divided per axis: with a radius of (100, 50), 50 units right gives 0.5 and 50 units up gives
    // 1.
    input_ = (local - centre) / radius;
    FormatInput();
    const float magnitude = glm::length(input_);
    HandleInput(magnitude, magnitude > 0 ? input_ / magnitude : Vec2(0), radius);
    PlaceHandle(radius);
    Report(true);
}

void VirtualJoystick::OnPointerUp(PointerEventData&) {
    // After OnDisable has ended a drag, a late release stops here and reports no second zero.
    if (!dragging_) return;
    dragging_ = false;
    input_ = Vec2(0);
    if (RectTransform* h = handle.Get()) h->SetAnchoredPosition(Vec2(0));
    if (mode != Mode::Fixed && hideWhenIdle) ShowBackground(false);
    Report(true);
}

void VirtualJoystick::OnInitializePotentialDrag(PointerEventData& e) {
    // Every pixel counts from the press on.
    e.useDragThreshold = false;
}

void VirtualJoystick::OnFrame() {
    if (dragging_) return;
    Vec2 raw(0);
    if (keyboardInput) raw = Input::KeyboardDirection();
    // The gamepad is asked only when the keyboard gives nothing.
    if (raw == Vec2(0) && gamepadInput) raw = Input::GamepadLeftStick();
    // `steering_` lets one more frame through after the keys are let go; that frame centres the
    // handle and reports zero, and the next ones stop here.
    if (raw == Vec2(0) && !steering_) return;
    steering_ = raw != Vec2(0);
    input_ = raw;
    FormatInput();
    const float magnitude = glm::length(input_);
    HandleInput(magnitude, magnitude > 0 ? input_ / magnitude : Vec2(0), BackgroundRadius());
    PlaceHandle(BackgroundRadius());
    Report(false);
}

// Registers the settings alone; the callback and the current drag state are not fields of the
// type.
RUBBLE_TYPE(VirtualJoystick, "VirtualJoystick", engine::UiBehaviour) {
    RUBBLE_ENUM(VirtualJoystick::Mode, "VirtualJoystick.Mode",
                {{"Fixed", VirtualJoystick::Mode::Fixed},
                 {"Floating", VirtualJoystick::Mode::Floating},
                 {"Dynamic", VirtualJoystick::Mode::Dynamic}});
    RUBBLE_ENUM(VirtualJoystick::AxisSnap, "VirtualJoystick.AxisSnap",
                {{"None", VirtualJoystick::AxisSnap::None},
                 {"Horizontal", VirtualJoystick::AxisSnap::Horizontal},
                 {"Vertical", VirtualJoystick::AxisSnap::Vertical},
                 {"Both", VirtualJoystick::AxisSnap::Both}});
    RUBBLE_ENUM(VirtualJoystick::AxisOptions, "VirtualJoystick.AxisOptions",
                {{"Both", VirtualJoystick::AxisOptions::Both},
                 {"Horizontal", VirtualJoystick::AxisOptions::Horizontal},
                 {"Vertical", VirtualJoystick::AxisOptions::Vertical}});
    type.Field("background", &VirtualJoystick::background);
    type.Field("handle", &VirtualJoystick::handle);
    type.Field("handleRange", &VirtualJoystick::handleRange);
    type.Field("deadZone", &VirtualJoystick::deadZone);
    type.Field("axisOptions", &VirtualJoystick::axisOptions);
    type.Field("snap", &VirtualJoystick::snap);
    type.Field("mode", &VirtualJoystick::mode);
    type.Field("moveThreshold", &VirtualJoystick::moveThreshold);
    type.Field("hideWhenIdle", &VirtualJoystick::hideWhenIdle);
    type.Field("keyboardInput", &VirtualJoystick::keyboardInput);
    type.Field("gamepadInput", &VirtualJoystick::gamepadInput);
}

}  // namespace engine
