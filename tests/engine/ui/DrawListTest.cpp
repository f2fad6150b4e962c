/*
 * Builds small widget trees, turns them into a draw list with UiSystem::BuildDrawList, and
 * compares vertices, textures, colours and clip rectangles with numbers worked out by hand.
 * Widgets hang from the fixture's 1080 x 1920 canvas, whose centre is (540, 960) with y growing
 * upward. Properties are set first and the list built afterwards, since the checks read the
 * finished list. The last two tests turn to the type registry, which finds fields and methods by
 * name and writes JSON values into live components.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UiTestSupport.h"
#include "engine/reflect/Codec.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Font.h"
#include "engine/render/Sprite.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

using namespace engine;

namespace {

// Adds up half the absolute cross product of each vertex triple, so winding does not matter and
// overlapping triangles count twice. The corners (0,0), (200,0), (200,100) give |200 * 100 - 200 *
// 0| / 2 = 10000, and the two halves of a 200 x 100 quad give 20000. An incomplete triple at the
// end is skipped, and a count of 0 gives 0.
float Area(const std::vector<UiVertex>& v, size_t first, size_t count) {
    float area = 0;
    for (size_t i = first; i + 2 < first + count; i += 3) {
        const Vec2 a = v[i].position, b = v[i + 1].position, c = v[i + 2].position;
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

using DrawListTest = uitest::UiTest;

TEST_F(DrawListTest, ImagesBecomeScreenTriangles) {
    struct Case {
        const char* name;
        Image::Type type;
        Image::FillMethod method;
        float amount;
        int origin;
        const char* sprite;
        // Six per quad, as the list holds plain triangles without sharing corners. A sliced image
        // has 3 x 3 cells, hence 9 * 6 = 54, and a radial fill of 0.6 is a fan of three triangles,
        // hence 9.
        size_t vertices;
        float area;  // share of the 200 x 100 rectangle
    } cases[] = {
        {"simple", Image::Type::Simple, Image::FillMethod::Horizontal, 1, 0, nullptr, 6, 1},
        {"sliced", Image::Type::Sliced, Image::FillMethod::Horizontal, 1, 0, "builtin:rounded_box", 54, 1},
        {"horizontal half", Image::Type::Filled, Image::FillMethod::Horizontal, 0.5f, 0, nullptr, 6, 0.5f},
        {"vertical from the top", Image::Type::Filled, Image::FillMethod::Vertical, 0.3f, 1, nullptr, 6,
         0.3f},
        {"empty fill", Image::Type::Filled, Image::FillMethod::Horizontal, 0, 0, nullptr, 0, 0},
        {"radial quarter", Image::Type::Filled, Image::FillMethod::Radial360, 0.25f, 0, nullptr, 6, 0.25f},
        // From the top clockwise past two corners and 36 degrees beyond the bottom: the sweep is
        // by angle, so the area share is not exactly 0.6.
        {"radial 0.6", Image::Type::Filled, Image::FillMethod::Radial360, 0.6f, 2, nullptr, 9,
         0.5f + std::tan(36.0f * Mathf::DEG2RAD) / 8},
        {"radial full", Image::Type::Filled, Image::FillMethod::Radial360, 1, 0, nullptr, 6, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilds the fixture for each row, because the vertex and command counts below cover the
        // whole list and would include the widget of the row before.
        TearDown();
        SetUp();
        Image* img = ImageWidget("Img", {200, 100}, {100, 50});
        img->type = c.type;
        img->fillMethod = c.method;
        img->fillAmount = c.amount;
        img->fillOrigin = c.origin;
        img->color = Color(1, 0, 0, 0.5f);
        if (c.sprite) img->sprite = Sprite::Find(c.sprite);
        UiDrawList list;
        UiSystem::BuildDrawList(list);
        ASSERT_EQ(list.vertices.size(), c.vertices);
        // An empty fill has no geometry, so there is no command to look into below.
        if (c.vertices == 0) continue;
        ASSERT_EQ(list.commands.size(), 1u);
        EXPECT_EQ(list.commands[0].texture, c.sprite ? Sprite::Find(c.sprite)->GetTexture() : nullptr);
        // Radial 0.6 sweeps 216 degrees in the unit square: 180 give half of it, and the last 36
        // add a triangle 0.5 high and 0.5 * tan(36) wide, about 0.091. The expected area is thus
        // about 0.591 * 20000 = 11817 pixels.
        EXPECT_NEAR(Area(list.vertices, 0, list.vertices.size()), 200 * 100 * c.area, 0.5f);
        for (const UiVertex& v : list.vertices) {
            EXPECT_GE(v.position.x, 540 + 100 - 100 - 0.01f);  // screen pixels of the widget
            EXPECT_LE(v.position.x, 540 + 100 + 100 + 0.01f);
            EXPECT_EQ(v.color, Color(1, 0, 0, 0.5f));
        }
    }
}

// Texture v runs downward while screen y runs upward, so the upper edge of the quad has to carry v
// 0.
TEST_F(DrawListTest, SimpleQuadUvsPutTheTextureTopAtTheTop) {
    Image* img = ImageWidget("Img", {100, 100});
    img->sprite = Sprite::Find("builtin:circle");
    UiDrawList list;
    UiSystem::BuildDrawList(list);
    ASSERT_EQ(list.vertices.size(), 6u);
    for (const UiVertex& v : list.vertices) {
        // The quad is centred on y 960 and spans 910 to 1010, so its corners fall clearly on one
        // side or the other.
        const bool top = v.position.y > 960;
        EXPECT_FLOAT_EQ(v.uv.y, top ? 0.0f : 1.0f);
    }
}

TEST_F(DrawListTest, GroupsMasksAndOrder) {
    RectTransform* panel = Widget("Panel", {400, 400});
    panel->Owner().AddComponent<CanvasGroup>()->alpha = 0.5f;
    panel->Owner().AddComponent<RectMask2D>();
    // Much wider than the 400-unit panel, so the mask has something to cut.
    Image* back = ImageWidget("Back", {1000, 100}, {0, 0}, &panel->GetTransform());
    Image* front = ImageWidget("Front", {50, 50}, {0, 0}, &panel->GetTransform());
    back->color = Color(0, 0, 1, 1);
    front->color = Color(0, 1, 0, 0.5f);
    Image* hidden = ImageWidget("Hidden", {50, 50});
    hidden->color.a = 0;  // nothing to draw, still in the list for raycasts
    UiDrawList list;
    UiSystem::BuildDrawList(list);
    // Six vertices each for Back and Front. Hidden adds none, though it still counts as a graphic
    // at the end of the test.
    ASSERT_EQ(list.vertices.size(), 12u);
    ASSERT_EQ(list.commands.size(), 1u);  // same texture and clip: one command
    EXPECT_TRUE(list.commands[0].clipped);
    // The panel's 400 x 400 square around (540, 960): 540 - 200 = 340 and 960 - 200 = 760.
    uitest::ExpectRectNear(list.commands[0].clipRect, {340, 760, 400, 400});
    EXPECT_EQ(list.vertices[0].color, Color(0, 0, 1, 0.5f));   // back first
    EXPECT_EQ(list.vertices[6].color, Color(0, 1, 0, 0.25f));  // then front, alphas multiplied
    EXPECT_EQ(UiSystem::Graphics().size(), 3u);
}

TEST_F(DrawListTest, TextDrawsGlyphsFromTheAtlas) {
    if (!Font::Default()) GTEST_SKIP() << "DejaVuSans is not installed";
    Text* t = Widget("Label", {400, 100})->Owner().AddComponent<Text>();
    // The colour tags are markup and produce no glyphs of their own. The A takes the text's
    // default colour, which the check for white relies on.
    t->text = "A <color=#FF0000>B</color>";
    t->fontSize = 30;
    engine::Screen::SetSize(540, 960);  // half scale: glyphs are baked at 15 pixels
    UiDrawList list;
    UiSystem::BuildDrawList(list);
    ASSERT_EQ(list.vertices.size(), 12u);  // two glyph quads; the space has none
    ASSERT_EQ(list.commands.size(), 1u);
    // The atlas is looked up by size in pixels, 30 * 0.5 = 15, not by the font size in canvas
    // units.
    EXPECT_EQ(list.commands[0].texture, Font::Default()->GetAtlas(15)->GetTexture());
    EXPECT_EQ(list.vertices[0].color, Color::White());
    EXPECT_EQ(list.vertices[6].color, Color(1, 0, 0, 1));
    // The A sits at the upper left of the label (screen 170..370 x 430..530).
    EXPECT_NEAR(list.vertices[0].position.x, 170, 3);
    EXPECT_GT(list.vertices[1].position.y, 500);
}

// Content refers to fields and methods by string, so renaming one in C++ would still compile. This
// table is what notices. It needs no canvas, hence the plain TEST.
TEST(UiRegistration, ContentCanSetTheWidgets) {
    struct Case {
        const char* type;
        const char* field;
    } cases[] = {{"RectTransform", "anchorMin"},
                 {"RectTransform", "sizeDelta"},
                 {"Image", "sprite"},
                 {"Image", "fillAmount"},
                 {"Image", "color"},
                 {"Image", "raycastTarget"},
                 {"Text", "text"},
                 {"Text", "font"},
                 {"Text", "alignment"},
                 {"Slider", "value"},
                 {"Slider", "fillRect"},
                 {"CanvasGroup", "alpha"},
                 {"ScrollRect", "content"},
                 {"HorizontalLayoutGroup", "padding"},
                 {"VirtualJoystick", "deadZone"},
                 {"VirtualJoystick", "snap"},
                 {"Canvas", "matchWidthOrHeight"},
                 {"LayoutElement", "preferredWidth"},
                 {"ContentSizeFitter", "verticalFit"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + "." + c.field);
        const TypeInfo* t = TypeRegistry::Find(c.type);
        // Has to stop the test, as the next line goes through the pointer.
        ASSERT_NE(t, nullptr);
        EXPECT_NE(t->FindField(c.field), nullptr);
    }
    struct MethodCase {
        const char* type;
        const char* method;
    } methods[] = {{"Image", "SetEnabled"},     {"Image", "SetFillAmount"},
                   {"Text", "SetText"},         {"Slider", "SetValue"},
                   {"CanvasGroup", "SetAlpha"}, {"HorizontalLayoutGroup", "Rebuild"}};
    for (const MethodCase& m : methods) {
        SCOPED_TRACE(std::string(m.type) + "." + m.method);
        // Find is used unchecked here because the types in this table also appear in the field
        // table, where a missing one has already ended the test. A new type added here belongs
        // there too.
        EXPECT_NE(TypeRegistry::Find(m.type)->FindMethod(m.method), nullptr);
    }
}

TEST_F(DrawListTest, RegisteredFieldsReadContentValues) {
    // A context that resolves nothing, so the values read below cannot come from the scene tree or
    // an asset loader.
    struct NoTree : ReadContext {
        SceneObject* ResolveObject(const std::string&) override { return nullptr; }
        Object* LoadAsset(const std::string&, const TypeInfo*) override { return nullptr; }
        const Template* LoadTemplate(const std::string&) override { return nullptr; }
    } ctx;
    Image* img = ImageWidget("Img", {10, 10});
    const TypeInfo* t = TypeRegistry::Of(*img);
    ASSERT_NE(t, nullptr);
    // The registry's readers and methods take an untyped pointer, which Self makes from the
    // component.
    void* self = t->Self(img);
    // The keys are the names used in content, which can differ from the C++ member: imageType ends
    // up in Image::type.
    const std::pair<const char*, Json> values[] = {{"sprite", "builtin:star@32"},
                                                   {"imageType", "Filled"},
                                                   {"fillMethod", "Radial360"},
                                                   {"fillAmount", 2.0},
                                                   {"color", "#00FF00"}};
    for (const auto& [name, value] : values) EXPECT_TRUE(t->FindField(name)->read(self, value, ctx)) << name;
    EXPECT_EQ(img->sprite, Sprite::Find("builtin:star@32"));
    EXPECT_EQ(img->type, Image::Type::Filled);
    EXPECT_EQ(img->fillMethod, Image::FillMethod::Radial360);
    EXPECT_FLOAT_EQ(img->fillAmount, 1);  // clamped by its setter
    EXPECT_EQ(img->color, Color(0, 1, 0, 1));
    t->FindMethod("SetEnabled")->invoke(self, MethodArg(false));
    EXPECT_FALSE(img->Enabled());

    // A slider's value from content is clamped to its range once the slider exists.
    SceneObject* dormant = new SceneObject("Dormant");
    // This overload takes ownership of a ready-made component and its result has to be cast back
    // to Slider.
    auto* slider = static_cast<Slider*>(dormant->AddComponent(std::make_unique<Slider>()));
    const TypeInfo* st = TypeRegistry::Of(*slider);
    // Value is read before maxValue, while the range is still the default one. The 40 has to
    // survive until the range is complete, so reading must not clamp it yet.
    EXPECT_TRUE(st->FindField("value")->read(st->Self(slider), Json(40.0), ctx));
    EXPECT_TRUE(st->FindField("maxValue")->read(st->Self(slider), Json(50.0), ctx));
    // Attaching comes last: only now does the slider join the running scene, with 40 inside a
    // range that ends at 50.
    rt_->Attach(dormant, &canvasObject_->transform);
    EXPECT_FLOAT_EQ(slider->Value(), 40);
}

}  // namespace
