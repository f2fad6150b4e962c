/*
 * Turns anchors, pivot and size delta into a rectangle around the pivot, and keeps the Transform's
 * local position and anchoredPosition in agreement. SyncWithParent does that work: it compares
 * both with the values of the previous sync to see which side moved. ForceUpdate runs it from the
 * topmost rectangle down, and the world-space queries call ForceUpdate first. Rect() only
 * computes, without touching the Transform. ContainsScreenPoint relies on the geometry saved by
 * the latest StorePassGeometry.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Codec.h"
#include "engine/ui/Canvas.h"

namespace engine {

void RectTransform::OnCreate() {
    rect_ = this;
}

void RectTransform::SetDrivingCanvas(Canvas* canvas) {
    drivingCanvas_ = canvas;
}
Canvas* RectTransform::DrivingCanvas() const {
    return drivingCanvas_.Get();
}

// The cached parent may be wrong after a move in the tree, so the next ParentRect() call looks it
// up again.
void RectTransform::OnHierarchyChanged() {
    parentLookedUp_ = false;
    parentRect_.Reset();
}

RectTransform* RectTransform::ParentRect() const {
    if (parentLookedUp_)
        if (RectTransform* p = parentRect_.Get()) return p;
    // Not cached when missing: a parent may get its rectangle after its children.
    Transform* parent = GetTransform().Parent();
    RectTransform* p = parent ? FindRect(parent->Owner()) : nullptr;
    parentRect_ = p;
    parentLookedUp_ = p != nullptr;
    return p;
}

Canvas* RectTransform::RootCanvas() const {
    Canvas* found = nullptr;
    // The walk does not stop at the first canvas: a later find replaces an earlier one, so the
    // outermost wins when canvases are nested.
    for (const RectTransform* r = this; r; r = r->ParentRect())
        if (Canvas* c = r->DrivingCanvas()) found = c;
    return found;
}

UiRect RectTransform::ParentLocalRect() const {
    if (RectTransform* p = ParentRect()) return p->Rect();
    return {};
}

// The point anchoredPosition is measured from: the pivot's fraction of the way between the
// anchors. In a parent spanning -100 to 100, anchors 0 and 1 with pivot 0.5 give 0, and both
// anchors at 1 give 100.
Vec2 RectTransform::AnchorReference(const UiRect& parentRect) const {
    return parentRect.Min() + parentRect.Size() * (anchorMin + (anchorMax - anchorMin) * pivot);
}

UiRect RectTransform::Rect() const {
    Vec2 size;
    // A canvas on a rectangle without a parent dictates the size and centres it on the origin,
    // whatever the pivot, anchors and sizeDelta say. With a parent rectangle the usual formula
    // applies.
    if (Canvas* c = DrivingCanvas(); c && !ParentRect()) {
        size = c->Size();
        return {-0.5f * size.x, -0.5f * size.y, size.x, size.y};
    }
    const UiRect parent = ParentLocalRect();
    // A 400 wide parent with anchors 0 and 1 and a sizeDelta of -20 gives 380. When the anchors
    // coincide, sizeDelta is the size itself.
    size = parent.Size() * (anchorMax - anchorMin) + sizeDelta;
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

// Const so that readers can call it, yet it may move the Transform or rewrite anchoredPosition.
UiRect RectTransform::SyncWithParent(const UiRect& parentRect) const {
    const Vec2 size = parentRect.Size() * (anchorMax - anchorMin) + sizeDelta;
    const UiRect local{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    const Vec2 reference = AnchorReference(parentRect);
    Transform& t = GetTransform();
    const Vec3 localPos = t.LocalPosition();
    const Vec2 localXY(localPos.x, localPos.y);
    // The order of the tests settles conflicts. A moved transform beats a changed reference: the
    // widget stays where it was put and anchoredPosition is worked out against the new reference.
    bool write = false;
    if (!synced_ || anchoredPosition != lastAnchored_) {
        write = true;
    } else if (localXY != lastLocal_) {
        // Someone moved the transform (a tween, a reparent keeping the world pose).
        const_cast<RectTransform*>(this)->anchoredPosition = localXY - reference;
    } else if (reference != lastReference_) {
        write = true;  // the parent or the anchors changed
    }
    Vec2 placed = localXY;
    if (write) {
        // If the parent's growth moves the reference from 100 to 150, an anchoredPosition of -10
        // now places the widget at 140. The depth is kept as it was.
        placed = reference + anchoredPosition;
        if (placed != localXY) t.SetLocalPosition(Vec3(placed, localPos.z));
    }
    // The snapshots must describe the state after this sync, or the next call would take the
    // position written here for a move made by someone else.
    synced_ = true;
    lastAnchored_ = anchoredPosition;
    lastLocal_ = placed;
    lastReference_ = reference;
    return local;
}

void RectTransform::ForceUpdate() const {
    // Top-down along the chain of rectangles, so every parent is placed before its child.
    std::vector<const RectTransform*> chain;
    for (const RectTransform* r = this; r; r = r->ParentRect()) chain.push_back(r);
    // Starts empty because the topmost rectangle has no parent, matching what ParentLocalRect()
    // returns there.
    UiRect parentRect;
    for (size_t i = chain.size(); i-- > 0;) {
        const RectTransform* r = chain[i];
        // Only the topmost rectangle's canvas is applied, and before any placing, since everything
        // below depends on it.
        if (i == chain.size() - 1) {
            if (Canvas* c = r->DrivingCanvas()) c->Apply();
        }
        parentRect = r->SyncWithParent(parentRect);
    }
}

Vec2 RectTransform::AnchoredPosition() const {
    // Picks up a moved transform first. The parent's size is enough for this, so the ancestors
    // need not be placed.
    SyncWithParent(ParentLocalRect());
    return anchoredPosition;
}

void RectTransform::SetAnchoredPosition(const Vec2& p) {
    anchoredPosition = p;
    SyncWithParent(ParentLocalRect());
}

void RectTransform::SetOffsetMin(const Vec2& v) {
    const Vec2 offset = v - OffsetMin();
    sizeDelta -= offset;
    anchoredPosition += offset * (Vec2(1) - pivot);
}

// The mirror case: raising 50 to 70 makes the size 120 and the position 10, so OffsetMin() stays
// -50.
void RectTransform::SetOffsetMax(const Vec2& v) {
    const Vec2 offset = v - OffsetMax();
    sizeDelta += offset;
    anchoredPosition += offset * pivot;
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int a = static_cast<int>(axis);
    const Vec2 parentSize = ParentLocalRect().Size();
    // Solves the size formula of Rect() for sizeDelta. In a 400 wide parent with anchors 0.25 and
    // 0.75, a wanted width of 250 needs 250 - 200 = 50.
    sizeDelta[a] = size - parentSize[a] * (anchorMax[a] - anchorMin[a]);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    const int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    const bool end = edge == Edge::Top || edge == Edge::Right;
    const float anchor = end ? 1.0f : 0.0f;
    anchorMin[axis] = anchor;
    anchorMax[axis] = anchor;
    sizeDelta[axis] = size;
    // The position locates the pivot, not the edge. For the right edge, inset 10, size 40 and
    // pivot 0.5 give -30, which puts the right side at -10.
    anchoredPosition[axis] = end ? -inset - size * (1 - pivot[axis]) : inset + size * pivot[axis];
}

void RectTransform::StretchToParent() {
    anchorMin = Vec2(0);
    anchorMax = Vec2(1);
    sizeDelta = Vec2(0);
    anchoredPosition = Vec2(0);
}

void RectTransform::GetLocalCorners(Vec3 corners[4]) const {
    const UiRect r = Rect();
    corners[0] = Vec3(r.x, r.y, 0);
    corners[1] = Vec3(r.x, r.YMax(), 0);
    corners[2] = Vec3(r.XMax(), r.YMax(), 0);
    corners[3] = Vec3(r.XMax(), r.y, 0);
}

void RectTransform::GetWorldCorners(Vec3 corners[4]) const {
    // The matrix below depends on the ancestors' transforms too, so the whole chain has to be
    // current.
    ForceUpdate();
    GetLocalCorners(corners);
    const glm::mat4& m = GetTransform().LocalToWorldMatrix();
    for (int i = 0; i < 4; ++i) corners[i] = Vec3(m * glm::vec4(corners[i], 1.0f));
}

UiRect RectTransform::ScreenRect() const {
    Vec3 c[4];
    GetWorldCorners(c);
    Vec2 lo(c[0]), hi(c[0]);
    for (int i = 1; i < 4; ++i) {
        lo = glm::min(lo, Vec2(c[i]));
        hi = glm::max(hi, Vec2(c[i]));
    }
    return UiRect::MinMax(lo, hi);
}

UiRect RectTransform::CanvasRect() const {
    Vec3 c[4];
    GetWorldCorners(c);
    const RectTransform* root = this;
    while (RectTransform* p = root->ParentRect()) root = p;
    const UiRect rootRect = root->Rect();
    Vec2 lo(0), hi(0);
    for (int i = 0; i < 4; ++i) {
        const Vec3 p = root->GetTransform().InverseTransformPoint(c[i]);
        // The inverse transform removes the root's scale; subtracting its minimum moves the origin
        // from the pivot to the bottom-left corner. In an 800 by 600 root around its centre,
        // (-400, -300) becomes (0, 0).
        const Vec2 q = Vec2(p) - rootRect.Min();
        lo = i == 0 ? q : glm::min(lo, q);
        hi = i == 0 ? q : glm::max(hi, q);
    }
    return UiRect::MinMax(lo, hi);
}

// Uses the matrix as it stands, so the widget and its ancestors must be synced before this.
void RectTransform::StorePassGeometry(const UiRect& local) const {
    localRect_ = local;
    const glm::mat4& m = GetTransform().LocalToWorldMatrix();
    // Axis-aligned when the x axis maps onto screen x and y onto screen y (scale allowed).
    axisAligned_ = std::fabs(m[0][1]) < 1e-5f && std::fabs(m[1][0]) < 1e-5f;
    const Vec2 a(m * glm::vec4(local.x, local.y, 0, 1));
    const Vec2 b(m * glm::vec4(local.XMax(), local.YMax(), 0, 1));
    // Two opposite corners are enough here, and min and max put them in order when a negative
    // scale flips them. A quarter turn counts as not aligned and takes the four-corner path.
    if (axisAligned_) {
        screenRect_ = UiRect::MinMax(glm::min(a, b), glm::max(a, b));
    } else {
        const Vec2 c(m * glm::vec4(local.x, local.YMax(), 0, 1));
        const Vec2 d(m * glm::vec4(local.XMax(), local.y, 0, 1));
        screenRect_ = UiRect::MinMax(glm::min(glm::min(a, b), glm::min(c, d)),
                                     glm::max(glm::max(a, b), glm::max(c, d)));
    }
}

bool RectTransform::ContainsScreenPoint(const Vec2& screenPoint) const {
    // The stored box rejects most misses cheaply; for a rotated widget it is larger than the
    // rectangle, so a hit still needs the test in local space.
    if (!screenRect_.Contains(screenPoint)) return false;
    if (axisAligned_) return true;
    const Vec3 local = GetTransform().InverseTransformPoint(Vec3(screenPoint, GetTransform().Position().z));
    return localRect_.Contains(Vec2(local));
}

RUBBLE_TYPE(RectTransform, "RectTransform", engine::UiBehaviour) {
    RUBBLE_ENUM(RectTransform::Edge, "RectTransform.Edge",
                {{"Left", RectTransform::Edge::Left},
                 {"Right", RectTransform::Edge::Right},
                 {"Top", RectTransform::Edge::Top},
                 {"Bottom", RectTransform::Edge::Bottom}});
    RUBBLE_ENUM(
        RectTransform::Axis, "RectTransform.Axis",
        {{"Horizontal", RectTransform::Axis::Horizontal}, {"Vertical", RectTransform::Axis::Vertical}});
    type.Field("anchorMin", &RectTransform::anchorMin);
    type.Field("anchorMax", &RectTransform::anchorMax);
    type.Field("pivot", &RectTransform::pivot);
    // Registered as the plain member, so a write through it reaches the Transform at the next
    // sync.
    type.Field("anchoredPosition", &RectTransform::anchoredPosition);
    type.Field("sizeDelta", &RectTransform::sizeDelta);
    type.Method("StretchToParent", &RectTransform::StretchToParent);
}

}  // namespace engine
