#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/reflect/CodecFwd.h"

namespace engine {

class Texture;

// A TrueType font: metrics for measuring and wrapping text, and glyph atlases baked on demand
// for drawing. Sizes are em sizes (a 32 font has a 32-unit em square), in whatever units the
// caller works in (canvas units for UI text, pixels for atlases).
//
// Fonts are looked up by name and live for the process: "DejaVuSans", "DejaVuSans-Bold" (and
// the other DejaVu faces) come from the system's DejaVu folder; anything else is a TTF path
// under the content folder ("fonts/title.ttf") or an absolute path.
class Font {
public:
    static constexpr const char* DEFAULT_NAME = "DejaVuSans";
    static constexpr const char* SYSTEM_DIR = "/usr/share/fonts/truetype/dejavu";

    // A glyph in an atlas: its box relative to the pen on the baseline (pixels, y up) and its
    // texture coordinates (v from the atlas's top row down).
    struct Glyph {
        float left = 0, bottom = 0, right = 0, top = 0;
        float uLeft = 0, vTop = 0, uRight = 0, vBottom = 0;
        float advance = 0;
    };
    // The printable Latin-1 range plus a few symbols the game's texts use, at one pixel size.
    // White pixels whose alpha is the glyph coverage.
    class Atlas {
    public:
        int PixelSize() const { return pixelSize_; }
        const Texture* GetTexture() const { return texture_.get(); }
        const std::shared_ptr<const Texture>& SharedTexture() const { return texture_; }
        // Null for characters outside the baked set.
        const Glyph* Find(uint32_t codepoint) const;

    private:
        friend class Font;
        int pixelSize_ = 0;
        std::shared_ptr<const Texture> texture_;
        std::map<uint32_t, Glyph> glyphs_;  // looked up, never iterated
    };

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Reads a TTF file; null with an error line when it cannot be read or parsed.
    static std::unique_ptr<Font> LoadFile(const std::string& file);
    // By name or path (see above), loaded on first use; failures are remembered (one error line).
    static const Font* Find(const std::string& nameOrPath);
    // DejaVuSans, or null when it is not installed.
    static const Font* Default();
    static void ClearCache();

    const std::string& Name() const { return name_; }
    // Above the baseline (positive), below it (negative), and the gap between lines.
    float Ascent(float size) const;
    float Descent(float size) const;
    float LineGap(float size) const;
    // Baseline to baseline.
    float LineHeight(float size) const { return Ascent(size) - Descent(size) + LineGap(size); }
    bool HasGlyph(uint32_t codepoint) const;
    float Advance(uint32_t codepoint, float size) const;
    // Extra advance between a pair of characters (usually negative or zero).
    float Kerning(uint32_t first, uint32_t second, float size) const;
    // Width of a UTF-8 string at a size, kerning included; the widest line when it holds '\n'.
    float MeasureString(std::string_view utf8, float size) const;

    // The atlas for a pixel size (clamped to 4..256), baked on first use.
    const Atlas* GetAtlas(int pixelSize) const;

    // Reads one UTF-8 character at `i` and moves past it; malformed bytes read as U+FFFD.
    // False at the end of the text.
    static bool NextCodepoint(std::string_view text, size_t& i, uint32_t& codepoint);

private:
    Font();
    struct Impl;
    int GlyphIndex(uint32_t codepoint) const;
    float Scale(float size) const;

    std::unique_ptr<Impl> impl_;
    std::string name_;
};

// Font fields in content: a name or a path, as Font::Find takes.
template <>
struct Codec<const Font*> {
    static bool Read(const Json& v, const Font*& out, ReadContext& ctx);
    static Json Write(const Font* v, const WriteContext&);
    static void Copy(const Font* from, const Font*& to, const CloneContext&) { to = from; }
};

}  // namespace engine
