#pragma once

#include <glm/vec4.hpp>
#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

class Sprite;

// A sprite drawn into the rectangle: stretched (Simple), nine-sliced by the sprite's border
// (Sliced), or partly filled (Filled) from one side or as a clock sweep. Without a sprite it
// is a plain rectangle of its colour.
//
// Rounded panels, pills and buttons are Sliced: their corners keep their shape and size at any
// rectangle size and only the edges and the middle stretch. A sliced corner is the sprite's
// border in pixels divided by `pixelsPerUnitMultiplier` canvas units, so a 256-pixel rounded
// box (64-pixel corners) with a multiplier of 0.5 has 128-unit corners; corners that would not
// fit are shrunk together.
class Image : public Graphic {
public:
    static void RegisterType();
    enum class Type { Simple = 0, Sliced = 1, Filled = 2 };
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 2 };
    // fillOrigin values: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top;
    // Radial360 0 bottom, 1 right, 2 top, 3 left.
    enum class OriginHorizontal { Left = 0, Right = 1 };
    enum class OriginVertical { Bottom = 0, Top = 1 };
    enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };

    const Sprite* sprite = nullptr;
    Type type = Type::Simple;
    // Simple images keep the sprite's proportions, centred in the rectangle.
    bool preserveAspect = false;
    // Sliced images draw their middle part.
    bool fillCenter = true;
    // Sliced images: sprite pixels per canvas unit of the border (larger: smaller corners).
    float pixelsPerUnitMultiplier = 1;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1;
    bool fillClockwise = true;
    int fillOrigin = 0;

    float FillAmount() const { return fillAmount; }
    void SetFillAmount(float amount);
    void SetSprite(const Sprite* s) { sprite = s; }
    // By sprite key ("builtin:coin", "textures/ui/icon.png"); an unknown key leaves no sprite.
    void SetSpriteKey(const std::string& key);
    // Sizes the rectangle to the sprite's pixels.
    void SetNativeSize();

    // The border of a sliced image in local units (left, bottom, right, top), before shrinking.
    glm::vec4 SliceBorder() const;

    void PopulateMesh(UiMesh& mesh, const UiRect& rect, float pixelScale, float alpha) const override;
    float PreferredWidth() const override;
    float PreferredHeight() const override;
};

}  // namespace engine
