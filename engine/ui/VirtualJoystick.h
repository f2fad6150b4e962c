#pragma once

#include <functional>

#include "engine/core/Mathf.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/UiBehaviour.h"

namespace engine {

class RectTransform;

// An on-screen stick. A press on the joystick's area (a graphic on it or below it must catch
// the pointer) and every drag after it put the handle under the finger, at most
// `handleRange` radii of `background` from its centre, and report the direction: the offset
// in background radii, zero inside `deadZone`, at most 1 long, optionally limited to one axis
// (`axisOptions`) and snapped to -1, 0 or 1 on the axes named by `snap` (a 45-degree drag
// snapped on both axes reads (1, 1)). On release the handle returns to the centre and zero is
// reported once.
//
// Without a drag the keyboard (WASD and the arrow keys) and the gamepad's left stick steer the
// same joystick, read from Input every frame; then the direction is reported only when it
// changes (zero once when the keys are let go).
//
// Modes: Fixed stays put; Floating moves the background to where the press lands; Dynamic
// also pulls the background along when the finger goes beyond `moveThreshold` radii.
class VirtualJoystick : public UiBehaviour,
                        public IPointerDownHandler,
                        public IDragHandler,
                        public IPointerUpHandler,
                        public IInitializePotentialDragHandler {
public:
    static void RegisterType();
    enum class AxisOptions { Both = 0, Horizontal = 1, Vertical = 2 };
    enum class AxisSnap { None = 0, Horizontal = 1, Vertical = 2, Both = 3 };
    enum class Mode { Fixed = 0, Floating = 1, Dynamic = 2 };

    Ref<RectTransform> background;
    Ref<RectTransform> handle;
    float handleRange = 1;
    float deadZone = 0;
    AxisOptions axisOptions = AxisOptions::Both;
    AxisSnap snap = AxisSnap::None;
    Mode mode = Mode::Fixed;
    float moveThreshold = 1;
    // Floating and Dynamic modes hide the background while the stick is not held.
    bool hideWhenIdle = false;
    bool keyboardInput = true;
    bool gamepadInput = true;
    // Told the direction at every drag update and once with zero on release.
    std::function<void(Vec2)> onDirection;

    void OnCreate() override;
    void OnDisable() override;
    void OnFrame() override;

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override;

    // The direction with snapping applied.
    Vec2 Direction() const { return {Horizontal(), Vertical()}; }
    float Horizontal() const;
    float Vertical() const;
    // The offset before snapping (dead zone and length limit applied).
    Vec2 RawInput() const { return input_; }
    bool IsDragging() const { return dragging_; }

private:
    void FormatInput();
    void HandleInput(float magnitude, const Vec2& normalised, const Vec2& radius);
    float SnapFloat(float value, AxisOptions snapAxis) const;
    void PlaceHandle(const Vec2& radius);
    Vec2 BackgroundRadius() const;  // canvas units
    void Report(bool always);
    void ShowBackground(bool show);

    Vec2 input_{0};
    Vec2 lastReported_{0};
    bool dragging_ = false;
    bool steering_ = false;  // keys or stick held
};

}  // namespace engine
