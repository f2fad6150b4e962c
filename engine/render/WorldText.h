#pragma once

#include <string>

#include "engine/core/Color.h"
#include "engine/render/Renderer.h"

namespace engine {

class Font;

// Text standing in the world (labels over objects), drawn on its object's XY plane
// facing -Z.
class WorldText : public Renderer {
public:
    static void RegisterType();
    // Which point of the text block sits at the object's position.
    enum class Anchor {
        UpperLeft = 0,
        UpperCenter = 1,
        UpperRight = 2,
        MiddleLeft = 3,
        MiddleCenter = 4,
        MiddleRight = 5,
        LowerLeft = 6,
        LowerCenter = 7,
        LowerRight = 8,
    };
    // Glyph advance as a share of the line height, for the box estimate.
    static constexpr float GLYPH_ADVANCE = 0.6f;

    std::string text;
    // Null: the default font.
    const Font* font = nullptr;
    Color color = Color::White();
    // Height of one line in local units.
    float size = 1.0f;
    Anchor anchor = Anchor::MiddleCenter;

    Kind RendererKind() const override { return Kind::Text; }
    // Lines split at '\n'.
    int LineCount() const;
    // Characters in the longest line (bytes; the game's labels are ASCII).
    int LongestLine() const;
    // The text block's rectangle in local units (x, y of its lower-left corner, width,
    // height), placed by the anchor.
    glm::vec4 LocalRect() const;
    // The block's box from an estimate of GLYPH_ADVANCE x size per character.
    engine::Bounds Bounds() const override;
};

}  // namespace engine
