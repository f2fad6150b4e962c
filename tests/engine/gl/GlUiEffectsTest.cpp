// What the interface's contrast and clipping aids look like on screen: outlined text over a
// busy background, and masks that cut or fade their content.

#include <gtest/gtest.h>

#include "engine/render/QualitySettings.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/engine/gl/GlTestUtil.h"

using namespace engine;
using gltest::Picture;

namespace {

// A canvas whose units are screen pixels over a grass-green sky.
class GlUiEffectsTest : public gltest::GlSceneTest {
protected:
    static constexpr Color GRASS{0.45f, 0.75f, 0.35f, 1};

    void SetUp() override {
        GlSceneTest::SetUp();
        if (IsSkipped()) return;
        QualitySettings::SetQualityLevel(1);
        AddCamera(Vec3(0, 0, -4), Vec3(0, 0, 0), GRASS);
        canvasObject_ = SceneObject::Create("Canvas");
        auto* canvas = canvasObject_->AddComponent<Canvas>();
        canvas->scaleMode = Canvas::ScaleMode::ConstantPixelSize;
        canvas->scaleFactor = 1;
    }
    RectTransform* Widget(const std::string& name, Vec2 size, Vec2 pos, Transform* parent = nullptr) {
        SceneObject* o = SceneObject::Create(name, parent ? parent : &canvasObject_->transform);
        auto* r = o->AddComponent<RectTransform>();
        r->sizeDelta = size;
        r->anchoredPosition = pos;
        return r;
    }
    SceneObject* canvasObject_ = nullptr;
};

TEST_F(GlUiEffectsTest, OutlinedTextStandsOutOnAGreenBackground) {
    RectTransform* rect = Widget("Label", Vec2(300, 120), Vec2(0, 0));
    auto* text = rect->Owner().AddComponent<Text>();
    text->text = "65%";
    text->fontSize = 80;
    text->fontStyle = Text::FontStyle::Bold;
    text->alignment = TextAnchor::MiddleCenter;
    text->color = Color(0.6f, 0.95f, 0.5f, 1);  // light green on green: hard to read alone

    auto count = [&](const Picture& img, int& ink, int& dark) {
        const UiRect r = rect->ScreenRect();
        ink = dark = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.YMax()); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.XMax()); ++x) {
                const Color c = img.AtScreen(static_cast<float>(x), static_cast<float>(y));
                if (gltest::Distance(c, text->color) < 0.08f) ++ink;
                if (gltest::Luma(c) < 0.12f) ++dark;
            }
    };
    int plainInk = 0, plainDark = 0;
    const Picture plain = Render();
    count(plain, plainInk, plainDark);
    EXPECT_GT(plainInk, 300);
    EXPECT_EQ(plainDark, 0);

    text->outlineWidth = 3;
    text->outlineColor = Color(0.05f, 0.08f, 0.15f, 1);
    const Picture img = Render();
    int ink = 0, dark = 0;
    count(img, ink, dark);
    // The glyphs are still there, now ringed by dark pixels.
    EXPECT_GT(ink, plainInk / 2);
    EXPECT_GT(dark, ink / 3);
    // Every ink pixel at the edge of a stroke touches the outline: walk right from the ink and
    // meet a dark pixel within the outline's width.
    const UiRect r = rect->ScreenRect();
    int edges = 0, ringed = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.YMax()); ++y)
        for (int x = static_cast<int>(r.x); x + 1 < static_cast<int>(r.XMax()); ++x) {
            const Color here = img.AtScreen(static_cast<float>(x), static_cast<float>(y));
            const Color next = img.AtScreen(static_cast<float>(x + 1), static_cast<float>(y));
            if (gltest::Distance(here, text->color) < 0.08f && gltest::Distance(next, text->color) >= 0.08f) {
                ++edges;
                for (int k = 1; k <= 4; ++k)
                    if (gltest::Luma(img.AtScreen(static_cast<float>(x + k), static_cast<float>(y))) < 0.2f) {
                        ++ringed;
                        break;
                    }
            }
        }
    EXPECT_GT(edges, 20);
    EXPECT_GT(ringed, edges * 17 / 20);
    // Away from the label the background is untouched.
    const Color before = plain.AtScreen(r.x - 10, r.Center().y);
    EXPECT_LT(gltest::Distance(img.AtScreen(r.x - 10, r.Center().y), before), 0.01f);
}

TEST_F(GlUiEffectsTest, MaskCutsAtAFractionalEdgeAndFadesOverItsSoftness) {
    // A white block clipped by a mask whose left edge falls in the middle of a pixel column.
    RectTransform* mask = Widget("Mask", Vec2(120, 80), Vec2(0, 40));
    auto* m = mask->Owner().AddComponent<RectMask2D>();
    RectTransform* block = Widget("Block", Vec2(400, 400), Vec2(0, 0), &mask->Owner().transform);
    block->Owner().AddComponent<engine::Image>()->color = Color(1, 1, 1);
    mask->anchoredPosition.x = 0.5f;
    block->Owner().SetActive(false);
    const Picture bg = Render();  // the sky as it is drawn, behind everything
    block->Owner().SetActive(true);
    Picture img = Render();
    // How much of a pixel is white: 0 where only the background shows, 1 where the block does.
    auto share = [&](float x, float y) {
        const float b = bg.AtScreen(x, y).r;
        return (img.AtScreen(x, y).r - b) / (1 - b);
    };
    const UiRect r = mask->ScreenRect();
    const float y = r.Center().y;
    const float left = r.x;  // x.5
    ASSERT_NEAR(left - std::floor(left), 0.5f, 1e-4f);
    EXPECT_NEAR(share(left - 2, y), 0, 0.02f);
    EXPECT_NEAR(share(left + 2, y), 1, 0.02f);
    // The pixel the edge crosses is half covered.
    EXPECT_NEAR(share(left, y), 0.5f, 0.06f);

    // With 40 pixels of softness across, the block fades in from each side edge.
    mask->anchoredPosition.x = 0;
    m->softness = Vec2(40, 0);
    img = Render();
    const UiRect s = mask->ScreenRect();
    auto shareAt = [&](float x) { return share(x, s.Center().y); };
    EXPECT_NEAR(shareAt(s.x + 0.5f), 0.5f / 40, 0.03f);
    EXPECT_NEAR(shareAt(s.x + 10.5f), 10.5f / 40, 0.03f);
    EXPECT_NEAR(shareAt(s.x + 20.5f), 20.5f / 40, 0.03f);
    EXPECT_NEAR(shareAt(s.x + 60), 1, 0.02f);
    EXPECT_NEAR(shareAt(s.XMax() - 10.5f), 10.5f / 40, 0.03f);
    EXPECT_NEAR(shareAt(s.x - 2), 0, 0.02f);
    // No softness across the vertical edges: the top row inside is full.
    EXPECT_NEAR(share(s.Center().x, s.YMax() - 1), 1, 0.02f);
}

}  // namespace
