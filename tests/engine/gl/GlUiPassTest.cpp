/*
 * Draws labels, images, groups and masks through the GL backend and checks the pixels that reach
 * the screen. The tests build widgets under one canvas, render, and look up each widget's screen
 * rectangle to know where to sample. Where the sky would disturb a measurement, a first frame
 * without the widget's ink serves as the reference for a second one. The last test draws nothing:
 * it checks how a UI draw list is turned into the vertices and commands of the overlay.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/app/WindowedUiPass.h"
#include "engine/core/ProjectSettings.h"
#include "engine/render/QualitySettings.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"
#include "tests/engine/gl/GlTestUtil.h"

using namespace engine;
using gltest::Picture;

namespace {

// The UI drawn over a plain sky: a canvas at the reference resolution scaled to the screen.
class GlUiPassTest : public gltest::GlSceneTest {
protected:
    void SetUp() override {
        GlSceneTest::SetUp();
        // A skip in the base SetUp returns only from that function, so without this check the
        // scene would be built with no runtime.
        if (IsSkipped()) return;
        QualitySettings::SetQualityLevel(1);
        AddCamera(Vec3(0, 0, -4), Vec3(0, 0, 0), Color(0.2f, 0.3f, 0.5f));
        canvasObject_ = SceneObject::Create("Canvas");
        canvasObject_->AddComponent<Canvas>();
    }
    RectTransform* Widget(const std::string& name, Vec2 size, Vec2 pos, Transform* parent = nullptr) {
        SceneObject* o = SceneObject::Create(name, parent ? parent : &canvasObject_->transform);
        auto* r = o->AddComponent<RectTransform>();
        r->sizeDelta = size;
        r->anchoredPosition = pos;
        return r;
    }
    // Pixels that differ between two frames, and their bounding box (screen pixels, y up).
    static int Diff(const Picture& a, const Picture& b, UiRect& box) {
        int n = 0;
        // Starts inverted, so the first differing pixel sets both corners.
        Vec2 lo(1e9f), hi(-1e9f);
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x)
                if (gltest::Distance(a.At(x, y), b.At(x, y)) > 0.08f) {
                    ++n;
                    // Picture rows count from the top while the box counts from the bottom: in a
                    // 240-row picture, row 0 becomes y = 239.
                    const Vec2 p(static_cast<float>(x), static_cast<float>(a.height - 1 - y));
                    lo = glm::min(lo, p);
                    hi = glm::max(hi, p);
                }
        // A pixel at p covers p to p + 1, so a lone one at (5, 7) gives a 1 x 1 box ending at (6,
        // 8). With no difference the corners are still inverted, hence the empty rectangle.
        box = n ? UiRect::MinMax(lo, hi + Vec2(1)) : UiRect();
        return n;
    }
    // Slack widens the outer rectangle on all four sides, which leaves room for edge pixels that
    // the rectangle covers only in part.
    static bool Inside(const UiRect& inner, const UiRect& outer, float slack) {
        return inner.x >= outer.x - slack && inner.y >= outer.y - slack &&
               inner.XMax() <= outer.XMax() + slack && inner.YMax() <= outer.YMax() + slack;
    }

    SceneObject* canvasObject_ = nullptr;
};

TEST_F(GlUiPassTest, TextPixelsLieInsideTheLabelsRectangle) {
    RectTransform* rect = Widget("Label", Vec2(600, 200), Vec2(-120, 150));
    auto* text = rect->Owner().AddComponent<Text>();
    text->fontSize = 120;
    text->alignment = TextAnchor::MiddleCenter;
    text->color = Color(1, 1, 1);
    text->text = "";
    // The same scene without ink, so that the difference from the next frame is the glyphs alone.
    const Picture empty = Render();
    text->text = "Hello";
    const Picture drawn = Render();
    UiRect changed;
    const int n = Diff(empty, drawn, changed);
    const UiRect screen = rect->ScreenRect();
    EXPECT_GT(n, 150);
    EXPECT_TRUE(Inside(changed, screen, 1.5f))
        << "ink " << changed.x << "," << changed.y << " " << changed.width << "x" << changed.height
        << " outside " << screen.x << "," << screen.y << " " << screen.width << "x" << screen.height;
    // Centred: the ink's middle is near the rectangle's middle.
    EXPECT_NEAR(changed.Center().x, screen.Center().x, 4);
    EXPECT_NEAR(changed.Center().y, screen.Center().y, 6);
    EXPECT_GT(backend_->LastFrame().overlayDraws, 0);
}

TEST_F(GlUiPassTest, ColourMarkupRunsKeepTheirColours) {
    RectTransform* rect = Widget("Label", Vec2(900, 200), Vec2(0, 0));
    auto* text = rect->Owner().AddComponent<Text>();
    text->fontSize = 150;
    text->alignment = TextAnchor::MiddleCenter;
    text->text = "<color=#FF0000>MMM</color><color=#00FF00>MMM</color>";
    const Picture img = Render();
    const UiRect r = rect->ScreenRect();
    int red = 0, green = 0, redOnRight = 0, greenOnLeft = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.YMax()); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.XMax()); ++x) {
            const Color c = img.AtScreen(static_cast<float>(x), static_cast<float>(y));
            // Both runs have the same three letters and the text is centred, so the colours should
            // meet at the rectangle's middle.
            const bool left = x < r.Center().x;
            if (c.r > 0.8f && c.g < 0.3f) (left ? red : redOnRight)++;
            if (c.g > 0.8f && c.r < 0.3f) (left ? greenOnLeft : green)++;
        }
    EXPECT_GT(red, 50);
    EXPECT_GT(green, 50);
    // Up to a twentieth of the ink may stray over the middle, plus a little for small counts: 100
    // red pixels on the left allow at most 6 on the right.
    EXPECT_LT(redOnRight, red / 20 + 2);
    EXPECT_LT(greenOnLeft, green / 20 + 2);
}

TEST_F(GlUiPassTest, ImagesGroupsAndMasks) {
    // A solid image, a half-transparent group over another, and an image clipped by a mask.
    // The canvas is 1080 x 810 units here (scaled by width).
    RectTransform* solid = Widget("Solid", Vec2(200, 200), Vec2(-300, 220));
    solid->Owner().AddComponent<engine::Image>()->color = Color(1, 0, 0);
    RectTransform* group = Widget("Group", Vec2(200, 200), Vec2(300, 220));
    auto* cg = group->Owner().AddComponent<CanvasGroup>();
    RectTransform* faded = Widget("Faded", Vec2(200, 200), Vec2(0, 0), &group->Owner().transform);
    faded->Owner().AddComponent<engine::Image>()->color = Color(1, 1, 1);
    RectTransform* mask = Widget("Mask", Vec2(300, 300), Vec2(0, -180));
    mask->Owner().AddComponent<RectMask2D>();
    RectTransform* big = Widget("Big", Vec2(900, 900), Vec2(0, 0), &mask->Owner().transform);
    big->Owner().AddComponent<engine::Image>()->color = Color(0, 1, 0);

    // At zero alpha the group's image vanishes, so this frame shows the bare background at the
    // point where the blend is measured later.
    cg->alpha = 0;
    const Picture hidden = Render();
    cg->alpha = 0.5f;
    const Picture img = Render();
    // Taken after rendering, and used in both frames: the group's alpha changes between them, its
    // layout does not.
    const Vec2 f = faded->ScreenRect().Center();
    const Color bg = hidden.AtScreen(f.x, f.y);
    EXPECT_LT(gltest::Distance(img.AtScreen(solid->ScreenRect().Center().x, solid->ScreenRect().Center().y),
                               Color(1, 0, 0)),
              0.02f);
    const Color half = img.AtScreen(f.x, f.y);
    // White at half alpha over the background: 0.5 * 1 + 0.5 * bg, so a background red of 0.2
    // would give 0.6.
    EXPECT_NEAR(half.r, 0.5f * (1 + bg.r), 0.02f);
    EXPECT_NEAR(half.b, 0.5f * (1 + bg.b), 0.02f);
    const UiRect m = mask->ScreenRect();
    // The points sampled 3 pixels below and above the mask must stay inside the picture, because
    // reads beyond it are clamped to the border pixels and would test the wrong place.
    ASSERT_GT(m.y, 3);
    ASSERT_LT(m.YMax(), HEIGHT - 3);
    EXPECT_LT(gltest::Distance(img.AtScreen(m.Center().x, m.Center().y), Color(0, 1, 0)), 0.02f);
    // The big image ends at the mask's edges.
    for (const Vec2& outside : {Vec2(m.x - 3, m.Center().y), Vec2(m.XMax() + 3, m.Center().y),
                                Vec2(m.Center().x, m.y - 3), Vec2(m.Center().x, m.YMax() + 3)})
        EXPECT_LT(img.AtScreen(outside.x, outside.y).g, 0.6f) << outside.x << "," << outside.y;
}

TEST_F(GlUiPassTest, ConvertKeepsVerticesAndCommands) {
    UiDrawList list;
    std::vector<UiVertex> tri = {{{0, 0}, {0, 0}, Color(1, 0, 0)},
                                 {{10, 0}, {1, 0}, Color(0, 1, 0)},
                                 {{0, 10}, {0, 1}, Color(0, 0, 1)}};
    // The two appends differ in their clipping, so they must stay separate commands although the
    // triangle is the same.
    list.Append(nullptr, false, UiRect(), tri);
    list.Append(nullptr, true, UiRect(1, 2, 3, 4), tri);
    std::vector<GlOverlay::Vertex> vertices;
    std::vector<GlOverlay::Command> commands;
    WindowedUiPass::Convert(list, vertices, commands);
    ASSERT_EQ(vertices.size(), 6u);
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(vertices[1].position, Vec2(10, 0));
    EXPECT_EQ(vertices[2].uv, Vec2(0, 1));
    EXPECT_EQ(vertices[2].color, Color(0, 0, 1));
    EXPECT_FALSE(commands[0].clipped);
    EXPECT_TRUE(commands[1].clipped);
    // Vertices of all commands share one array: the first triangle takes 0 to 2, so the second
    // starts at 3.
    EXPECT_EQ(commands[1].firstVertex, 3u);
    EXPECT_EQ(commands[1].vertexCount, 3u);
    // The rectangle's four numbers pass through in the same order, with no scaling or flipping at
    // this stage.
    EXPECT_EQ(commands[1].clipRect, glm::vec4(1, 2, 3, 4));
}

}  // namespace
