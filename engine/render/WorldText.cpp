/*
 * Estimates the space a text block takes from its line and character counts alone, without asking
 * the font, and registers the fields that content can set. LocalRect turns the counts into a
 * rectangle placed by the anchor, and Bounds carries that rectangle into world space.
 */
#include "engine/render/WorldText.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/reflect/Codec.h"
#include "engine/render/Font.h"

namespace engine {

int WorldText::LineCount() const {
    if (text.empty()) return 0;
    // A newline at the end opens one more line: "a\n" counts as 2.
    return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

int WorldText::LongestLine() const {
    int longest = 0, current = 0;
    for (char c : text) {
        if (c == '\n') {
            current = 0;
            continue;
        }
        longest = std::max(longest, ++current);
    }
    return longest;
}

glm::vec4 WorldText::LocalRect() const {
    float w = static_cast<float>(LongestLine()) * GLYPH_ADVANCE * size;
    float h = static_cast<float>(LineCount()) * size;
    // Relies on the anchors being numbered row by row, three to a row: MiddleRight is 5, giving
    // column 2 and row 1.
    int a = static_cast<int>(anchor);
    int column = a % 3, row = a / 3;  // column: left, centre, right; row: upper, middle, lower
    float x = -w * 0.5f * static_cast<float>(column);
    // With h = 2 the rows give y = -2, -1 and 0: an upper anchor hangs the block below the object,
    // a lower one stands it on top.
    float y = -h + h * 0.5f * static_cast<float>(row);
    return {x, y, w, h};
}

engine::Bounds WorldText::Bounds() const {
    glm::vec4 r = LocalRect();
    engine::Bounds local = engine::Bounds::FromMinMax(Vec3(r.x, r.y, 0), Vec3(r.x + r.z, r.y + r.w, 0));
    return local.Transformed(GetTransform().LocalToWorldMatrix());
}

RUBBLE_TYPE(WorldText, "WorldText", Renderer) {
    RUBBLE_ENUM(WorldText::Anchor, "WorldText.Anchor",
                {{"UpperLeft", WorldText::Anchor::UpperLeft},
                 {"UpperCenter", WorldText::Anchor::UpperCenter},
                 {"UpperRight", WorldText::Anchor::UpperRight},
                 {"MiddleLeft", WorldText::Anchor::MiddleLeft},
                 {"MiddleCenter", WorldText::Anchor::MiddleCenter},
                 {"MiddleRight", WorldText::Anchor::MiddleRight},
                 {"LowerLeft", WorldText::Anchor::LowerLeft},
                 {"LowerCenter", WorldText::Anchor::LowerCenter},
                 {"LowerRight", WorldText::Anchor::LowerRight}});
    type.Field("text", &WorldText::text);
    type.Field("font", &WorldText::font);
    type.Field("color", &WorldText::color);
    type.Field("size", &WorldText::size);
    type.Field("anchor", &WorldText::anchor);
}

}  // namespace engine
