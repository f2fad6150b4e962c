#pragma once

#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextAnchor.h"
#include "engine/ui/TextMarkup.h"

namespace engine {

class Font;

// A label. With `richText` its colour markup (see TextMarkup) is read into runs; long lines
// wrap at spaces (or inside a word longer than the line) to the rectangle's width, measured
// with the font. Without a font the default one (DejaVuSans) is used; with none installed the
// text cannot be measured and only breaks at '\n'.
//
// Labels over the 3D world keep their contrast with an outline (copies of the glyphs all round,
// `outlineWidth` canvas units out, drawn under the text) and/or a drop shadow (one copy moved
// by `shadowOffset`). Both fade with the text's own opacity.
class Text : public Graphic {
public:
    static void RegisterType();
    enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };
    enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
    enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

    // A laid-out piece of one line: one run's text, its style and where it starts.
    struct Piece {
        std::string text;
        Color color;
        const Font* font = nullptr;
        float size = 0;
        float x = 0;  // where the piece starts, relative to the pivot
        float width = 0;
    };
    struct Line {
        std::vector<Piece> pieces;
        float x = 0;  // left end of the line, relative to the pivot
        float width = 0;
        float baseline = 0;  // relative to the pivot
    };

    std::string text;
    const Font* font = nullptr;
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    float lineSpacing = 1;
    // No outline while the width is 0 or the colour transparent.
    Color outlineColor{0, 0, 0, 0.85f};
    float outlineWidth = 0;
    // No shadow while the offset is zero or the colour transparent.
    Color shadowColor{0, 0, 0, 0.5f};
    Vec2 shadowOffset{0, 0};

    const std::string& GetText() const { return text; }
    void SetText(const std::string& t) { text = t; }
    void SetFontSize(int size) { fontSize = size; }

    // The font used: `font`, or the default.
    const Font* EffectiveFont() const;
    // The text's runs (one run of the whole text in `color` without rich text).
    const std::vector<TextRun>& Runs() const;
    // The text without markup.
    std::string PlainText() const;
    // The lines as drawn in the current rectangle (cached until something changes).
    const std::vector<Line>& Lines() const;
    // Width of the longest line unwrapped, and the height of the text wrapped to the width.
    float PreferredWidth() const override;
    float PreferredHeight() const override;

    bool HasOutline() const { return outlineWidth > 0 && outlineColor.a > 0; }
    bool HasShadow() const { return shadowOffset != Vec2(0) && shadowColor.a > 0; }
    // How many copies an outline of this many screen pixels draws.
    static int OutlineDirections(float widthPixels);

    void PopulateMesh(UiMesh& mesh, const UiRect& rect, float pixelScale, float alpha) const override;

private:
    struct Key {
        std::string text;
        bool richText = false;
        Color color;
        const Font* font = nullptr;
        int fontSize = 0;
        FontStyle fontStyle = FontStyle::Normal;
        TextAnchor alignment = TextAnchor::UpperLeft;
        HorizontalWrapMode wrap = HorizontalWrapMode::Wrap;
        VerticalWrapMode vertical = VerticalWrapMode::Truncate;
        float lineSpacing = 0;
        UiRect rect;
        bool operator==(const Key&) const = default;
    };
    Key CurrentKey(const UiRect& rect) const;
    void LayOut(const UiRect& rect, bool wrap, bool truncate, std::vector<Line>& out,
                float* blockHeight) const;
    UiRect CurrentRect() const;
    const std::vector<Line>& LinesIn(const UiRect& rect) const;

    mutable std::vector<TextRun> runs_;
    mutable std::string runsText_;
    mutable Color runsColor_;
    mutable bool runsRich_ = false;
    mutable bool runsValid_ = false;
    mutable Key linesKey_;
    mutable bool linesValid_ = false;
    mutable std::vector<Line> lines_;
    mutable float blockHeight_ = 0;
};

}  // namespace engine
