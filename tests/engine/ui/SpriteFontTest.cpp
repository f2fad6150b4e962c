/*
 * Exercises sprites and fonts from lookup to pixels: generated shapes, registered and PNG-backed
 * sprites, their JSON codec, text measurement, glyph atlases and UTF-8 decoding. Sprite::Find
 * hands back the same object for a repeated key and remembers failed keys, so the tests share
 * state across the process and need unique names for lookups that must fail. Expected errors are
 * read from a LogCapture that is alive during the lookup. Font tests skip themselves when the font
 * is not installed.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/reflect/Codec.h"
#include "engine/render/Font.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

using namespace engine;

namespace {

// Alpha at a point of a generated sprite, x right and y up in 0..1.
float AlphaAt(const Sprite& s, float x, float y) {
    // Texture rows run from the top, so y is flipped; the min keeps x = 1 or y = 0 on the last
    // column or row. On a 64 pixel shape the point (0.02, 0.02) gives column 1 (1.28 truncated)
    // and row 62 (62.72 truncated), near the bottom left corner.
    const Texture& t = *s.GetTexture();
    const int col = std::min(t.Width() - 1, static_cast<int>(x * static_cast<float>(t.Width())));
    const int row = std::min(t.Height() - 1, static_cast<int>((1 - y) * static_cast<float>(t.Height())));
    return t.GetPixel(col, row).a;
}

TEST(SpriteTest, BuiltinShapesAreGeneratedByName) {
    struct Case {
        const char* key;
        // Expected texture width: 64 when the key has no suffix, otherwise the number after the @,
        // as in circle@128.
        int pixels;
        // Points that must be inside (alpha ~1) and outside (alpha ~0) the shape.
        std::vector<std::pair<float, float>> inside, outside;
    } cases[] = {
        {"builtin:box", 64, {{0.02f, 0.02f}, {0.5f, 0.5f}}, {}},
        {"builtin:rounded_box", 64, {{0.5f, 0.5f}, {0.5f, 0.02f}}, {{0.01f, 0.01f}}},
        {"builtin:circle@128", 128, {{0.5f, 0.5f}}, {{0.05f, 0.05f}, {0.95f, 0.95f}}},
        {"builtin:ring", 64, {{0.5f, 0.04f}}, {{0.5f, 0.5f}, {0.02f, 0.02f}}},
        {"builtin:arrow", 64, {{0.9f, 0.5f}, {0.2f, 0.5f}}, {{0.2f, 0.9f}}},
        {"builtin:check", 64, {{0.375f, 0.25f}}, {{0.1f, 0.9f}}},
        {"builtin:cross", 64, {{0.5f, 0.5f}, {0.2f, 0.2f}}, {{0.5f, 0.95f}}},
        {"builtin:plus", 64, {{0.5f, 0.5f}, {0.5f, 0.9f}}, {{0.1f, 0.1f}}},
        {"builtin:star", 64, {{0.5f, 0.5f}, {0.5f, 0.85f}}, {{0.02f, 0.02f}}},
        {"builtin:triangle", 64, {{0.5f, 0.3f}}, {{0.05f, 0.9f}}},
    };
    // The sample points stay clear of the shape's outline, because edge pixels may be partly
    // transparent and would fall between the 0.1 and 0.9 limits.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const Sprite* s = Sprite::Find(c.key);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(Sprite::Find(c.key), s);  // cached
        // The sprite keeps the full key it was found by, including the @128 suffix; the codec test
        // below relies on keys surviving a write.
        EXPECT_EQ(s->Key(), c.key);
        ASSERT_NE(s->GetTexture(), nullptr);
        EXPECT_EQ(s->GetTexture()->Width(), c.pixels);
        EXPECT_EQ(s->Size(), glm::vec2(static_cast<float>(c.pixels)));
        for (auto [x, y] : c.inside) EXPECT_GT(AlphaAt(*s, x, y), 0.9f) << "inside at " << x << "," << y;
        for (auto [x, y] : c.outside) EXPECT_LT(AlphaAt(*s, x, y), 0.1f) << "outside at " << x << "," << y;
    }
    // Rounded boxes nine-slice at their corner radius.
    EXPECT_EQ(Sprite::Find("builtin:rounded_box")->Border(), glm::vec4(16));
    // The border does not shrink the sampled area: the UVs still span the whole texture.
    EXPECT_EQ(Sprite::Find("builtin:rounded_box")->Uv(), glm::vec4(0, 0, 1, 1));
}

// Failures are remembered for the process, so repeated runs use fresh names.
std::string Fresh(const std::string& name) {
    // One counter serves every caller, so no two calls share a suffix, even for the same name: two
    // calls with "blob" in a row could give blob1 and blob2.
    static int run = 0;
    return name + std::to_string(++run);
}

TEST(SpriteTest, BadKeysLogOnceAndGiveNothing) {
    // Kept in a variable because the key and the expected message must carry the same suffix; a
    // second Fresh call would give a different one.
    const std::string blob = Fresh("blob");
    struct Case {
        std::string key;
        std::string message;
    } cases[] = {
        {"builtin:" + blob, "no built-in shape named \"" + blob + "\""},
        {"builtin:circle@" + Fresh("big"), "whole number of pixels"},
        {"textures/none/" + Fresh("such") + ".png", "cannot be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        LogCapture cap;
        EXPECT_EQ(Sprite::Find(c.key), nullptr);
        // The conditional avoids indexing an empty error list when nothing was logged at all.
        EXPECT_TRUE(cap.Contains(c.message)) << (cap.Errors().empty() ? "" : cap.Errors()[0]);
        // Clearing between the two lookups makes the next check meaningful: the second Find must
        // still return null, but without logging again.
        cap.Clear();
        EXPECT_EQ(Sprite::Find(c.key), nullptr);
        EXPECT_TRUE(cap.Errors().empty());
    }
}

TEST(SpriteTest, RegionsAndContentCodec) {
    // Four bytes per pixel, all 255, which makes an opaque white 100 x 50 sheet.
    auto texture = std::make_shared<Texture>(100, 50, std::vector<uint8_t>(100 * 50 * 4, 255));
    // Register takes over the sprite through the unique_ptr, while the texture stays shared with
    // the region built below.
    Sprite::Register("test:sheet", std::make_unique<Sprite>(texture, glm::vec4(0, 0, 100, 50)));
    const Sprite* whole = Sprite::Find("test:sheet");
    ASSERT_NE(whole, nullptr);
    auto part = std::make_unique<Sprite>(texture, glm::vec4(25, 10, 50, 20), glm::vec4(1, 2, 3, 4));
    // The rectangle is x, y, width, height in pixels, and the UVs are its two corners: 25/100 =
    // 0.25, 10/50 = 0.2, (25+50)/100 = 0.75, (10+20)/50 = 0.6.
    EXPECT_EQ(part->Uv(), glm::vec4(0.25f, 0.2f, 0.75f, 0.6f));
    EXPECT_TRUE(part->HasBorder());

    // Resolves nothing, so the successful reads below prove that a sprite key is looked up without
    // help from the context. The context still counts the errors of failed reads.
    struct NoTree : ReadContext {
        SceneObject* ResolveObject(const std::string&) override { return nullptr; }
        Object* LoadAsset(const std::string&, const TypeInfo*) override { return nullptr; }
        const Template* LoadTemplate(const std::string&) override { return nullptr; }
    } ctx;
    const Sprite* read = nullptr;
    EXPECT_TRUE(Codec<const Sprite*>::Read(Json("builtin:star"), read, ctx));
    EXPECT_EQ(read, Sprite::Find("builtin:star"));
    EXPECT_EQ(Codec<const Sprite*>::Write(read, WriteContext()), Json("builtin:star"));
    // JSON null is a valid value meaning no sprite. The pointer held the star before this, so the
    // check below shows that it is really cleared.
    EXPECT_TRUE(Codec<const Sprite*>::Read(Json(nullptr), read, ctx));
    EXPECT_EQ(read, nullptr);
    {
        LogCapture cap;
        // A number is the wrong type and the next key is well formed but unknown; both fail the
        // read, and each adds one to the context's error count.
        EXPECT_FALSE(Codec<const Sprite*>::Read(Json(12), read, ctx));
        EXPECT_FALSE(Codec<const Sprite*>::Read(Json("builtin:" + Fresh("nothing")), read, ctx));
        EXPECT_EQ(ctx.ErrorCount(), 2);
    }
}

TEST(SpriteTest, PngFilesAndRegionsFromContent) {
    // A 4 x 2 image: red top row, blue bottom row.
    std::vector<uint8_t> pixels;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            pixels.insert(pixels.end(), {uint8_t(y == 0 ? 255 : 0), 0, uint8_t(y == 0 ? 0 : 255), 255});
    // The process id separates test processes running side by side, and Fresh separates repeats
    // within one process, where an already loaded path would be served from the cache.
    const std::string file =
        ::testing::TempDir() + Fresh("rubble_ui_sprite_" + std::to_string(::getpid()) + "_") + ".png";
    // The last argument is the row stride in bytes: 4 pixels of 4 channels make 16.
    ASSERT_TRUE(stbi_write_png(file.c_str(), 4, 2, 4, pixels.data(), 16));

    const Sprite* whole = Sprite::Find(file);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->Size(), glm::vec2(4, 2));
    EXPECT_EQ(whole->GetTexture()->GetPixel(0, 0), Color(1, 0, 0, 1));  // rows from the top
    EXPECT_FALSE(whole->HasBorder());

    struct NoTree : ReadContext {
        SceneObject* ResolveObject(const std::string&) override { return nullptr; }
        Object* LoadAsset(const std::string&, const TypeInfo*) override { return nullptr; }
        const Template* LoadTemplate(const std::string&) override { return nullptr; }
    } ctx;
    const Sprite* part = nullptr;
    // Selects the right half of the image: x from 2 to 4 of 4 gives u 0.5 to 1, and both rows give
    // v 0 to 1.
    const Json region = {{"path", file}, {"rect", {2, 0, 2, 2}}, {"border", {1, 0, 0, 0}}};
    ASSERT_TRUE(Codec<const Sprite*>::Read(region, part, ctx));
    EXPECT_EQ(part->Uv(), glm::vec4(0.5f, 0, 1, 1));
    EXPECT_EQ(part->Border(), glm::vec4(1, 0, 0, 0));
    EXPECT_EQ(part->GetTexture(), whole->GetTexture());  // the image is read once
    // Writing the region and reading it back must give the same pointer, so equal regions share
    // one sprite just as equal keys do.
    const Sprite* again = nullptr;
    ASSERT_TRUE(Codec<const Sprite*>::Read(Codec<const Sprite*>::Write(part, WriteContext()), again, ctx));
    EXPECT_EQ(again, part);
    {
        LogCapture cap;
        // A rectangle needs four numbers, so two are refused. The count of exactly 1 also shows
        // that the earlier reads through this context reported no errors.
        EXPECT_FALSE(Codec<const Sprite*>::Read(Json{{"path", file}, {"rect", {1, 2}}}, part, ctx));
        EXPECT_EQ(ctx.ErrorCount(), 1);
    }
    std::remove(file.c_str());
}

TEST(FontTest, MeasuresWithTheDejaVuMetrics) {
    const Font* font = Font::Find("DejaVuSans");
    if (!font) GTEST_SKIP() << "DejaVuSans is not installed";
    EXPECT_EQ(Font::Default(), font);
    EXPECT_GT(font->Ascent(32), 0);
    // Descent is measured upwards from the baseline, so it is negative; the layout tests subtract
    // it to lift text off the bottom edge.
    EXPECT_LT(font->Descent(32), 0);
    EXPECT_NEAR(font->LineHeight(64), 2 * font->LineHeight(32), 1e-3f);
    EXPECT_TRUE(font->HasGlyph('A'));
    // Three glyphs have two gaps between them, hence three advances but two kerning terms.
    EXPECT_NEAR(font->MeasureString("AAA", 20), 3 * font->Advance('A', 20) + 2 * font->Kerning('A', 'A', 20),
                1e-3f);
    EXPECT_LT(font->MeasureString("AV", 40), font->Advance('A', 40) + font->Advance('V', 40));  // kerned
    // A newline starts a new line and the widest one counts, so the short "ab" has no effect on
    // the result.
    EXPECT_NEAR(font->MeasureString("ab\nabcd", 20), font->MeasureString("abcd", 20), 1e-4f);
    EXPECT_FLOAT_EQ(font->MeasureString("", 20), 0);
    EXPECT_NEAR(font->MeasureString("1,000", 40), 2 * font->MeasureString("1,000", 20), 1e-3f);
    // Bold is wider.
    const Font* bold = Font::Find("DejaVuSans-Bold");
    ASSERT_NE(bold, nullptr);
    EXPECT_GT(bold->MeasureString("MONEY", 20), font->MeasureString("MONEY", 20));
}

TEST(FontTest, AtlasHoldsTheGlyphs) {
    const Font* font = Font::Default();
    if (!font) GTEST_SKIP() << "DejaVuSans is not installed";
    const Font::Atlas* atlas = font->GetAtlas(24);
    ASSERT_NE(atlas, nullptr);
    // Asking for the same size again returns the same atlas instead of baking another.
    EXPECT_EQ(font->GetAtlas(24), atlas);
    const Font::Glyph* a = atlas->Find('A');
    ASSERT_NE(a, nullptr);
    EXPECT_GT(a->right, a->left);
    EXPECT_GT(a->top, 0);
    EXPECT_NEAR(a->advance, font->Advance('A', 24), 0.5f);
    EXPECT_LT(a->uLeft, a->uRight);
    // The v coordinate grows downwards, matching the row order of GetPixel, so the loop below can
    // walk from vTop to vBottom.
    EXPECT_LT(a->vTop, a->vBottom);
    EXPECT_NE(atlas->Find(0x20AC), nullptr);  // euro sign
    EXPECT_EQ(atlas->Find(0x4E00), nullptr);  // not baked
    // The glyph's pixels are in the sheet.
    const Texture* t = atlas->GetTexture();
    // Sums alpha over the glyph's rectangle. Each pixel adds at most 1, so a total above 10 needs
    // more than ten pixels with ink, and an empty area would give 0.
    float coverage = 0;
    for (int y = static_cast<int>(a->vTop * static_cast<float>(t->Height()));
         y < static_cast<int>(a->vBottom * static_cast<float>(t->Height())); ++y)
        for (int x = static_cast<int>(a->uLeft * static_cast<float>(t->Width()));
             x < static_cast<int>(a->uRight * static_cast<float>(t->Width())); ++x)
            coverage += t->GetPixel(x, y).a;
    EXPECT_GT(coverage, 10);
}

TEST(FontTest, Utf8AndErrors) {
    // The literal is split after \xFF because b is a hex digit and would otherwise be read as part
    // of the escape. C3 97 decodes to 0xD7: the low bits 3 and 0x17 combine as 3 * 64 + 23 = 215.
    const std::string text =
        "a\xC3\x97\xE2\x82\xAC\xF0\x9F\x98\x80\xFF"
        "b\xE2\x82";  // a × € 😀 (bad) b (cut)
    std::vector<uint32_t> cps;
    // NextCodepoint advances this index itself and returns false once the text is used up.
    size_t i = 0;
    uint32_t cp = 0;
    while (Font::NextCodepoint(text, i, cp)) cps.push_back(cp);
    // Bad bytes become 0xFFFD and decoding goes on: the lone FF costs one replacement and leaves
    // the b intact, and the cut sequence E2 82 gives one replacement, not two.
    EXPECT_EQ(cps, (std::vector<uint32_t>{'a', 0xD7, 0x20AC, 0x1F600, 0xFFFD, 'b', 0xFFFD}));

    LogCapture cap;
    EXPECT_EQ(Font::Find(Fresh("NoSuchFace")), nullptr);
    EXPECT_TRUE(cap.Contains("cannot be opened"));
    const std::string junk =
        ::testing::TempDir() + Fresh("rubble_ui_not_a_font_" + std::to_string(::getpid()) + "_") + ".ttf";
    {
        // The inner scope closes the stream, so the bytes are on disk before Find opens the file.
        std::ofstream out(junk);
        out << "not a font";
    }
    EXPECT_EQ(Font::Find(junk), nullptr);
    EXPECT_TRUE(cap.Contains("is not a TrueType font"));
    std::remove(junk.c_str());
}

}  // namespace
