/*
 * Turns drags, wheel steps and leftover speed into an anchored position for the content.
 * UpdateBounds measures view and content in the viewport's space, CalculateOffset tells how far
 * the content must shift to cover the view again, and SetContentAnchoredPosition applies a move on
 * the enabled axes. Input handlers move the content at once; OnLateFrame then springs back or
 * glides, derives the speed from the drag and reports changes. CalculateOffset reads cached
 * bounds, so UpdateBounds has to run before it.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>
#include <limits>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/reflect/Codec.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

namespace {
// How far an overstretched content is shown to move: less and less as it goes further.
float RubberDelta(float overStretching, float viewSize) {
    // Keeps the sign and approaches viewSize without reaching it. With a view of 100, a stretch of
    // 100 shows as (1 - 1 / 1.55) * 100, about 35.5.
    return (1 - (1 / ((std::fabs(overStretching) * 0.55f / viewSize) + 1))) * viewSize *
           (overStretching < 0 ? -1.0f : 1.0f);
}
}  // namespace

RectTransform* ScrollRect::ViewRect() const {
    if (RectTransform* v = viewport.Get()) return v;
    return GetRectTransform();
}

bool ScrollRect::Interactable() const {
    // False without content, which lets the handlers use content directly once this has passed.
    return content.Get() && CanvasGroup::Interactable(Owner());
}

// Clears the drag and the speed, so nothing resumes when the view is enabled again.
void ScrollRect::OnDisable() {
    dragging_ = false;
    scrolling_ = false;
    velocity_ = Vec2(0);
}

void ScrollRect::UpdateBounds() {
    RectTransform* view = ViewRect();
    RectTransform* c = content.Get();
    if (!view || !c) return;
    viewBounds_ = view->Rect();
    // The content's corners in the viewport's space.
    Vec3 corners[4];
    // Going through world space takes in the content's own scale and rotation; the result is the
    // box around all four corners.
    c->GetWorldCorners(corners);
    Vec2 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (const Vec3& w : corners) {
        const Vec2 p(view->GetTransform().InverseTransformPoint(w));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // Content smaller than the view is treated as view-sized, placed by its pivot.
    Vec2 size = hi - lo, centre = (lo + hi) * 0.5f;
    const Vec2 excess = viewBounds_.Size() - size;
    for (int a = 0; a < 2; ++a)
        if (excess[a] > 0) {
            // Example: a view from -50 to 50 and content from -10 to 50 with pivot 1. The excess
            // is 40, the centre moves from 20 to 0, and the bounds become exactly the view, so no
            // correction is asked for.
            centre[a] -= excess[a] * (c->pivot[a] - 0.5f);
            size[a] = viewBounds_.Size()[a];
        }
    contentBounds_ = UiRect(centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, size.x, size.y);
}

// `delta` is a move not yet made; the result is the correction to add to it, zero when the content
// still covers the view. With a view from 0 to 100 and content from 0 to 300, a move of 20 to the
// right opens a gap on the left and gives -20.
Vec2 ScrollRect::CalculateOffset(const Vec2& delta) const {
    Vec2 offset(0);
    if (movementType == MovementType::Unrestricted) return offset;
    Vec2 lo = contentBounds_.Min(), hi = contentBounds_.Max();
    if (horizontal) {
        lo.x += delta.x;
        hi.x += delta.x;
        const float maxOffset = viewBounds_.XMax() - hi.x, minOffset = viewBounds_.x - lo.x;
        // The tolerance keeps rounding noise from counting as a gap. As the bounds are at least
        // view-sized, only one side of an axis can have a gap.
        if (minOffset < -0.001f)
            offset.x = minOffset;
        else if (maxOffset > 0.001f)
            offset.x = maxOffset;
    }
    if (vertical) {
        lo.y += delta.y;
        hi.y += delta.y;
        const float maxOffset = viewBounds_.YMax() - hi.y, minOffset = viewBounds_.y - lo.y;
        if (maxOffset > 0.001f)
            offset.y = maxOffset;
        else if (minOffset < -0.001f)
            offset.y = minOffset;
    }
    return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vec2 position) {
    RectTransform* c = content.Get();
    if (!c) return;
    const Vec2 current = c->AnchoredPosition();
    // A disabled axis keeps its current coordinate, whatever the caller worked out.
    if (!horizontal) position.x = current.x;
    if (!vertical) position.y = current.y;
    if (position != current) {
        c->SetAnchoredPosition(position);
        UpdateBounds();
    }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {
    // A press stops a running glide at once, before any dragging.
    velocity_ = Vec2(0);
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (!Interactable()) return;
    UpdateBounds();
    // From the press, so the content keeps up with the finger over the drag threshold too.
    pointerStartLocal_ = Vec2(0);
    RectTransformUtility::ScreenPointToLocalPointInRectangle(ViewRect(), e.pressPosition, pointerStartLocal_);
    // OnDrag works from these two starting points rather than adding up steps, so errors do not
    // build up.
    contentStartPosition_ = content->AnchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    // A drag refused in OnBeginDrag has no valid starting points, so its later events are ignored.
    if (!dragging_ || !Interactable()) return;
    Vec2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(ViewRect(), e.position, local)) return;
    UpdateBounds();
    Vec2 position = contentStartPosition_ + (local - pointerStartLocal_);
    // The bounds belong to the current position, so the offset is asked for the difference only.
    const Vec2 offset = CalculateOffset(position - content->AnchoredPosition());
    position += offset;
    // The offset has put the content back at the edge; elastic movement returns a softened part of
    // the overshoot. Pulled 100 too far in a view of 100, it ends about 35.5 past the edge.
    if (movementType == MovementType::Elastic) {
        if (offset.x != 0) position.x -= RubberDelta(offset.x, viewBounds_.width);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, viewBounds_.height);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!Interactable()) return;
    UpdateBounds();
    // Wheel up (positive) shows what is above: the content moves down.
    Vec2 delta(e.scrollDelta.x, -e.scrollDelta.y);
    if (vertical && !horizontal) {
        // A view with one axis accepts both wheel directions, the stronger one winning: (3, -1)
        // scrolls vertically by 3.
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (horizontal && !vertical) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    scrolling_ = true;
    Vec2 position = content->AnchoredPosition() + delta * scrollSensitivity;
    // Only clamped movement is corrected here. An elastic view may overshoot and is pulled back in
    // OnLateFrame.
    if (movementType == MovementType::Clamped)
        position += CalculateOffset(position - content->AnchoredPosition());
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnLateFrame() {
    RectTransform* c = content.Get();
    if (!c) return;
    // Unscaled time keeps the motion independent of the game's time scale. The check below also
    // guards the division by dt further down.
    const float dt = Time::UnscaledDeltaTime();
    if (dt <= 0) return;
    UpdateBounds();
    const Vec2 offset = CalculateOffset(Vec2(0));
    const Vec2 before = c->AnchoredPosition();
    if (!dragging_ && (offset != Vec2(0) || velocity_ != Vec2(0))) {
        Vec2 position = before;
        for (int axis = 0; axis < 2; ++axis) {
            if (movementType == MovementType::Elastic && offset[axis] != 0) {
                float speed = velocity_[axis];
                // A wheel step this frame makes the spring softer: three times the smoothing time.
                const float smoothTime = scrolling_ ? elasticity * 3 : elasticity;
                position[axis] = Mathf::SmoothDamp(before[axis], before[axis] + offset[axis], speed,
                                                   smoothTime, std::numeric_limits<float>::infinity(), dt);
                if (std::fabs(speed) < 1) speed = 0;
                velocity_[axis] = speed;
            } else if (inertia) {
                // The power makes the slowing independent of the frame rate: at 0.135, a speed of
                // 1000 falls to 135 after one second, however many frames that took.
                velocity_[axis] *= std::pow(decelerationRate, dt);
                if (std::fabs(velocity_[axis]) < 1) velocity_[axis] = 0;
                position[axis] += velocity_[axis] * dt;
            } else {
                velocity_[axis] = 0;
            }
        }
        // Gliding may have carried the content past an edge in this frame.
        if (movementType == MovementType::Clamped) position += CalculateOffset(position - before);
        SetContentAnchoredPosition(position);
    }
    if (dragging_ && inertia) {
        // previousPosition_ is from the end of the last frame, so this covers all drag events
        // since. At dt 0.02 the speed moves 20% towards the new value, and holding still before
        // release lets it fade.
        const Vec2 newVelocity = (c->AnchoredPosition() - previousPosition_) / dt;
        velocity_ = velocity_ + (newVelocity - velocity_) * Mathf::Clamp01(dt * 10);
    }
    const Vec2 after = c->AnchoredPosition();
    // Any change since the last frame is reported here once, whatever caused it. `after` was read
    // before the call, so a move made inside the callback is reported next frame.
    if (after != previousPosition_ && onValueChanged) onValueChanged(NormalizedPosition());
    previousPosition_ = after;
    scrolling_ = false;
}

float ScrollRect::NormalizedPositionOn(int axis) {
    UpdateBounds();
    const float contentSize = contentBounds_.Size()[axis], viewSize = viewBounds_.Size()[axis];
    const float contentMin = contentBounds_.Min()[axis], viewMin = viewBounds_.Min()[axis];
    // Nothing is hidden, and the division below would be by zero.
    if (contentSize <= viewSize) return viewMin > contentMin ? 1.0f : 0.0f;
    // A view from 0 to 100 over content from -150 to 150 gives 150 / 200 = 0.75.
    return (viewMin - contentMin) / (contentSize - viewSize);
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
    RectTransform* c = content.Get();
    if (!c) return;
    UpdateBounds();
    const float hidden = contentBounds_.Size()[axis] - viewBounds_.Size()[axis];
    // The inverse of NormalizedPositionOn: 0.75 with 200 hidden puts the content's minimum at
    // -150. `value` is not clamped, so values outside 0 to 1 go past the edges.
    const float contentMinTarget = viewBounds_.Min()[axis] - value * hidden;
    Vec2 position = c->AnchoredPosition();
    const float moved = position[axis] + contentMinTarget - contentBounds_.Min()[axis];
    if (std::fabs(position[axis] - moved) > 0.01f) {
        position[axis] = moved;
        // Set directly, so this also works on an axis that is disabled for the user. The speed is
        // cleared lest a glide carry the content away again.
        c->SetAnchoredPosition(position);
        velocity_[axis] = 0;
        UpdateBounds();
    }
}

float ScrollRect::VerticalNormalizedPosition() {
    return NormalizedPositionOn(1);
}
void ScrollRect::SetVerticalNormalizedPosition(float v) {
    SetNormalizedPosition(v, 1);
}
float ScrollRect::HorizontalNormalizedPosition() {
    return NormalizedPositionOn(0);
}
void ScrollRect::SetHorizontalNormalizedPosition(float v) {
    SetNormalizedPosition(v, 0);
}

RUBBLE_TYPE(ScrollRect, "ScrollRect", engine::UiBehaviour) {
    RUBBLE_ENUM(ScrollRect::MovementType, "ScrollRect.MovementType",
                {{"Unrestricted", ScrollRect::MovementType::Unrestricted},
                 {"Elastic", ScrollRect::MovementType::Elastic},
                 {"Clamped", ScrollRect::MovementType::Clamped}});
    type.Field("content", &ScrollRect::content);
    type.Field("viewport", &ScrollRect::viewport);
    type.Field("horizontal", &ScrollRect::horizontal);
    type.Field("vertical", &ScrollRect::vertical);
    type.Field("movementType", &ScrollRect::movementType);
    type.Field("elasticity", &ScrollRect::elasticity);
    type.Field("inertia", &ScrollRect::inertia);
    type.Field("decelerationRate", &ScrollRect::decelerationRate);
    type.Field("scrollSensitivity", &ScrollRect::scrollSensitivity);
    type.Method("StopMovement", &ScrollRect::StopMovement);
    type.Method("SetVerticalNormalizedPosition", &ScrollRect::SetVerticalNormalizedPosition);
    type.Method("SetHorizontalNormalizedPosition", &ScrollRect::SetHorizontalNormalizedPosition);
}

}  // namespace engine
