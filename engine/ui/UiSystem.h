#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiRect.h"

namespace engine {

class Canvas;
class Graphic;
class RectTransform;
class SceneObject;

// The per-frame UI pass. In the frame's input phase it lays out every canvas (layout groups,
// size fitters, rectangles and the transforms they drive, top-down) and lists the graphics in
// drawing order, then the event system delivers the pointer events against that list. The
// renderer calls BuildDrawList at render time, which lays out again (so changes made during
// the frame show) and emits the triangles. Inactive objects and disabled components are
// skipped; objects without a RectTransform end their branch.
class UiSystem {
public:
    // Plugs input, layout and pointer delivery into the frame (the ui room's registration).
    static void RegisterSystems();
    // A graphic met by the last pass, with what its ancestors say about it.
    struct Entry {
        Ref<Graphic> graphic;
        const RectTransform* rect = nullptr;  // valid until the end of the frame of the pass
        float alpha = 1;                      // combined group opacity
        bool blocksRaycasts = true;
        bool clipped = false;
        UiRect clip;  // screen pixels
        Vec2 softness{0};  // screen pixels
    };

    static void RegisterCanvas(Canvas* canvas);
    static void UnregisterCanvas(Canvas* canvas);
    // The enabled canvases in drawing order (sorting order, then when they were enabled).
    static const std::vector<Ref<Canvas>>& Canvases();

    // Lays out every canvas now and refreshes the graphics list.
    static void Layout();
    // Lays out one rectangle's subtree now (its ancestors' rectangles are brought up to date first).
    static void LayoutSubtree(RectTransform& root);
    // The graphics of the last pass in drawing order (last is on top).
    static const std::vector<Entry>& Graphics();
    // Layout passes run so far (tests read it).
    static int64_t PassCount() { return passCount_; }

    // Lays out and builds the triangles of every canvas.
    static void BuildDrawList(UiDrawList& out);

    // Forgets every canvas and pass result (the runtime's shutdown calls it).
    static void Reset();

private:
    static inline int64_t passCount_ = 0;
};

}  // namespace engine
