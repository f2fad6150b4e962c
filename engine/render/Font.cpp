/*
 * Loads TrueType fonts with stb_truetype, measures text and packs glyphs into texture atlases.
 * Find turns a name or path into a file, loads it and keeps the result under that name, failures
 * included. Metrics are cached in the font's own units and scaled when asked for, so one cached
 * number serves every size. MeasureString walks UTF-8 text with NextCodepoint, and GetAtlas bakes
 * one sheet per pixel size on first use. The codec stores a font in JSON as the name it was found
 * by.
 */
#include "engine/render/Font.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/reflect/Codec.h"
#include "engine/render/Texture.h"

// Private to this library, so no other room's copy of stb can clash with it.
#define STBRP_STATIC
#define STB_RECT_PACK_IMPLEMENTATION
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_rect_pack.h>
#include <stb_truetype.h>

namespace engine {

struct Font::Impl {
    // stb_truetype keeps a pointer to these bytes instead of copying them, so they must stay
    // unchanged for as long as info is used.
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;
    float unitScale = 0;  // em size 1
    // -1 means not looked up yet; 0 is a real answer, the font's missing glyph. Mutable, as const
    // methods fill it.
    mutable std::array<int, 256> latinIndex{};
    mutable std::array<int, 256> latinAdvance{};
    mutable std::map<uint32_t, int> otherIndex;  // looked up, never iterated
    mutable std::map<int, std::unique_ptr<Atlas>> atlases;
};

namespace {
struct FontCache {
    std::map<std::string, std::unique_ptr<Font>> byName;  // looked up, never iterated
};
FontCache& Cache() {
    static FontCache cache;
    return cache;
}

// Symbols beyond Latin-1 that labels use: punctuation, currency, arrows, marks.
const int EXTRA_CODEPOINTS[] = {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                0x2026, 0x20AC, 0x2122, 0x2190, 0x2191, 0x2192, 0x2193,
                                0x221E, 0x2605, 0x2713, 0x2715, 0xFFFD};
}  // namespace

Font::Font() : impl_(std::make_unique<Impl>()) {}
Font::~Font() = default;

std::unique_ptr<Font> Font::LoadFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        ReadContext::ReportProblem(Log::Join("Font \"", file, "\" cannot be opened"));
        return nullptr;
    }
    std::unique_ptr<Font> font(new Font());
    Impl& d = *font->impl_;
    d.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // An empty file is caught here, before stb reads any of its bytes.
    const int offset = d.data.empty() ? -1 : stbtt_GetFontOffsetForIndex(d.data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&d.info, d.data.data(), offset)) {
        ReadContext::ReportProblem(Log::Join("Font \"", file, "\" is not a TrueType font"));
        return nullptr;
    }
    stbtt_GetFontVMetrics(&d.info, &d.ascent, &d.descent, &d.lineGap);
    // With 2048 units to the em this is 1/2048, so an advance of 1024 units at size 16 comes to 8
    // pixels.
    d.unitScale = stbtt_ScaleForMappingEmToPixels(&d.info, 1.0f);
    // Left at zero, both arrays would look already filled, and every Latin-1 character would be a
    // missing glyph of no width.
    d.latinIndex.fill(-1);
    d.latinAdvance.fill(-1);
    font->name_ = file;
    return font;
}

const Font* Font::Find(const std::string& nameOrPath) {
    auto& cache = Cache().byName;
    if (auto it = cache.find(nameOrPath); it != cache.end()) return it->second.get();
    std::string file;
    // A slash or a .ttf ending marks a path, anything else a system font. So Foo is looked for as
    // Foo.ttf in SYSTEM_DIR, fonts/Foo.ttf under the content root, and a path that starts with a
    // slash is used as it stands.
    const bool isPath = nameOrPath.find('/') != std::string::npos ||
                        (nameOrPath.size() > 4 && nameOrPath.compare(nameOrPath.size() - 4, 4, ".ttf") == 0);
    if (!isPath)
        file = std::string(SYSTEM_DIR) + "/" + nameOrPath + ".ttf";
    else if (nameOrPath[0] == '/')
        file = nameOrPath;
    else
        file = Texture::ContentRoot() + "/" + nameOrPath;
    auto font = nameOrPath.empty() ? nullptr : LoadFile(file);
    // The codec writes this name, so it must be the text given to Find, not the full path, for a
    // later read to reach the same entry.
    if (font) font->name_ = nameOrPath;
    auto& slot = cache[nameOrPath];
    // A null is stored too, so a font that failed is not tried again until ClearCache.
    slot = std::move(font);
    return slot.get();
}

const Font* Font::Default() {
    return Find(DEFAULT_NAME);
}

// Destroys the fonts, so pointers from Find or Default, and atlases got through them, must not be
// used afterwards.
void Font::ClearCache() {
    Cache().byName.clear();
}

float Font::Scale(float size) const {
    return impl_->unitScale * size;
}
float Font::Ascent(float size) const {
    return static_cast<float>(impl_->ascent) * Scale(size);
}
float Font::Descent(float size) const {
    return static_cast<float>(impl_->descent) * Scale(size);
}
float Font::LineGap(float size) const {
    return static_cast<float>(impl_->lineGap) * Scale(size);
}

int Font::GlyphIndex(uint32_t codepoint) const {
    Impl& d = *impl_;
    if (codepoint < 256) {
        int& slot = d.latinIndex[codepoint];
        if (slot < 0) slot = stbtt_FindGlyphIndex(&d.info, static_cast<int>(codepoint));
        return slot;
    }
    auto it = d.otherIndex.find(codepoint);
    if (it != d.otherIndex.end()) return it->second;
    const int index = stbtt_FindGlyphIndex(&d.info, static_cast<int>(codepoint));
    d.otherIndex.emplace(codepoint, index);
    return index;
}

bool Font::HasGlyph(uint32_t codepoint) const {
    // stb_truetype gives index 0 for a codepoint the font does not have.
    return GlyphIndex(codepoint) != 0;
}

float Font::Advance(uint32_t codepoint, float size) const {
    Impl& d = *impl_;
    int advance = 0;
    if (codepoint < 256 && d.latinAdvance[codepoint] >= 0) {
        advance = d.latinAdvance[codepoint];
    } else {
        int bearing = 0;
        stbtt_GetGlyphHMetrics(&d.info, GlyphIndex(codepoint), &advance, &bearing);
        if (codepoint < 256) d.latinAdvance[codepoint] = advance;
    }
    return static_cast<float>(advance) * Scale(size);
}

float Font::Kerning(uint32_t first, uint32_t second, float size) const {
    const int k = stbtt_GetGlyphKernAdvance(&impl_->info, GlyphIndex(first), GlyphIndex(second));
    return static_cast<float>(k) * Scale(size);
}

// Gives the width of the widest line. Kerning applies only between neighbours on one line, so a
// newline clears previous along with the width.
float Font::MeasureString(std::string_view utf8, float size) const {
    float widest = 0, width = 0;
    uint32_t previous = 0;
    size_t i = 0;
    uint32_t cp = 0;
    while (NextCodepoint(utf8, i, cp)) {
        if (cp == '\n') {
            widest = std::max(widest, width);
            width = 0;
            previous = 0;
            continue;
        }
        if (previous) width += Kerning(previous, cp, size);
        width += Advance(cp, size);
        previous = cp;
    }
    // The last line has no newline to close it, so it is compared here.
    return std::max(widest, width);
}

// Decodes one codepoint and moves i past it, returning false only at the end of the text.
// Malformed bytes give 0xFFFD, and i still moves on by at least one, so a loop over bad text
// always ends.
bool Font::NextCodepoint(std::string_view text, size_t& i, uint32_t& codepoint) {
    if (i >= text.size()) return false;
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = byte(i);
    // The top bits of the first byte tell how many more bytes follow; its remaining bits start the
    // value in cp.
    int extra = 0;
    uint32_t cp = 0;
    if (c < 0x80) {
        codepoint = c;
        ++i;
        return true;
    } else if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07;
    } else {
        // A stray continuation byte or an invalid first byte: only this one byte is skipped.
        codepoint = 0xFFFD;
        ++i;
        return true;
    }
    if (i + static_cast<size_t>(extra) >= text.size()) {  // cut short at the end
        codepoint = 0xFFFD;
        i = text.size();
        return true;
    }
    for (int k = 1; k <= extra; ++k) {
        const unsigned char b = byte(i + static_cast<size_t>(k));
        if ((b & 0xC0) != 0x80) {
            codepoint = 0xFFFD;
            // Stops at the byte that broke the sequence, not after it, so that it is read again as
            // a start: the bytes E2 41 42 give 0xFFFD, then A, then B.
            i += static_cast<size_t>(k);
            return true;
        }
        // Each further byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC, the euro
        // sign.
        cp = (cp << 6) | (b & 0x3F);
    }
    i += static_cast<size_t>(extra) + 1;
    codepoint = cp;
    return true;
}

const Font::Glyph* Font::Atlas::Find(uint32_t codepoint) const {
    auto it = glyphs_.find(codepoint);
    return it == glyphs_.end() ? nullptr : &it->second;
}

const Font::Atlas* Font::GetAtlas(int pixelSize) const {
    // Sizes outside 4 to 256 share the atlas of the nearest limit, so the atlas can be of another
    // size than the one asked for.
    pixelSize = std::clamp(pixelSize, 4, 256);
    Impl& d = *impl_;
    auto& slot = d.atlases[pixelSize];
    if (slot) return slot.get();

    // Codepoints 32 to 126 and 160 to 255, leaving out the control codes between them. The ranges
    // share one chars array: the first starts at 0, the second at 95 and the extras at 191.
    constexpr int LATIN_FIRST = 32, LATIN_COUNT = 95, HIGH_FIRST = 160, HIGH_COUNT = 96;
    constexpr int EXTRA_COUNT = static_cast<int>(std::size(EXTRA_CODEPOINTS));
    std::vector<stbtt_packedchar> chars(LATIN_COUNT + HIGH_COUNT + EXTRA_COUNT);
    int extras[EXTRA_COUNT];
    std::copy(std::begin(EXTRA_CODEPOINTS), std::end(EXTRA_CODEPOINTS), extras);
    stbtt_pack_range ranges[3] = {};
    // STBTT_POINT_SIZE makes this an em size, matching unitScale. A plain number would be taken as
    // the height from ascent to descent, and the glyphs would not match Advance.
    ranges[0].font_size = STBTT_POINT_SIZE(static_cast<float>(pixelSize));
    ranges[0].first_unicode_codepoint_in_range = LATIN_FIRST;
    ranges[0].num_chars = LATIN_COUNT;
    ranges[0].chardata_for_range = chars.data();
    ranges[1] = ranges[0];
    ranges[1].first_unicode_codepoint_in_range = HIGH_FIRST;
    ranges[1].num_chars = HIGH_COUNT;
    ranges[1].chardata_for_range = chars.data() + LATIN_COUNT;
    ranges[2] = ranges[0];
    ranges[2].first_unicode_codepoint_in_range = 0;
    ranges[2].array_of_unicode_codepoints = extras;
    ranges[2].num_chars = EXTRA_COUNT;
    ranges[2].chardata_for_range = chars.data() + LATIN_COUNT + HIGH_COUNT;

    // Grow the sheet until every glyph fits.
    int side = 128;
    std::vector<unsigned char> coverage;
    for (;; side *= 2) {
        // Every try starts on a blank sheet with twice the side of the last: 128, 256 and so on.
        // At 4096 the loop stops whether or not everything fitted.
        coverage.assign(static_cast<size_t>(side) * static_cast<size_t>(side), 0);
        stbtt_pack_context pc;
        // One pixel of padding keeps neighbouring glyphs from bleeding into each other when the
        // texture is filtered.
        if (!stbtt_PackBegin(&pc, coverage.data(), side, side, 0, 1, nullptr)) break;
        stbtt_PackSetOversampling(&pc, 1, 1);
        const int ok = stbtt_PackFontRanges(&pc, d.data.data(), 0, ranges, 3);
        stbtt_PackEnd(&pc);
        if (ok || side >= 4096) break;
    }

    auto atlas = std::make_unique<Atlas>();
    atlas->pixelSize_ = pixelSize;
    const float fs = static_cast<float>(side);
    auto add = [&](uint32_t cp, const stbtt_packedchar& pc) {
        Glyph g;
        g.left = pc.xoff;
        g.right = pc.xoff2;
        // stb measures y downward from the baseline and Glyph measures it upward, so the signs
        // flip: a yoff of -12 gives a top of 12.
        g.top = -pc.yoff;
        g.bottom = -pc.yoff2;
        // Pixel positions become fractions of the sheet: x0 of 32 on a side of 128 gives 0.25.
        g.uLeft = static_cast<float>(pc.x0) / fs;
        g.vTop = static_cast<float>(pc.y0) / fs;
        g.uRight = static_cast<float>(pc.x1) / fs;
        g.vBottom = static_cast<float>(pc.y1) / fs;
        g.advance = pc.xadvance;
        atlas->glyphs_[cp] = g;
    };
    for (int i = 0; i < LATIN_COUNT; ++i)
        add(static_cast<uint32_t>(LATIN_FIRST + i), chars[static_cast<size_t>(i)]);
    for (int i = 0; i < HIGH_COUNT; ++i)
        add(static_cast<uint32_t>(HIGH_FIRST + i), chars[static_cast<size_t>(LATIN_COUNT + i)]);
    for (int i = 0; i < EXTRA_COUNT; ++i)
        add(static_cast<uint32_t>(extras[i]), chars[static_cast<size_t>(LATIN_COUNT + HIGH_COUNT + i)]);

    std::vector<uint8_t> rgba(coverage.size() * 4);
    for (size_t i = 0; i < coverage.size(); ++i) {
        // White everywhere with the coverage in alpha, so a draw colour can tint the text and soft
        // edges do not darken.
        rgba[i * 4 + 0] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = 255;
        rgba[i * 4 + 3] = coverage[i];
    }
    atlas->texture_ = std::make_shared<Texture>(side, side, std::move(rgba));
    slot = std::move(atlas);
    return slot.get();
}

bool Codec<const Font*>::Read(const Json& v, const Font*& out, ReadContext& ctx) {
    if (v.is_null()) {
        // A JSON null is a valid way to say no font, so it succeeds; a name that cannot be loaded
        // also leaves null in out, but returns false.
        out = nullptr;
        return true;
    }
    if (!v.is_string()) {
        ctx.Error("expected a font name or path, got " + codec::Describe(v));
        return false;
    }
    // Find reports why the first time; a font that failed before is reported here.
    const int before = ctx.ErrorCount();
    out = Font::Find(v.get<std::string>());
    if (!out && ctx.ErrorCount() == before)
        ctx.Error("font \"" + v.get<std::string>() + "\" cannot be loaded");
    return out != nullptr;
}

Json Codec<const Font*>::Write(const Font* v, const WriteContext&) {
    return v ? Json(v->Name()) : Json(nullptr);
}

}  // namespace engine
