#pragma once

#include <functional>

#include "engine/core/Mathf.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/UiBehaviour.h"
#include "engine/ui/UiRect.h"

namespace engine {

class RectTransform;

// A scroll view: dragging (or the mouse wheel) moves `content` inside `viewport` (the scroll
// view's own rectangle when not set; put a RectMask2D on it to clip). Clamped movement keeps
// the content covering the viewport; elastic movement lets it overshoot and springs back;
// with inertia the content keeps gliding after release, slowing by `decelerationRate` per second.
class ScrollRect : public UiBehaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    static void RegisterType();
    enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = false;
    bool vertical = true;
    MovementType movementType = MovementType::Clamped;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    // Canvas units per wheel step.
    float scrollSensitivity = 50;
    // Called with the normalised position whenever the content moved.
    std::function<void(Vec2)> onValueChanged;

    void OnDisable() override;
    void OnLateFrame() override;

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;

    Vec2 Velocity() const { return velocity_; }
    void SetVelocity(const Vec2& v) { velocity_ = v; }
    void StopMovement() { velocity_ = Vec2(0); }
    bool IsDragging() const { return dragging_; }
    // 0 at the bottom (left), 1 at the top (right) of the content.
    float VerticalNormalizedPosition();
    void SetVerticalNormalizedPosition(float v);
    float HorizontalNormalizedPosition();
    void SetHorizontalNormalizedPosition(float v);
    Vec2 NormalizedPosition() { return {HorizontalNormalizedPosition(), VerticalNormalizedPosition()}; }

    RectTransform* ViewRect() const;

private:
    void UpdateBounds();
    Vec2 CalculateOffset(const Vec2& delta) const;
    void SetContentAnchoredPosition(Vec2 position);
    void SetNormalizedPosition(float value, int axis);
    float NormalizedPositionOn(int axis);
    bool Interactable() const;

    UiRect viewBounds_;
    UiRect contentBounds_;
    Vec2 velocity_{0};
    Vec2 pointerStartLocal_{0};
    Vec2 contentStartPosition_{0};
    Vec2 previousPosition_{0};
    bool dragging_ = false;
    bool scrolling_ = false;
};

}  // namespace engine
