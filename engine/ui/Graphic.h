#pragma once

#include "engine/core/Color.h"
#include "engine/ui/UiBehaviour.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiRect.h"

namespace engine {

// Base of everything drawn on a canvas. Graphics are drawn in hierarchy order (depth first,
// later siblings on top) and are what the pointer hits: a graphic with `raycastTarget` catches
// the pointer for its object and, through bubbling, for its ancestors' handlers.
class Graphic : public UiBehaviour {
public:
    static void RegisterType();
    Color color = Color::White();
    bool raycastTarget = true;

    Kind UiKind() const override { return Kind::Graphic; }

    const Color& GetColor() const { return color; }
    void SetColor(const Color& c) { color = c; }
    void SetAlpha(float a) { color.a = a; }
    void SetRaycastTarget(bool on) { raycastTarget = on; }

    // Builds triangles in local units inside `rect`; `pixelScale` is screen pixels per local
    // unit (texts bake their glyphs at that size) and `alpha` the group opacity to multiply in.
    virtual void PopulateMesh(UiMesh& mesh, const UiRect& rect, float pixelScale, float alpha) const = 0;
    // The natural size for layouts (0 when it has none).
    virtual float PreferredWidth() const { return 0; }
    virtual float PreferredHeight() const { return 0; }
};

}  // namespace engine
