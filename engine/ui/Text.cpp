/*
 * Turns a label's string into styled runs, the runs into positioned lines, and the lines into
 * textured quads. Runs() keeps the parsed markup and LinesIn() keeps the result of LayOut(); both
 * compare the current inputs with a stored copy and rebuild on a difference, so the public fields
 * can be written directly. PopulateMesh() draws from the kept lines, while the preferred sizes lay
 * out into local vectors and leave those lines alone. The caches are mutable state behind const
 * methods, so a returned reference shows new content after a later call that finds a change.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/reflect/Codec.h"
#include "engine/render/Font.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// The bold and oblique faces of the DejaVu sans families (the serif faces are named otherwise).
const Font* Variant(const Font* base, bool bold, bool italic) {
    // A regular request returns the base unchanged, even when it is itself a bold or oblique face.
    if (!base || (!bold && !italic)) return base;
    std::string family = base->Name();
    // A style already in the name is added to the requested one: DejaVuSans-Bold asked for italic
    // becomes DejaVuSans with both flags set, hence DejaVuSans-BoldOblique.
    for (const char* suffix : {"-BoldOblique", "-Bold", "-Oblique"}) {
        const std::string s(suffix);
        if (family.size() > s.size() && family.compare(family.size() - s.size(), s.size(), s) == 0) {
            bold |= s.find("Bold") != std::string::npos;
            italic |= s.find("Oblique") != std::string::npos;
            family.resize(family.size() - s.size());
            break;
        }
    }
    // Fonts outside these families keep their base face, so the style has no visible effect on
    // them.
    if (family != "DejaVuSans" && family != "DejaVuSansCondensed" && family != "DejaVuSansMono") return base;
    const char* suffix = bold && italic ? "-BoldOblique" : bold ? "-Bold" : "-Oblique";
    // A face that is not installed falls back to the base, so styled text is still drawn.
    const Font* f = Font::Find(family + suffix);
    return f ? f : base;
}

// One decoded character, as line breaking sees it. The byte offsets let LayOut cut a piece
// straight out of the run's string without encoding it again.
struct Ch {
    uint32_t cp;
    uint16_t run;
    size_t begin, end;  // bytes in the run's text
    float advance;      // kerning with the previous character of the same run included
};

constexpr float WRAP_SLACK = 0.01f;  // a text exactly as wide as its box still fits

}  // namespace

const Font* Text::EffectiveFont() const {
    return font ? font : Font::Default();
}

const std::vector<TextRun>& Text::Runs() const {
    // The valid flag covers the first call, when the stored copies still hold defaults that could
    // equal the real inputs. The colour is compared because it is written into the runs.
    if (!runsValid_ || runsText_ != text || runsColor_ != color || runsRich_ != richText) {
        if (richText)
            runs_ = TextMarkup::Parse(text, color);
        else
            runs_ = text.empty() ? std::vector<TextRun>{} : std::vector<TextRun>{TextRun{text, color}};
        runsText_ = text;
        runsColor_ = color;
        runsRich_ = richText;
        runsValid_ = true;
    }
    return runs_;
}

std::string Text::PlainText() const {
    std::string out;
    for (const TextRun& r : Runs()) out += r.text;
    return out;
}

UiRect Text::CurrentRect() const {
    const RectTransform* rt = GetRectTransform();
    return rt ? rt->Rect() : UiRect();
}

Text::Key Text::CurrentKey(const UiRect& rect) const {
    // The values must follow the member order of Key. Whatever LayOut reads has to be in here, or
    // a change to it would leave old lines on screen; outline and shadow are absent because they
    // are read at drawing time.
    return Key{text,
               richText,
               color,
               font,
               fontSize,
               fontStyle,
               alignment,
               horizontalOverflow,
               verticalOverflow,
               lineSpacing,
               rect};
}

// Measures the characters, splits them into line ranges, drops lines that do not fit, then cuts
// the rest into pieces. y grows upwards, so lines descend from the top edge of `rect`.
// `blockHeight` may be null and receives the height of the lines that were kept.
void Text::LayOut(const UiRect& rect, bool wrap, bool truncate, std::vector<Line>& out,
                  float* blockHeight) const {
    out.clear();
    const std::vector<TextRun>& runs = Runs();
    const Font* baseFont = EffectiveFont();
    const bool styleBold = fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldAndItalic;
    const bool styleItalic = fontStyle == FontStyle::Italic || fontStyle == FontStyle::BoldAndItalic;
    const float baseSize = static_cast<float>(std::max(fontSize, 1));

    std::vector<const Font*> runFonts(runs.size());
    std::vector<float> runSizes(runs.size());
    std::vector<Ch> chars;
    for (size_t r = 0; r < runs.size(); ++r) {
        const TextRun& run = runs[r];
        // The label's style and the run's tags add up: a <b> run in an Italic label is bold and
        // italic.
        runFonts[r] = Variant(baseFont, styleBold || run.bold, styleItalic || run.italic);
        runSizes[r] = run.size > 0 ? run.size : baseSize;
        size_t i = 0;
        uint32_t cp = 0, previous = 0;
        while (true) {
            const size_t begin = i;
            if (!Font::NextCodepoint(run.text, i, cp)) break;
            float advance = 0;
            // Without a font the advance stays 0, so every line measures as zero wide.
            if (runFonts[r] && cp != '\n') {
                advance = runFonts[r]->Advance(cp, runSizes[r]);
                if (previous) advance += runFonts[r]->Kerning(previous, cp, runSizes[r]);
            }
            // Kerning does not reach across a line break, nor across runs, where `previous` starts
            // again at 0.
            previous = cp == '\n' ? 0 : cp;
            chars.push_back({cp, static_cast<uint16_t>(r), begin, i, advance});
        }
    }

    // Greedy breaking: at the last space that fits, else before the character that overflows.
    struct Range {
        // Half-open range of indices into `chars`. The newline or space that caused a break
        // belongs to neither line.
        size_t a, b;
    };
    std::vector<Range> ranges;
    // A box with no width turns wrapping off; otherwise each character would land on a line of its
    // own.
    const bool canWrap = wrap && baseFont && rect.width > 0;
    size_t lineStart = 0;
    float width = 0;
    long lastSpace = -1;
    for (size_t i = 0; i < chars.size(); ++i) {
        const Ch& c = chars[i];
        // Consecutive newlines give empty ranges, so "a\n\nb" makes three lines.
        if (c.cp == '\n') {
            ranges.push_back({lineStart, i});
            lineStart = i + 1;
            width = 0;
            lastSpace = -1;
            continue;
        }
        // Spaces may hang over the edge without breaking, and `i > lineStart` keeps at least one
        // character on a line however narrow the box. With advances of 10 and a width of 50, "abc
        // de" overflows at 'e' (50 + 10): the first line is {0, 3} and the next starts at index 4.
        if (canWrap && c.cp != ' ' && i > lineStart && width + c.advance > rect.width + WRAP_SLACK) {
            if (lastSpace >= static_cast<long>(lineStart)) {
                ranges.push_back({lineStart, static_cast<size_t>(lastSpace)});
                lineStart = static_cast<size_t>(lastSpace) + 1;
            } else {
                ranges.push_back({lineStart, i});
                lineStart = i;
            }
            width = 0;
            // The characters carried over to the new line were measured as part of the old one, so
            // their width is summed again; in the example above that is 10 for the 'd'.
            for (size_t k = lineStart; k < i; ++k) width += chars[k].advance;
            lastSpace = -1;
        }
        if (c.cp == ' ') lastSpace = static_cast<long>(i);
        width += c.advance;
    }
    // Closes the last line. Text ending in a newline gets an empty line after it: "a\n" gives {0,
    // 1} and {2, 2}.
    if (lineStart < chars.size() || chars.empty() || chars.back().cp == '\n')
        ranges.push_back({lineStart, chars.size()});
    // A text without runs has no lines and a height of 0.
    if (runs.empty()) ranges.clear();

    // Line metrics come from the label's own size, also for lines holding <size> runs. Descent is
    // negative, so subtracting it below adds to the height.
    const float ascent = baseFont ? baseFont->Ascent(baseSize) : baseSize * 0.8f;
    const float descent = baseFont ? baseFont->Descent(baseSize) : -baseSize * 0.2f;
    const float lineHeight = (baseFont ? baseFont->LineHeight(baseSize) : baseSize * 1.2f) * lineSpacing;
    size_t lineCount = ranges.size();
    // Line spacing applies between baselines, not after the last line. At size 10 without a font
    // and with spacing 1, three lines take 2 * 12 + 8 + 2 = 34.
    auto heightOf = [&](size_t n) {
        return n == 0 ? 0.0f : static_cast<float>(n - 1) * lineHeight + ascent - descent;
    };
    // With the numbers above, a box 30 high drops the third line, since two need 22.
    if (truncate) {
        // The lines that fit in the box, but always the first one, so a tight box still shows something.
        while (lineCount > 1 && heightOf(lineCount) > rect.height + WRAP_SLACK) --lineCount;
    }
    const float block = heightOf(lineCount);
    if (blockHeight) *blockHeight = block;
    const float fromTop = TextAnchorFromTop(alignment);
    // The free height is shared out by the anchor: a block of 34 in a box of 100 starts 33 below
    // the top when centred. A block taller than its box makes this negative, so a lower anchor
    // lets it rise above the top edge.
    const float blockTop = rect.YMax() - (rect.height - block) * fromTop;
    const float ax = TextAnchorX(alignment);

    for (size_t l = 0; l < lineCount; ++l) {
        Line line;
        size_t b = ranges[l].b;
        while (b > ranges[l].a && chars[b - 1].cp == ' ') --b;  // trailing spaces do not count
        float w = 0;
        for (size_t k = ranges[l].a; k < b; ++k) w += chars[k].advance;
        line.width = w;
        line.x = rect.x + (rect.width - w) * ax;
        line.baseline = blockTop - ascent - static_cast<float>(l) * lineHeight;
        float x = line.x;
        // The inner loop moves `k` on; it takes at least one character, because `r` was read from
        // the character at `k`.
        for (size_t k = ranges[l].a; k < b;) {
            const uint16_t r = chars[k].run;
            Piece p;
            p.color = runs[r].color;
            p.font = runFonts[r];
            p.size = runSizes[r];
            p.x = x;
            const size_t first = k;
            while (k < b && chars[k].run == r) {
                p.width += chars[k].advance;
                ++k;
            }
            // Neighbouring characters of one run are also neighbours in its bytes, so a single
            // substring covers the piece.
            p.text = runs[r].text.substr(chars[first].begin, chars[k - 1].end - chars[first].begin);
            x += p.width;
            line.pieces.push_back(std::move(p));
        }
        out.push_back(std::move(line));
    }
}

const std::vector<Text::Line>& Text::Lines() const {
    return LinesIn(CurrentRect());
}

const std::vector<Text::Line>& Text::LinesIn(const UiRect& rect) const {
    // There is room for one layout: callers that alternate between two rectangles cause a new
    // layout on every call.
    Key key = CurrentKey(rect);
    if (!linesValid_ || !(key == linesKey_)) {
        LayOut(rect, horizontalOverflow == HorizontalWrapMode::Wrap,
               verticalOverflow == VerticalWrapMode::Truncate, lines_, &blockHeight_);
        linesKey_ = std::move(key);
        linesValid_ = true;
    }
    return lines_;
}

float Text::PreferredWidth() const {
    std::vector<Line> lines;
    // With wrapping off, lines break at newlines alone, and the empty rectangle has no influence
    // on their widths.
    LayOut(UiRect(0, 0, 0, 0), false, false, lines, nullptr);
    float w = 0;
    for (const Line& l : lines) w = std::max(w, l.width);
    return w;
}

float Text::PreferredHeight() const {
    std::vector<Line> lines;
    float h = 0;
    UiRect r = CurrentRect();
    // Truncation is off so that lines the box would hide still count. The result depends on the
    // current width, so the width has to be settled before the height is asked for.
    LayOut(r, horizontalOverflow == HorizontalWrapMode::Wrap, false, lines, &h);
    return h;
}

void Text::PopulateMesh(UiMesh& mesh, const UiRect& rect, float pixelScale, float alpha) const {
    const std::vector<Line>& lines = LinesIn(rect);
    // Every glyph of the text once, moved by `offset`; `tint` replaces the runs' colours.
    auto glyphs = [&](Vec2 offset, const Color* tint) {
        for (const Line& line : lines) {
            for (const Piece& piece : line.pieces) {
                if (!piece.font) continue;
                // The atlas is picked by size on screen: size 14 at scale 2 asks for 28 pixels.
                // Outside 4..256 the request is clamped and `k` stretches the quads to the right
                // local size.
                const int pixels = std::clamp(static_cast<int>(std::lround(piece.size * pixelScale)), 4, 256);
                const Font::Atlas* atlas = piece.font->GetAtlas(pixels);
                if (!atlas) continue;
                const float k =
                    piece.size / static_cast<float>(atlas->PixelSize());  // local units per atlas pixel
                std::vector<UiVertex>& out = mesh.For(atlas->GetTexture());
                Color c = tint ? *tint : piece.color;
                // A tint arrives with the opacity already multiplied in, so applying it here again
                // would fade the effects twice.
                if (!tint) c.a *= alpha;
                float pen = piece.x + offset.x;
                const float baseline = line.baseline + offset.y;
                size_t i = 0;
                uint32_t cp = 0, previous = 0;
                while (Font::NextCodepoint(piece.text, i, cp)) {
                    if (previous) pen += piece.font->Kerning(previous, cp, piece.size);
                    const Font::Glyph* g = atlas->Find(cp);
                    // A missing character shows as the replacement character U+FFFD. If that is
                    // missing too, nothing is drawn but the pen still moves on.
                    if (!g) g = atlas->Find(0xFFFD);
                    if (g && g->right > g->left && g->top > g->bottom)
                        AddUiQuad(out, {pen + g->left * k, baseline + g->bottom * k},
                                  {pen + g->right * k, baseline + g->top * k}, {g->uLeft, g->vBottom},
                                  {g->uRight, g->vTop}, c);
                    // The pen moves by metrics at the local size, not by atlas pixels, so spacing
                    // does not vary with `pixelScale`.
                    pen += piece.font->Advance(cp, piece.size);
                    previous = cp;
                }
            }
        }
    };
    // The effects fade with the text: their opacity is theirs times the text's own.
    if (HasShadow()) {
        Color c = shadowColor;
        c.a *= color.a * alpha;
        glyphs(shadowOffset, &c);
    }
    if (HasOutline()) {
        Color c = outlineColor;
        c.a *= color.a * alpha;
        // Copies all round the glyphs; thin outlines need fewer, thick ones more to stay round.
        const int n = OutlineDirections(outlineWidth * pixelScale);
        // The copies sit on a circle of radius `outlineWidth` in local units, 45 degrees apart
        // with 8 of them. Each one adds a full set of glyph quads to the mesh.
        for (int d = 0; d < n; ++d) {
            const float a = 2 * Mathf::PI * static_cast<float>(d) / static_cast<float>(n);
            glyphs(Vec2(std::cos(a), std::sin(a)) * outlineWidth, &c);
        }
    }
    glyphs(Vec2(0), nullptr);
}

int Text::OutlineDirections(float widthPixels) {
    // A width of 1 at scale 2 is 2 pixels and gets 8 copies; at scale 3 it gets 16.
    return widthPixels <= 2.5f ? 8 : 16;
}

// The quoted names are the ones reflection knows these members by, so renaming one affects content
// that uses it even though the C++ code still builds.
RUBBLE_TYPE(Text, "Text", engine::Graphic) {
    RUBBLE_ENUM(
        Text::VerticalWrapMode, "Text.VerticalWrapMode",
        {{"Truncate", Text::VerticalWrapMode::Truncate}, {"Overflow", Text::VerticalWrapMode::Overflow}});
    RUBBLE_ENUM(Text::HorizontalWrapMode, "Text.HorizontalWrapMode",
                {{"Wrap", Text::HorizontalWrapMode::Wrap}, {"Overflow", Text::HorizontalWrapMode::Overflow}});
    RUBBLE_ENUM(Text::FontStyle, "Text.FontStyle",
                {{"Normal", Text::FontStyle::Normal},
                 {"Bold", Text::FontStyle::Bold},
                 {"Italic", Text::FontStyle::Italic},
                 {"BoldAndItalic", Text::FontStyle::BoldAndItalic}});
    type.Field("text", &Text::text);
    type.Field("font", &Text::font);
    type.Field("fontSize", &Text::fontSize);
    type.Field("fontStyle", &Text::fontStyle);
    type.Field("alignment", &Text::alignment);
    type.Field("richText", &Text::richText);
    type.Field("horizontalOverflow", &Text::horizontalOverflow);
    type.Field("verticalOverflow", &Text::verticalOverflow);
    type.Field("lineSpacing", &Text::lineSpacing);
    type.Field("outlineColor", &Text::outlineColor);
    type.Field("outlineWidth", &Text::outlineWidth);
    type.Field("shadowColor", &Text::shadowColor);
    type.Field("shadowOffset", &Text::shadowOffset);
    type.Method("SetText", &Text::SetText);
    type.Method("SetFontSize", &Text::SetFontSize);
}

}  // namespace engine
