/*
 * Keeps the registered canvases in one shared state and walks each root canvas top-down, placing
 * rectangles before their children and collecting graphics on the way. A pass sorts the canvases,
 * then Visit recurses through the objects, handing opacity, raycast blocking and clipping down by
 * value so that siblings cannot affect each other. Emit turns a graphic's local mesh into screen
 * triangles when a draw list is being built. The graphics list belongs to the last full pass and
 * is refilled by the next one, while a subtree layout leaves it alone.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/OrientationLayout.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

struct Registered {
    Ref<Canvas> canvas;
    uint64_t seq;
};

struct State {
    std::vector<Registered> registered;  // in the order they were enabled
    std::vector<Ref<Canvas>> sorted;
    bool sortedDirty = true;
    uint64_t nextSeq = 1;
    std::vector<UiSystem::Entry> graphics;
    // Used as a stack by the recursive Visit: each call owns the part from its own mark up and
    // cuts it off again before it goes into the children.
    std::vector<Graphic*> scratch;
    UiMesh mesh;
    std::vector<UiVertex> screenVertices;
};
State& S() {
    static State state;
    return state;
}

// What the ancestors of an object say about its graphics.
struct Walk {
    float alpha = 1;
    bool blocks = true;
    bool clipped = false;
    UiRect clip;
    Vec2 softness{0};
};

// Fully transparent graphics build no triangles, though Visit has already listed them, so they
// still appear in Graphics().
void Emit(UiDrawList& draw, const Graphic& g, const RectTransform& rt, const UiRect& local, const Walk& w) {
    if (w.alpha <= 0 || g.color.a <= 0) return;
    const glm::mat4& m = rt.GetTransform().LocalToWorldMatrix();
    // Length of the transformed x axis, which is the number of pixels per local unit whatever the
    // rotation: a canvas scaled by 2 gives 2.
    const float pixelScale = glm::length(Vec2(m[0][0], m[0][1]));
    State& s = S();
    s.mesh.Clear();
    g.PopulateMesh(s.mesh, local, pixelScale, w.alpha);
    for (size_t i = 0; i < s.mesh.SectionCount(); ++i) {
        const UiMesh::Section& section = s.mesh.GetSection(i);
        s.screenVertices.clear();
        // The bounds start inverted, so the first vertex sets both corners.
        Vec2 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
        for (const UiVertex& v : section.vertices) {
            UiVertex out = v;
            out.position = Vec2(m * glm::vec4(v.position, 0, 1));
            lo = glm::min(lo, out.position);
            hi = glm::max(hi, out.position);
            s.screenVertices.push_back(out);
        }
        // Wholly outside its mask (a list row scrolled away): nothing to draw.
        if (w.clipped && !s.screenVertices.empty() && !UiRect::MinMax(lo, hi).Overlaps(w.clip)) continue;
        // An empty section arrives here with its bounds still inverted, which is why the test
        // above skips it; Append then ignores it.
        draw.Append(section.texture, w.clipped, w.clip, s.screenVertices, w.softness);
    }
}

// Components are gathered first and acted on afterwards, so their order on the object does not
// matter: a group listed after a graphic still fades it. `out` null means layout only, and `draw`
// is used only when `out` is given.
void Visit(SceneObject& o, const UiRect& parentRect, Walk w, std::vector<UiSystem::Entry>* out,
           UiDrawList* draw) {
    State& s = S();
    RectTransform* rt = nullptr;
    HorizontalOrVerticalLayoutGroup* group = nullptr;
    const ContentSizeFitter* fitter = nullptr;
    OrientationLayout* orientation = nullptr;
    const RectMask2D* mask = nullptr;
    const size_t mark = s.scratch.size();
    for (const auto& c : o.Components()) {
        UiBehaviour* ub = UiBehaviour::AsUi(c.get());
        if (!ub) continue;
        switch (ub->UiKind()) {
            case UiBehaviour::Kind::Rect:
                if (!rt) rt = static_cast<RectTransform*>(ub);
                break;
            case UiBehaviour::Kind::Group:
                if (ub->Enabled()) {
                    const auto* g = static_cast<const CanvasGroup*>(ub);
                    // Under a parent at 0.5, a group with alpha 0.5 yields 0.25, or 0.5 when it
                    // ignores parent groups; blocking needs every group in the chain to agree.
                    if (g->ignoreParentGroups) {
                        w.alpha = g->alpha;
                        w.blocks = g->blocksRaycasts;
                    } else {
                        w.alpha *= g->alpha;
                        w.blocks = w.blocks && g->blocksRaycasts;
                    }
                }
                break;
            case UiBehaviour::Kind::Mask:
                if (ub->Enabled() && !mask) mask = static_cast<const RectMask2D*>(ub);
                break;
            case UiBehaviour::Kind::Graphic:
                if (ub->Enabled()) s.scratch.push_back(static_cast<Graphic*>(ub));
                break;
            case UiBehaviour::Kind::Layout:
                if (ub->Enabled() && !group) group = static_cast<HorizontalOrVerticalLayoutGroup*>(ub);
                break;
            case UiBehaviour::Kind::Fitter:
                if (ub->Enabled()) fitter = static_cast<const ContentSizeFitter*>(ub);
                break;
            case UiBehaviour::Kind::Orientation:
                if (ub->Enabled() && !orientation) orientation = static_cast<OrientationLayout*>(ub);
                break;
            default:
                break;
        }
    }
    if (!rt) {  // not a UI object: its branch is not laid out
        s.scratch.resize(mark);
        return;
    }
    // Both run before the rectangle is computed, so what they change on it counts in this same
    // pass.
    if (orientation) orientation->Apply(parentRect.Size());
    if (fitter) fitter->Apply(parentRect.Size());
    const UiRect local = rt->SyncWithParent(parentRect);
    // Stored before the mask code, which reads the pass's screen rectangle.
    rt->StorePassGeometry(local);
    if (mask) {
        // Padding and softness are canvas units; the clip is in screen pixels.
        const glm::mat4& m = rt->GetTransform().LocalToWorldMatrix();
        const float scale = glm::length(Vec2(m[0][0], m[0][1]));
        const UiRect& screen = rt->PassScreenRect();
        // Padding runs left, bottom, right, top. At scale 2 a left padding of 10 moves the edge in
        // by 20 pixels.
        const glm::vec4 pad = mask->padding * scale;
        const Vec2 lo = screen.Min() + Vec2(pad.x, pad.y);
        // The upper corner never falls below the lower one: on a rectangle from 0 to 100 with 60
        // pixels of padding on both sides, both edges end at 60 and the clip has zero width, not a
        // negative one.
        const UiRect inner = UiRect::MinMax(lo, glm::max(lo, screen.Max() - Vec2(pad.z, pad.w)));
        // Nested masks clip to their common part and keep the larger softness on each axis. This
        // happens before the graphics are listed, so a mask also clips the graphics on its own
        // object.
        w.clip = w.clipped ? w.clip.Intersect(inner) : inner;
        w.softness = glm::max(w.softness, glm::max(mask->softness, Vec2(0)) * scale);
        w.clipped = true;
    }
    if (out) {
        // An object's own graphics are listed before those of its children, which therefore draw
        // on top.
        for (size_t i = mark; i < s.scratch.size(); ++i) {
            Graphic* g = s.scratch[i];
            out->push_back({g, rt, w.alpha, w.blocks, w.clipped, w.clip, w.softness});
            if (draw) Emit(*draw, *g, *rt, local, w);
        }
    }
    s.scratch.resize(mark);
    // The group places the children from the finished rectangle, and must do so before the loop
    // below visits them and computes theirs.
    if (group) group->SetLayout(local);
    const auto& children = o.transform.Children();
    for (size_t i = 0; i < children.size(); ++i) {
        SceneObject& child = children[i]->Owner();
        if (child.ActiveSelf()) Visit(child, local, w, out, draw);
    }
}

// Rebuilds the list only when it is marked dirty. Registering a canvas just sets the flag, so the
// vector that LayoutAll is iterating stays put until the next call here.
const std::vector<Ref<Canvas>>& Sorted() {
    State& s = S();
    if (s.sortedDirty) {
        std::vector<Registered> live;
        // Canvases that are gone are dropped before the sort, because the comparison dereferences
        // both sides.
        for (const Registered& r : s.registered)
            if (r.canvas) live.push_back(r);
        // Stability keeps the enabling order among equals: A (order 1), B (0) and C (0), enabled
        // in that order, come out as B, C, A.
        std::stable_sort(live.begin(), live.end(), [](const Registered& a, const Registered& b) {
            return a.canvas->sortingOrder < b.canvas->sortingOrder;
        });
        s.sorted.clear();
        for (const Registered& r : live) s.sorted.push_back(r.canvas);
        s.sortedDirty = false;
    }
    return s.sorted;
}

void LayoutAll(UiDrawList* draw) {
    State& s = S();
    s.sortedDirty = true;  // sorting orders may have changed
    s.graphics.clear();
    if (draw) draw->Clear();
    for (const Ref<Canvas>& ref : Sorted()) {
        Canvas* canvas = ref.Get();
        // Tested per canvas and not in Sorted, since laying out an earlier canvas may have
        // destroyed or disabled this one.
        if (!canvas || !canvas->IsActiveAndEnabled()) continue;
        RectTransform* rt = canvas->GetRectTransform();
        if (!rt || rt->ParentRect()) continue;  // nested canvases are laid out with their parent
        canvas->Apply();
        Visit(canvas->Owner(), UiRect(), Walk{}, &s.graphics, draw);
    }
}

}  // namespace

void UiSystem::RegisterSystems() {
    Runtime::RegisterSystem(Runtime::Phase::FrameStart, 0, "ui", [](Runtime&) {
        Input::BeginFrame();
        UiSystem::Layout();
        EventSystem::Process(Input::TakePointerEvents());
    });
    Runtime::RegisterSystem(Runtime::Phase::Shutdown, 0, "ui", [](Runtime&) {
        UiSystem::Reset();
        EventSystem::Reset();
        Input::Reset();
    });
}

// A canvas that is already registered keeps its place; one that is removed and added again goes
// behind the others of its sorting order.
void UiSystem::RegisterCanvas(Canvas* canvas) {
    State& s = S();
    for (const Registered& r : s.registered)
        if (r.canvas.Get() == canvas) return;
    s.registered.push_back({canvas, s.nextSeq++});
    s.sortedDirty = true;
}

// Also sweeps out entries whose canvas no longer exists.
void UiSystem::UnregisterCanvas(Canvas* canvas) {
    State& s = S();
    s.registered.erase(
        std::remove_if(s.registered.begin(), s.registered.end(),
                       [canvas](const Registered& r) { return !r.canvas || r.canvas.Get() == canvas; }),
        s.registered.end());
    s.sortedDirty = true;
}

const std::vector<Ref<Canvas>>& UiSystem::Canvases() {
    return Sorted();
}

void UiSystem::Layout() {
    ++passCount_;
    LayoutAll(nullptr);
}

// Counts as a pass of its own, so a frame that lays out and then renders adds two; LayoutSubtree
// adds none.
void UiSystem::BuildDrawList(UiDrawList& out) {
    ++passCount_;
    LayoutAll(&out);
}

void UiSystem::LayoutSubtree(RectTransform& root) {
    root.ForceUpdate();  // the chain above is placed and the canvas scaled
    const RectTransform* parent = root.ParentRect();
    // Starts with a fresh Walk: the opacity and clipping of the ancestors are not gathered, as no
    // graphics are listed here.
    Visit(root.Owner(), parent ? parent->Rect() : UiRect(), Walk{}, nullptr, nullptr);
}

const std::vector<UiSystem::Entry>& UiSystem::Graphics() {
    return S().graphics;
}

// The mesh and vertex buffers can stay, because Emit clears them before each use.
void UiSystem::Reset() {
    State& s = S();
    s.registered.clear();
    s.sorted.clear();
    s.sortedDirty = true;
    s.graphics.clear();
    s.scratch.clear();
    passCount_ = 0;
}

}  // namespace engine
