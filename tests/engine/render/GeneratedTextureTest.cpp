// Textures made from descriptions: their pixels, sharing, use in materials and sprites, and
// the errors a designer gets for bad values.

#include <gtest/gtest.h>

#include "RenderTestUtil.h"
#include "engine/content/Assets.h"
#include "engine/core/Log.h"
#include "engine/reflect/Codec.h"
#include "engine/render/GeneratedTexture.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteAsset.h"
#include "engine/render/Texture.h"

using namespace engine;

namespace {

// The comparison is strict and covers alpha as well as the colour. One step of an 8-bit channel is
// 1/255, about 0.004, so the default of 0.01 lets a rounded value match and still rejects one that
// is three steps off.
bool Near(const Color& a, const Color& b, float eps = 0.01f) {
    return std::fabs(a.r - b.r) < eps && std::fabs(a.g - b.g) < eps && std::fabs(a.b - b.b) < eps &&
           std::fabs(a.a - b.a) < eps;
}

// A point of a shapes texture, x right and y up in -1..1.
Color At(const Texture& t, float x, float y) {
    // Maps -1..1 onto whole columns: in a texture 64 wide, x = 0.5 gives 1.5 * 0.5 * 64 = column
    // 48. At x = 1 the product equals the width, one past the last column, so the clamp is what
    // keeps that end in range.
    const int col =
        std::clamp(static_cast<int>((x + 1) * 0.5f * static_cast<float>(t.Width())), 0, t.Width() - 1);
    // Uses 1 - y because pixel rows count downwards from the top while y points up: with 64 rows,
    // y = 0.5 lands on row 16 and y = -0.5 on row 48. The clamp handles y = -1, which would give
    // row 64.
    const int row =
        std::clamp(static_cast<int>((1 - y) * 0.5f * static_cast<float>(t.Height())), 0, t.Height() - 1);
    // The result is the single pixel under the point, with no blending of neighbours, so sample
    // points should keep clear of the edges of shapes.
    return t.GetPixel(col, row);
}

// Takes the description as text so that a test reads like content. A malformed literal throws in
// the parser and never gets as far as the generator.
std::shared_ptr<const Texture> Make(const char* description) {
    return GeneratedTexture::FromDescription(Json::parse(description));
}

// The two greys are 0.6 apart in every colour channel, far beyond the tolerance of Near, so
// swapped cells or bands cannot pass by accident.
const Color DARK(0.2f, 0.2f, 0.2f), LIGHT(0.8f, 0.8f, 0.8f);

}  // namespace

TEST(GeneratedTexture, CheckerAlternatesItsCells) {
    // Two cells each way over 4 pixels make every cell 2 by 2. A pixel is DARK when x / 2 + y / 2,
    // in whole numbers, is even: (3, 3) gives 1 + 1 and is DARK, (2, 0) gives 1 + 0 and is LIGHT.
    auto t = GeneratedTexture::Checker(4, 4, 2, 2, DARK, LIGHT);
    // An assertion that stops the test, since the lines below dereference the pointer.
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->Width(), 4);
    ASSERT_EQ(t->Height(), 4);
    const struct {
        int x, y;
        Color c;
    } pixels[] = {{0, 0, DARK}, {1, 1, DARK}, {2, 0, LIGHT}, {0, 3, LIGHT}, {3, 3, DARK}, {3, 1, LIGHT}};
    for (const auto& p : pixels) EXPECT_TRUE(Near(t->GetPixel(p.x, p.y), p.c)) << p.x << "," << p.y;
}

TEST(GeneratedTexture, StripesRunAcrossTheHeightOrTheWidth) {
    // Four bands down 8 rows: each two rows, the first colour in the first row of each.
    auto across = GeneratedTexture::Stripes(2, 8, 4, DARK, LIGHT, true, 0.5f);
    for (int y = 0; y < 8; ++y) {
        // A band is 8 / 4 = 2 rows and a fill of 0.5 gives the first of them to DARK, so the even
        // rows are dark.
        EXPECT_TRUE(Near(across->GetPixel(0, y), y % 2 == 0 ? DARK : LIGHT)) << "row " << y;
        EXPECT_EQ(across->GetPixel(0, y), across->GetPixel(1, y)) << "a band fills its row";
    }
    // Passing false turns the bands upright. Two bands over 8 columns are 4 wide, and a fill of
    // 0.25 leaves one dark column in each: columns 0 and 4.
    auto down = GeneratedTexture::Stripes(8, 2, 2, DARK, LIGHT, false, 0.25f);
    for (int x = 0; x < 8; ++x)
        EXPECT_TRUE(Near(down->GetPixel(x, 1), x % 4 == 0 ? DARK : LIGHT)) << "column " << x;
    // Soft edges blend over the given pixels.
    auto soft =
        Make(R"({"stripes": {"size": [1, 32], "count": 1, "colors": ["#000000", "#FFFFFF"], "soft": 8}})");
    // The change from black to white lies around row 16, halfway down the single band. Rows 8 and
    // 24 are eight rows from it on either side, which is far enough for the pure colours with a
    // soft value of 8.
    EXPECT_TRUE(Near(soft->GetPixel(0, 8), Color::Black()));
    EXPECT_TRUE(Near(soft->GetPixel(0, 24), Color::White()));
    // Row 16 sits at the change itself. A hard edge would give 0 or 1 here, and both fall outside
    // the accepted range.
    const float middle = soft->GetPixel(0, 16).r;
    EXPECT_GT(middle, 0.3f);
    EXPECT_LT(middle, 0.7f);
}

TEST(GeneratedTexture, GradientsRunFromTheFirstColourToTheSecond) {
    auto t = GeneratedTexture::Gradient(1, 64, Color(1, 0, 0), Color(0, 0, 1));
    // The end rows need only be close to the end colours, because a row may be sampled at its
    // middle and so be slightly mixed already.
    EXPECT_GT(t->GetPixel(0, 0).r, 0.95f);
    EXPECT_GT(t->GetPixel(0, 63).b, 0.95f);
    // With 64 rows none lies exactly halfway. Row 32 can be about one step of 1/64, roughly 0.016,
    // past the middle, so the tolerance is wider than the default.
    EXPECT_TRUE(Near(t->GetPixel(0, 32), Color(0.5f, 0, 0.5f), 0.03f));
    // The final false makes the colours run along the width. Only the order of the two ends is
    // checked here.
    auto sideways = GeneratedTexture::Gradient(64, 1, Color::Black(), Color::White(), false);
    EXPECT_LT(sideways->GetPixel(0, 0).r, sideways->GetPixel(63, 0).r);
}

TEST(GeneratedTexture, ShapesAreFilledDetailedAndCut) {
    // Layers apply in list order, so the detail and the cut act on the red disc drawn before them.
    // A layer without a mode fills, and one without a colour is white.
    auto t = Make(R"({"shapes": {"size": 64, "layers": [
        {"circle": [0, 0, 0.9], "color": "#FF0000"},
        {"box": [0, 0.5, 0.4, 0.2], "mode": "detail", "color": "#0000FF"},
        {"circle": [0, 0, 0.2], "mode": "cut"},
        {"segment": [0.6, -0.8, 0.95, -0.8], "width": 0.2},
        {"box": [0.8, 0, 0.2, 0.1], "repeat": 4, "color": "#00FF00"}]}})");
    ASSERT_NE(t, nullptr);
    // This point is outside the cut of radius 0.2 and short of the green box near the right edge,
    // so it shows the first layer untouched.
    EXPECT_TRUE(Near(At(*t, 0.5f, 0), Color(1, 0, 0, 1))) << "filled";
    EXPECT_TRUE(Near(At(*t, 0, 0.5f), Color(0, 0, 1, 1))) << "detail recolours and keeps the outline";
    EXPECT_LT(At(*t, 0, 0).a, 0.05f) << "cut out";
    EXPECT_LT(At(*t, -0.95f, 0.95f).a, 0.05f) << "nothing drawn in the corner";
    // The point is about 1.13 from the centre, beyond the disc's 0.9, so its colour can come only
    // from the segment.
    EXPECT_TRUE(Near(At(*t, 0.8f, -0.8f), Color::White())) << "a white segment over nothing";
    // The repeated box shows four times around the centre.
    for (const auto& p : {glm::vec2(0.8f, 0), glm::vec2(0, 0.8f), glm::vec2(-0.8f, 0), glm::vec2(0, -0.8f)})
        EXPECT_TRUE(Near(At(*t, p.x, p.y), Color(0, 1, 0, 1))) << p.x << "," << p.y;
    // This point is about 0.81 from the centre, nearly the same distance as the green boxes at
    // 0.8, but at 45 degrees. It would turn green if the copies were smeared into a ring or
    // numbered eight.
    EXPECT_TRUE(Near(At(*t, 0.57f, 0.57f), Color(1, 0, 0, 1))) << "not between the copies";
    // A detail layer outside everything drawn paints nothing.
    auto lone = Make(R"({"shapes": {"size": 16, "layers": [{"circle": [0, 0, 1], "mode": "detail"}]}})");
    // The circle does cover the centre, but detail only recolours what is already there, so alpha
    // stays at zero.
    EXPECT_LT(At(*lone, 0, 0).a, 0.01f);
}

TEST(GeneratedTexture, EqualDescriptionsShareOneTextureThatKnowsItsRecipe) {
    auto a = Make(R"({"checker": {"size": 8, "cells": 2, "colors": ["#000000", "#FFFFFF"]}})");
    // The same recipe spelled differently: a size and a cell count per axis, and one colour as
    // numbers. Sharing therefore has to compare the values read, not the text.
    auto b = Make(R"({"checker": {"size": [8, 8], "cells": [2, 2], "colors": [[0, 0, 0], "#FFFFFF"]}})");
    auto c = Make(R"({"checker": {"size": 8, "cells": 4, "colors": ["#000000", "#FFFFFF"]}})");
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // Compared as parsed JSON so that spacing and key order do not matter. The short form given
    // for the first texture is still what it reports after the longer spelling was asked for.
    EXPECT_EQ(Json::parse(a->Recipe()),
              Json::parse(R"({"checker": {"size": 8, "cells": 2, "colors": ["#000000", "#FFFFFF"]}})"));
    // The first texture is still held here, so asking for its description again finds it alive and
    // the count must not move.
    const size_t before = GeneratedTexture::Count();
    Make(R"({"checker": {"size": 8, "cells": 2, "colors": ["#000000", "#FFFFFF"]}})");
    EXPECT_EQ(GeneratedTexture::Count(), before);
}

TEST(GeneratedTexture, AMaterialTextureFieldTakesADescription) {
    Material m;
    rendertest::FieldReader reader;
    const Json stripes =
        Json::parse(R"({"stripes": {"size": [4, 16], "count": 2, "colors": ["#202020", "#A0A0A0"]}})");
    ASSERT_TRUE(reader.Read(m, {{"texture", stripes}, {"shader", "Scrolling"}}));
    auto t = m.MainTexture();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Height(), 16);
    // The same pointer, not merely equal pixels: the material goes through the same sharing as a
    // direct request.
    EXPECT_EQ(t, GeneratedTexture::FromDescription(stripes)) << "shared with any equal description";
    const TypeInfo* type = TypeRegistry::Of(m);
    // Writing goes through the reflected field, and the result must be the declaration itself
    // rather than a path or the pixels.
    EXPECT_EQ(type->FindField("texture")->write(&m, WriteContext()), stripes) << "written back as declared";
    // Cloning a material copies its settings, but both copies point at one texture.
    EXPECT_EQ(m.Clone()->MainTexture(), t);
    // A path still names an image file.
    ASSERT_TRUE(reader.Read(m, {{"texture", "textures/track.png"}}));
    EXPECT_EQ(m.texture, "textures/track.png");
    // The path has replaced the description completely. If the old recipe lingered, the field
    // would write the stripes back here.
    EXPECT_EQ(type->FindField("texture")->write(&m, WriteContext()), Json("textures/track.png"));
    // Code can hand a material any texture.
    m.SetMainTexture(t);
    // A texture set from code takes precedence over the path still in place from the read above.
    EXPECT_EQ(m.MainTexture(), t);
}

TEST(GeneratedTexture, SpritesDrawGeneratedTexturesInPlaceOrFromAnAsset) {
    // Sprites named by path need a reader that can load assets, so this one passes such requests
    // on to Assets. The in-place form uses the same reader and its description carries all it
    // needs.
    struct Reader : rendertest::FieldReader {
        Object* LoadAsset(const std::string& path, const TypeInfo*) override {
            return Assets::LoadAsset(path);
        }
    } ctx;
    const Json inPlace = Json::parse(
        R"({"texture": {"shapes": {"size": 32, "layers": [{"circle": [0, 0, 1]}]}}, "border": [4, 4, 4, 4]})");
    const Sprite* sprite = nullptr;
    ASSERT_TRUE(Codec<const Sprite*>::Read(inPlace, sprite, ctx));
    ASSERT_NE(sprite, nullptr);
    // No rect is given, so the sprite covers the whole 32 by 32 texture.
    EXPECT_EQ(sprite->Size(), glm::vec2(32));
    EXPECT_EQ(sprite->Border(), glm::vec4(4));
    EXPECT_GT(At(*sprite->GetTexture(), 0, 0).a, 0.99f);
    EXPECT_EQ(Codec<const Sprite*>::Write(sprite, WriteContext()), inPlace);
    const Sprite* again = nullptr;
    ASSERT_TRUE(Codec<const Sprite*>::Read(inPlace, again, ctx));
    // Reading an equal description again yields the very same sprite, so sharing covers the sprite
    // as well as its texture.
    EXPECT_EQ(again, sprite);

    // The rect takes 8 of the 16 columns and the full height, so a sprite that ignored it would be
    // 16 wide and fail the check below.
    auto asset = std::make_unique<SpriteAsset>();
    rendertest::FieldReader assetReader;
    ASSERT_TRUE(assetReader.Read(
        *asset, {{"texture", Json::parse(R"({"shapes": {"size": 16, "layers": [{"box": [0, 0, 1, 1]}]}})")},
                 {"rect", {0, 0, 8, 16}}}));
    // Ownership moves to Assets, and this has to happen before the path is read, or there would be
    // nothing to find under that name.
    Assets::AddAsset("data/icons/test_half", std::move(asset));
    ASSERT_TRUE(Codec<const Sprite*>::Read(Json("data/icons/test_half"), sprite, ctx));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->Rect(), glm::vec4(0, 0, 8, 16));
    // Both ways of reaching the asset give one sprite object, so pointers from either can be
    // compared.
    EXPECT_EQ(sprite, Sprite::Find("data/icons/test_half"));
    EXPECT_EQ(Codec<const Sprite*>::Write(sprite, WriteContext()), Json("data/icons/test_half"));

    // Must exist before the failing reads, since it can only hold messages logged during its
    // lifetime.
    LogCapture cap;
    EXPECT_FALSE(Codec<const Sprite*>::Read(Json("data/icons/not_there"), sprite, ctx));
    EXPECT_FALSE(
        Codec<const Sprite*>::Read(Json::parse(R"({"texture": {"stripes": {}}, "size": 3})"), sprite, ctx));
    // The path starts at /size because the sprite itself is the root of this read, with no field
    // name in front.
    EXPECT_TRUE(cap.Contains("/size: a sprite has no \"size\""));
    // Assets is reached through static calls, so without this the test icon would stay registered
    // for whatever runs next in the process.
    Assets::Clear();
}

TEST(GeneratedTexture, BadDescriptionsNameThePathAndWhatIsWrong) {
    // Each row has one mistake, the path it must be reported at and the start of the message. A
    // row whose path is null must read without error instead.
    const struct {
        const char* description;
        // Paths begin at the material's field, and list elements count from 0: the 4000 in "size":
        // [8, 4000] is reported at /texture/checker/size/1.
        const char* where;
        const char* message;
    } cases[] = {
        {R"({"checkers": {}})", "/texture/checkers", "no generated texture \"checkers\""},
        {R"({"checker": {}, "stripes": {}})", "/texture", "expected a generated texture: one of checker"},
        {R"({"checker": {"size": 0}})", "/texture/checker/size",
         "expected a whole number from 1 to 2048, got 0"},
        {R"({"checker": {"size": [8, 4000]}})", "/texture/checker/size/1",
         "expected a whole number from 1 to 2048, got 4000"},
        {R"({"checker": {"size": 4, "cells": 8}})", "/texture/checker/cells", "more cells than pixels"},
        {R"({"checker": {"colours": []}})", "/texture/checker/colours", "no setting \"colours\""},
        {R"({"stripes": {"colors": ["#000000"]}})", "/texture/stripes/colors", "expected two colours"},
        {R"({"stripes": {"colors": ["#000000", "#12"]}})", "/texture/stripes/colors/1", "expected a colour"},
        {R"({"stripes": {"fill": 1.5}})", "/texture/stripes/fill", "expected a number from 0 to 1"},
        {R"({"gradient": {"direction": "up"}})", "/texture/gradient/direction", "expected \"horizontal\" or"},
        {R"({"shapes": {"size": [8, 16], "layers": [{"circle": [0, 0, 1]}]}})", "/texture/shapes/size",
         "shapes are drawn in a square"},
        {R"({"shapes": {"layers": []}})", "/texture/shapes/layers", "expected a list of shapes"},
        {R"({"shapes": {"layers": [{"blob": [0, 0, 1]}]}})", "/texture/shapes/layers/0/blob",
         "a layer has no \"blob\""},
        {R"({"shapes": {"layers": [{"circle": [0, 0]}]}})", "/texture/shapes/layers/0/circle",
         "expected [x, y, radius]"},
        {R"({"shapes": {"layers": [{"circle": [0, 0, -1]}]}})", "/texture/shapes/layers/0/circle/2",
         "expected a radius above 0"},
        {R"({"shapes": {"layers": [{"polygon": [[0, 0], [1, 1]]}]}})", "/texture/shapes/layers/0/polygon",
         "expected three or more corners"},
        {R"({"shapes": {"layers": [{"circle": [0, 0, 1], "mode": "erase"}]}})",
         "/texture/shapes/layers/0/mode", "expected \"fill\", \"detail\" or \"cut\""},
        {R"({"shapes": {"layers": [{"circle": [0, 0, 1], "round": 0.1}]}})", "/texture/shapes/layers/0/round",
         "only a box has rounded corners"},
        {R"({"shapes": {"layers": [{"box": [0, 0, 1, 1], "repeat": 1}]}})", "/texture/shapes/layers/0/repeat",
         "expected a whole number from 2 to 256, got 1"},
        {R"("")", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        // Material, reader and capture are made anew for each row, so neither an error count nor a
        // message from an earlier row can satisfy a later one.
        Material m;
        rendertest::FieldReader reader;
        LogCapture cap;
        const bool ok = reader.Read(m, {{"texture", Json::parse(c.description)}});
        // Has to come before the path is used, because building a std::string from a null pointer
        // is undefined.
        if (!c.where) {
            EXPECT_TRUE(ok) << "an empty texture is none";
            continue;
        }
        EXPECT_FALSE(ok);
        // One mistake gives exactly one error: a rejected part must not set off further complaints
        // from the values around it.
        EXPECT_EQ(reader.ErrorCount(), 1);
        // A failed read leaves the material with no texture at all, not a partly built one.
        EXPECT_EQ(m.MainTexture(), nullptr);
        // Joining path and message into one string proves they belong to the same log line.
        // Searching for each alone could match two different errors.
        EXPECT_TRUE(cap.Contains(std::string(c.where) + ": " + c.message))
            << (cap.Errors().empty() ? std::string("no error") : cap.Errors().front());
    }
}
