#pragma once

#include "engine/core/Mathf.h"
#include "engine/core/Ref.h"
#include "engine/ui/UiBehaviour.h"
#include "engine/ui/UiRect.h"

namespace engine {

class Canvas;

// The rectangle of a UI object, placed inside its parent's rectangle by anchors (fractions of
// the parent), a pivot (fraction of its own size) and an anchored position and size delta in
// canvas units.
//
// The object's Transform carries the result: its local position is the anchor reference point
// plus the anchored position, so rotation, scale and tweens of the local position work as on any
// object, and a root canvas scaled to the screen makes world coordinates screen pixels. Both
// ways of moving a widget work: writing `anchoredPosition` (picked up by the next UI pass, or at
// once through SetAnchoredPosition) or moving the Transform's local position (read back into
// `anchoredPosition` by the next pass or any read through AnchoredPosition()). When both change
// between two passes, the anchored position wins.
class RectTransform : public UiBehaviour {
public:
    static void RegisterType();
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };

    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};

    Kind UiKind() const override { return Kind::Rect; }
    void OnCreate() override;
    void OnHierarchyChanged() override;

    Vec2 AnchoredPosition() const;
    void SetAnchoredPosition(const Vec2& p);
    Vec2 SizeDelta() const { return sizeDelta; }
    void SetSizeDelta(const Vec2& s) { sizeDelta = s; }
    // Lower-left and upper-right corners relative to the anchors.
    Vec2 OffsetMin() const { return anchoredPosition - sizeDelta * pivot; }
    Vec2 OffsetMax() const { return anchoredPosition + sizeDelta * (Vec2(1) - pivot); }
    void SetOffsetMin(const Vec2& v);
    void SetOffsetMax(const Vec2& v);
    // Makes the rectangle `size` wide (or tall) with the anchors as they are.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors the rectangle to one edge of the parent, `inset` from it, `size` across.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
    // Stretches over the whole parent.
    void StretchToParent();

    // The rectangle in its own units (canvas units unless scaled), relative to the pivot.
    UiRect Rect() const;
    Vec2 Size() const { return Rect().Size(); }
    float Width() const { return Rect().width; }
    float Height() const { return Rect().height; }
    // The rectangle in the canvas's space, measured from the canvas's bottom-left corner.
    UiRect CanvasRect() const;
    // The smallest screen-pixel rectangle around the widget.
    UiRect ScreenRect() const;
    // Corners in world space (screen pixels for a canvas over the screen): bottom-left,
    // top-left, top-right, bottom-right.
    void GetWorldCorners(Vec3 corners[4]) const;
    void GetLocalCorners(Vec3 corners[4]) const;

    // The rectangle of the parent object, if it has one.
    RectTransform* ParentRect() const;
    // The canvas at the root of this widget's tree (null when it is not under one).
    Canvas* RootCanvas() const;
    // Brings this widget and its ancestors up to date now (positions and the canvas scale).
    void ForceUpdate() const;

    // Used by the UI pass: the rectangle inside the given parent rectangle, and the transform
    // brought in line with it.
    UiRect SyncWithParent(const UiRect& parentRect) const;
    // The last pass's screen rectangle and whether the widget is axis-aligned on screen.
    const UiRect& PassScreenRect() const { return screenRect_; }
    const UiRect& PassRect() const { return localRect_; }
    bool PassAxisAligned() const { return axisAligned_; }
    void StorePassGeometry(const UiRect& local) const;
    // True when the screen point falls inside the rectangle (exact for rotated widgets).
    bool ContainsScreenPoint(const Vec2& screenPoint) const;

    // Internal: a root canvas on this object sizes and places it.
    void SetDrivingCanvas(Canvas* canvas);
    Canvas* DrivingCanvas() const;

private:
    UiRect ParentLocalRect() const;
    Vec2 AnchorReference(const UiRect& parentRect) const;

    Ref<Canvas> drivingCanvas_;
    mutable Ref<RectTransform> parentRect_;
    mutable bool parentLookedUp_ = false;
    mutable bool synced_ = false;
    mutable Vec2 lastAnchored_{0};
    mutable Vec2 lastLocal_{0};
    mutable Vec2 lastReference_{0};
    mutable UiRect localRect_;
    mutable UiRect screenRect_;
    mutable bool axisAligned_ = true;
};

}  // namespace engine
