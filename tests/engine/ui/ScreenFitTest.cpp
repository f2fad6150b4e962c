// The interface at any window shape: canvas scale modes, nine-sliced panels, text that keeps
// its contrast, and lists that clip their rows.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "engine/render/Sprite.h"
#include "engine/ui/OrientationLayout.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

using namespace engine;

namespace {

using Mode = Canvas::ScreenMatchMode;

void ExpectNear(Vec2 actual, Vec2 expected, float tol = 0.01f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
}

TEST(CanvasScaleFor, MatchModesWeighTheTwoSides) {
    const Vec2 ref(1080, 1920);
    // The reference shape itself, at any size, scales the same in every mode.
    for (Mode m : {Mode::MatchWidthOrHeight, Mode::Expand, Mode::Shrink})
        EXPECT_FLOAT_EQ(Canvas::ScaleFor(Vec2(720, 1280), ref, m, 0), 720.0f / 1080.0f);
    // Landscape: Expand takes the height (the smaller ratio), Shrink the width.
    EXPECT_FLOAT_EQ(Canvas::ScaleFor(Vec2(1920, 1080), ref, Mode::Expand, 0), 1080.0f / 1920.0f);
    EXPECT_FLOAT_EQ(Canvas::ScaleFor(Vec2(1920, 1080), ref, Mode::Shrink, 0), 1920.0f / 1080.0f);
    // A narrow portrait phone: Expand takes the width.
    EXPECT_FLOAT_EQ(Canvas::ScaleFor(Vec2(1080, 2400), ref, Mode::Expand, 0), 1.0f);
    // Match: width, height, and halfway on a log scale.
    EXPECT_FLOAT_EQ(Canvas::ScaleFor(Vec2(1920, 1080), ref, Mode::MatchWidthOrHeight, 0), 1920.0f / 1080.0f);
    EXPECT_FLOAT_EQ(Canvas::ScaleFor(Vec2(1920, 1080), ref, Mode::MatchWidthOrHeight, 1), 1080.0f / 1920.0f);
    EXPECT_NEAR(Canvas::ScaleFor(Vec2(2160, 960), ref, Mode::MatchWidthOrHeight, 0.5f), 1.0f, 1e-5f);
    // Degenerate sizes do not divide by zero.
    EXPECT_EQ(Canvas::ScaleFor(Vec2(0, 0), ref, Mode::Expand, 0), 1.0f);
}

// A portrait HUD laid out the way the game's screens are: a title bar across the top, a tip
// under it, a joystick in the bottom-left corner, a list in the bottom-right one and a power
// slider along the bottom; then checked at two window shapes.
class ScreenFitTest : public uitest::UiTest {
protected:
    RectTransform* Anchored(const std::string& name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 pos,
                            Vec2 size) {
        RectTransform* r = Widget(name, size, pos);
        r->anchorMin = anchorMin;
        r->anchorMax = anchorMax;
        r->pivot = pivot;
        r->Owner().AddComponent<Image>();
        return r;
    }
    void BuildHud() {
        widgets = {
            Anchored("Top Bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, -48}, {-96, 170}),
            Anchored("Tip", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -250}, {900, 96}),
            Anchored("Joystick", {0, 0}, {0, 0}, {0.5f, 0.5f}, {250, 290}, {340, 340}),
            Anchored("List", {1, 0}, {1, 0}, {1, 0}, {-40, 330}, {400, 240}),
            Anchored("Power", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {180, 40}, {560, 150}),
        };
    }
    // Pairs of widgets whose screen rectangles overlap, and widgets not fully on screen.
    std::vector<std::string> Problems() {
        UiSystem::Layout();
        std::vector<std::string> out;
        const UiRect screen(0, 0, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
        for (size_t i = 0; i < widgets.size(); ++i) {
            const UiRect a = widgets[i]->ScreenRect();
            if (a.Intersect(screen).Size() != a.Size())
                out.push_back(widgets[i]->Owner().name + " off screen");
            for (size_t j = i + 1; j < widgets.size(); ++j) {
                const UiRect b = widgets[j]->ScreenRect();
                const UiRect common = a.Intersect(b);
                if (common.width > 0.5f && common.height > 0.5f)
                    out.push_back(widgets[i]->Owner().name + " / " + widgets[j]->Owner().name);
            }
        }
        return out;
    }
    std::vector<RectTransform*> widgets;
};

TEST_F(ScreenFitTest, ExpandKeepsAPortraitHudApartInAnyWindow) {
    canvas_->screenMatchMode = Mode::Expand;
    BuildHud();
    for (Vec2 window :
         {Vec2(720, 1280), Vec2(1080, 1920), Vec2(1280, 720), Vec2(1920, 1080), Vec2(1000, 1000)}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(window.x)) + "x" +
                     std::to_string(static_cast<int>(window.y)));
        Screen::SetSize(static_cast<int>(window.x), static_cast<int>(window.y));
        EXPECT_EQ(Problems(), std::vector<std::string>{});
        // The whole reference area is on screen, and the canvas keeps the screen's shape.
        const Vec2 size = canvas_->Size();
        EXPECT_GE(size.x, 1080 - 0.01f);
        EXPECT_GE(size.y, 1920 - 0.01f);
        EXPECT_NEAR(size.x / size.y, window.x / window.y, 1e-4f);
        // Widgets keep their proportions: the joystick stays round on screen.
        const UiRect stick = widgets[2]->ScreenRect();
        EXPECT_NEAR(stick.width, stick.height, 0.01f);
        // And readable: a 60-unit label is at least 20 pixels tall even in a 720-pixel-high window.
        EXPECT_GE(60 * canvas_->ScaleFactor(), 20.0f);
    }
}

TEST_F(ScreenFitTest, ScalingByWidthAloneStacksAPortraitHudInALandscapeWindow) {
    // What the showcase did before: the canvas was only 607 units tall at 1280 x 720.
    canvas_->screenMatchMode = Mode::MatchWidthOrHeight;
    canvas_->matchWidthOrHeight = 0;
    BuildHud();
    Screen::SetSize(720, 1280);
    EXPECT_EQ(Problems(), std::vector<std::string>{});
    Screen::SetSize(1280, 720);
    EXPECT_FALSE(Problems().empty());
}

// A portrait bottom sheet that stands at the right edge of a landscape window: its anchors and
// pivot switch with the window's shape, and its position (what a sliding tween writes) stays.
TEST_F(ScreenFitTest, ASheetMovesToTheRightEdgeInALandscapeWindowAndBack) {
    canvas_->screenMatchMode = Mode::Expand;
    RectTransform* sheet = Anchored("Sheet", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, -40}, {1000, 1200});
    auto* orientation = sheet->Owner().AddComponent<OrientationLayout>();
    orientation->landscapeAnchorMin = orientation->landscapeAnchorMax = {0.98f, 0};
    orientation->landscapePivot = {1, 0};
    struct Step {
        Vec2 window;
        bool landscape;
        Vec2 anchor, pivot;
    } steps[] = {{{720, 1280}, false, {0.5f, 0}, {0.5f, 0}},
                 {{1280, 720}, true, {0.98f, 0}, {1, 0}},
                 {{1920, 1080}, true, {0.98f, 0}, {1, 0}},
                 {{1080, 1920}, false, {0.5f, 0}, {0.5f, 0}}};
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(static_cast<int>(step.window.x)) + "x" +
                     std::to_string(static_cast<int>(step.window.y)));
        Screen::SetSize(static_cast<int>(step.window.x), static_cast<int>(step.window.y));
        sheet->anchoredPosition = {0, -40};  // where the slide-in tween leaves it
        UiSystem::Layout();
        EXPECT_EQ(orientation->Landscape(), step.landscape);
        EXPECT_EQ(sheet->anchorMin, step.anchor);
        EXPECT_EQ(sheet->anchorMax, step.anchor);
        EXPECT_EQ(sheet->pivot, step.pivot);
        EXPECT_EQ(sheet->anchoredPosition, Vec2(0, -40));
        const UiRect r = sheet->ScreenRect();
        const float w = static_cast<float>(Screen::Width());
        if (step.landscape) {
            // Right edge at 98% of the window, the middle of the window left free.
            EXPECT_NEAR(r.x + r.width, 0.98f * w, 0.5f);
            EXPECT_GT(r.x, 0.5f * w);
        } else {
            EXPECT_NEAR(r.x + r.width / 2, w / 2, 0.5f);
        }
    }
    // A tag that moves as well: under the counters at the top-left corner in landscape, back to
    // the top-right corner in portrait.
    RectTransform* tag = Anchored("Tag", {1, 1}, {1, 1}, {1, 1}, {-40, -316}, {400, 84});
    auto* tagLayout = tag->Owner().AddComponent<OrientationLayout>();
    tagLayout->landscapeAnchorMin = tagLayout->landscapeAnchorMax = tagLayout->landscapePivot = {0, 1};
    tagLayout->landscapePosition = true;
    tagLayout->landscapeAnchoredPosition = {40, -150};
    Screen::SetSize(1280, 720);
    UiSystem::Layout();
    EXPECT_EQ(tag->anchoredPosition, Vec2(40, -150));
    EXPECT_LT(tag->ScreenRect().x, 0.1f * static_cast<float>(Screen::Width()));
    Screen::SetSize(720, 1280);
    UiSystem::Layout();
    EXPECT_EQ(tag->anchoredPosition, Vec2(-40, -316));
    EXPECT_EQ(tag->anchorMin, Vec2(1, 1));

    // Anchors set while portrait are the portrait ones from then on.
    sheet->anchorMin = sheet->anchorMax = {0.4f, 0};
    UiSystem::Layout();
    Screen::SetSize(1280, 720);
    UiSystem::Layout();
    Screen::SetSize(720, 1280);
    UiSystem::Layout();
    EXPECT_EQ(sheet->anchorMin, Vec2(0.4f, 0));
}

TEST_F(ScreenFitTest, ExpandPlacesCornerWidgetsInTheWindowsCorners) {
    canvas_->screenMatchMode = Mode::Expand;
    BuildHud();
    Screen::SetSize(1920, 1080);
    UiSystem::Layout();
    const float s = 1080.0f / 1920.0f;
    // The joystick's centre is 250 x 290 canvas units from the bottom-left corner of the window.
    ExpectNear(widgets[2]->ScreenRect().Center(), Vec2(250, 290) * s);
    // The list's bottom-right corner is 40 x 330 units from the window's bottom-right corner.
    const UiRect list = widgets[3]->ScreenRect();
    ExpectNear(Vec2(list.XMax(), list.y), Vec2(1920 - 40 * s, 330 * s));
    // The title bar spans the window less 48 units each side.
    const UiRect bar = widgets[0]->ScreenRect();
    EXPECT_NEAR(bar.x, 48 * s, 0.01f);
    EXPECT_NEAR(bar.XMax(), 1920 - 48 * s, 0.01f);
}

// ---- nine-slice ----

class NineSliceTest : public uitest::UiTest {
protected:
    // The distinct x and y positions of an image's vertices in its local rectangle, relative
    // to its lower-left corner.
    static void Cuts(const Image& img, const UiRect& r, std::vector<float>& xs, std::vector<float>& ys) {
        UiMesh mesh;
        img.PopulateMesh(mesh, r, 1, 1);
        xs.clear();
        ys.clear();
        for (size_t s = 0; s < mesh.SectionCount(); ++s)
            for (const UiVertex& v : mesh.GetSection(s).vertices) {
                const float x = v.position.x - r.x, y = v.position.y - r.y;
                if (std::find_if(xs.begin(), xs.end(), [x](float o) { return std::fabs(o - x) < 1e-3f; }) ==
                    xs.end())
                    xs.push_back(x);
                if (std::find_if(ys.begin(), ys.end(), [y](float o) { return std::fabs(o - y) < 1e-3f; }) ==
                    ys.end())
                    ys.push_back(y);
            }
        std::sort(xs.begin(), xs.end());
        std::sort(ys.begin(), ys.end());
    }
};

TEST_F(NineSliceTest, CornersKeepTheirSizeAtAnySize) {
    // A 256-pixel rounded box has 64-pixel corners.
    const Sprite* sprite = Sprite::Find("builtin:rounded_box@256");
    ASSERT_NE(sprite, nullptr);
    ASSERT_EQ(sprite->Border(), glm::vec4(64));
    Image* img = ImageWidget("Panel", {100, 100});
    img->sprite = sprite;
    img->type = Image::Type::Sliced;
    std::vector<float> xs, ys;
    for (Vec2 size : {Vec2(300, 170), Vec2(900, 170), Vec2(2000, 400)}) {
        Cuts(*img, UiRect(-size.x / 2, -size.y / 2, size.x, size.y), xs, ys);
        EXPECT_EQ(xs, (std::vector<float>{0, 64, size.x - 64, size.x}));
        EXPECT_EQ(ys, (std::vector<float>{0, 64, size.y - 64, size.y}));
    }
    // The multiplier sizes the corners: 0.75 makes them 64 / 0.75 units.
    img->pixelsPerUnitMultiplier = 0.75f;
    Cuts(*img, UiRect(0, 0, 900, 200), xs, ys);
    const float c = 64 / 0.75f;
    ASSERT_EQ(xs.size(), 4u);
    EXPECT_NEAR(xs[1], c, 1e-3f);
    EXPECT_NEAR(xs[2], 900 - c, 1e-3f);
    EXPECT_NEAR(ys[1], c, 1e-3f);
    // Corners that do not fit shrink together: a pill as tall as its two corners is all ends.
    Cuts(*img, UiRect(0, 0, 900, 100), xs, ys);
    EXPECT_EQ(ys.size(), 3u);  // the middle band has no height left
    EXPECT_NEAR(ys[1], 50, 1e-3f);
    EXPECT_NEAR(xs[1], c, 1e-3f);  // the width still has room for them
}

TEST_F(NineSliceTest, CornerTexelsStayAtTheCorners) {
    const Sprite* sprite = Sprite::Find("builtin:rounded_box@256");
    ASSERT_NE(sprite, nullptr);
    Image* img = ImageWidget("Panel", {100, 100});
    img->sprite = sprite;
    img->type = Image::Type::Sliced;
    UiMesh mesh;
    img->PopulateMesh(mesh, UiRect(0, 0, 1000, 200), 1, 1);
    ASSERT_EQ(mesh.SectionCount(), 1u);
    const std::vector<UiVertex>& v = mesh.GetSection(0).vertices;
    ASSERT_EQ(v.size(), 54u);
    const glm::vec4 uv = sprite->Uv();
    const float uCorner = uv.x + (uv.z - uv.x) * 0.25f;
    // Every vertex at x 64 samples the texture a quarter of the way in, wherever the rectangle ends.
    int checked = 0;
    for (const UiVertex& p : v) {
        if (std::fabs(p.position.x - 64) < 1e-3f) {
            EXPECT_NEAR(p.uv.x, uCorner, 1e-5f);
            ++checked;
        }
        if (std::fabs(p.position.x - 1000) < 1e-3f) {
            EXPECT_NEAR(p.uv.x, uv.z, 1e-5f);
        }
    }
    EXPECT_GT(checked, 0);
}

// ---- text outline and shadow ----

using TextEffectsTest = uitest::UiTest;

TEST_F(TextEffectsTest, OutlineCopiesTheGlyphsAllRoundUnderTheText) {
    RectTransform* r = Widget("Label", {600, 200});
    auto* text = r->Owner().AddComponent<Text>();
    text->text = "65%";
    text->fontSize = 60;
    text->color = Color(0.6f, 0.95f, 0.5f, 1);
    UiMesh plain;
    text->PopulateMesh(plain, r->Rect(), 1, 1);
    const size_t glyphVertices = plain.VertexCount();
    ASSERT_GT(glyphVertices, 0u);

    text->outlineWidth = 2;
    text->outlineColor = Color(0, 0, 0, 0.8f);
    UiMesh outlined;
    text->PopulateMesh(outlined, r->Rect(), 1, 0.5f);
    const int dirs = Text::OutlineDirections(2);
    EXPECT_EQ(dirs, 8);
    ASSERT_EQ(outlined.SectionCount(), 1u);
    const std::vector<UiVertex>& v = outlined.GetSection(0).vertices;
    ASSERT_EQ(v.size(), glyphVertices * static_cast<size_t>(dirs + 1));
    const std::vector<UiVertex>& base = plain.GetSection(0).vertices;
    for (int d = 0; d < dirs; ++d) {
        const float a = 2 * Mathf::PI * static_cast<float>(d) / static_cast<float>(dirs);
        const Vec2 offset = Vec2(std::cos(a), std::sin(a)) * 2.0f;
        for (size_t i = 0; i < glyphVertices; ++i) {
            const UiVertex& o = v[static_cast<size_t>(d) * glyphVertices + i];
            ExpectNear(o.position, base[i].position + offset);
            EXPECT_EQ(o.uv, base[i].uv);
            // The outline's colour, faded with the group.
            EXPECT_NEAR(o.color.a, 0.8f * 0.5f, 1e-5f);
            EXPECT_EQ(o.color.r, 0);
        }
    }
    // The text itself comes last, on top, in its own colour.
    const UiVertex& top = v[static_cast<size_t>(dirs) * glyphVertices];
    ExpectNear(top.position, base[0].position);
    EXPECT_NEAR(top.color.g, 0.95f, 1e-5f);
    EXPECT_NEAR(top.color.a, 0.5f, 1e-5f);
    // Thick outlines go round in more steps.
    EXPECT_EQ(Text::OutlineDirections(6), 16);
}

TEST_F(TextEffectsTest, ShadowIsOneMovedCopyAndFadesWithTheText) {
    RectTransform* r = Widget("Label", {600, 200});
    auto* text = r->Owner().AddComponent<Text>();
    text->text = "1,250";
    text->fontSize = 60;
    UiMesh plain;
    text->PopulateMesh(plain, r->Rect(), 1, 1);
    text->shadowOffset = Vec2(3, -4);
    text->shadowColor = Color(0, 0, 0, 0.5f);
    text->color.a = 0.5f;  // a fade of the text (a TweenAlpha writes this) fades its shadow too
    UiMesh shadowed;
    text->PopulateMesh(shadowed, r->Rect(), 1, 1);
    const size_t n = plain.VertexCount();
    ASSERT_EQ(shadowed.VertexCount(), 2 * n);
    const std::vector<UiVertex>& v = shadowed.GetSection(0).vertices;
    ExpectNear(v[0].position, plain.GetSection(0).vertices[0].position + Vec2(3, -4));
    EXPECT_NEAR(v[0].color.a, 0.25f, 1e-5f);
    // Neither effect without its width or offset, or with a transparent colour.
    text->shadowOffset = Vec2(0);
    text->outlineWidth = 3;
    text->outlineColor.a = 0;
    UiMesh none;
    text->PopulateMesh(none, r->Rect(), 1, 1);
    EXPECT_EQ(none.VertexCount(), n);
}

// ---- clipped lists ----

class ClippedListTest : public uitest::UiTest {
protected:
    // A scroll view 400 x 240 at the canvas centre with a masked viewport and 10 rows of 60.
    void BuildList() {
        RectTransform* view = Widget("Scroll View", {400, 240});
        view->Owner().AddComponent<Image>()->color = Color(0, 0, 0, 0.5f);
        scroll = view->Owner().AddComponent<ScrollRect>();
        viewport = Widget("Viewport", {0, 0}, {0, 0}, &view->Owner().transform);
        viewport->anchorMin = Vec2(0);
        viewport->anchorMax = Vec2(1);
        mask = viewport->Owner().AddComponent<RectMask2D>();
        content = Widget("Content", {0, 600}, {0, 0}, &viewport->Owner().transform);
        content->anchorMin = Vec2(0, 1);
        content->anchorMax = Vec2(1, 1);
        content->pivot = Vec2(0.5f, 1);
        for (int i = 0; i < 10; ++i) {
            RectTransform* row =
                Widget("Row " + std::to_string(i), {0, 60}, {0, -60.0f * i}, &content->Owner().transform);
            row->anchorMin = Vec2(0, 1);
            row->anchorMax = Vec2(1, 1);
            row->pivot = Vec2(0.5f, 1);
            rows.push_back(row->Owner().AddComponent<Image>());
            rows.back()->color = Color(static_cast<float>(i + 1) / 16.0f, 1, 1, 1);  // tells the rows apart
        }
        scroll->content = content;
        scroll->viewport = viewport;
    }
    // Vertices drawn by each row.
    std::vector<size_t> RowVertices() {
        UiDrawList list;
        UiSystem::BuildDrawList(list);
        std::vector<size_t> out(rows.size(), 0);
        for (size_t r = 0; r < rows.size(); ++r)
            for (const UiVertex& v : list.vertices)
                if (v.color.a == 1 && v.color.r == rows[r]->color.r) ++out[r];
        return out;
    }

    ScrollRect* scroll = nullptr;
    RectTransform* viewport = nullptr;
    RectTransform* content = nullptr;
    RectMask2D* mask = nullptr;
    std::vector<Image*> rows;
};

TEST_F(ClippedListTest, RowsOutsideTheViewportAreNotDrawnAndCannotBeTapped) {
    BuildList();
    // 240 units show rows 0 to 3; row 4 starts right at the bottom edge.
    const std::vector<size_t> drawn = RowVertices();
    for (size_t r = 0; r < 4; ++r) EXPECT_EQ(drawn[r], 6u) << r;
    for (size_t r = 5; r < rows.size(); ++r) EXPECT_EQ(drawn[r], 0u) << r;
    // Every row command carries the viewport as its clip.
    UiDrawList list;
    UiSystem::BuildDrawList(list);
    int clippedCommands = 0;
    for (const UiDrawCommand& c : list.commands)
        if (c.clipped) {
            ++clippedCommands;
            uitest::ExpectRectNear(c.clipRect, viewport->ScreenRect());
            EXPECT_EQ(c.softness, Vec2(0));
        }
    EXPECT_GT(clippedCommands, 0);
    // A tap below the viewport, where row 6 would be, reaches the row no more.
    auto* probe = rows[6]->Owner().AddComponent<uitest::ClickOnly>();
    const Vec2 p = rows[6]->GetRectTransform()->PassScreenRect().Center();
    Tap(p);
    EXPECT_EQ(probe->clicks, 0);
    // Scrolled up by 6 rows it is inside, and drawn and tapped.
    content->anchoredPosition.y = 360;
    Frame();
    Tap(rows[6]->GetRectTransform()->PassScreenRect().Center());
    EXPECT_EQ(probe->clicks, 1);
    EXPECT_EQ(RowVertices()[6], 6u);
    EXPECT_EQ(RowVertices()[0], 0u);
}

TEST_F(ClippedListTest, PaddingAndSoftnessReachTheDrawCommandsInPixels) {
    Screen::SetSize(540, 960);  // half the reference: a canvas unit is half a pixel
    BuildList();
    mask->padding = glm::vec4(10, 20, 30, 40);
    mask->softness = Vec2(24, 16);
    UiDrawList list;
    UiSystem::BuildDrawList(list);
    const UiRect v = viewport->ScreenRect();
    const UiRect inner = UiRect::MinMax(v.Min() + Vec2(5, 10), v.Max() - Vec2(15, 20));
    int clippedCommands = 0;
    for (const UiDrawCommand& c : list.commands)
        if (c.clipped) {
            ++clippedCommands;
            uitest::ExpectRectNear(c.clipRect, inner);
            EXPECT_EQ(c.softness, Vec2(12, 8));
        }
    EXPECT_GT(clippedCommands, 0);
    // The scroll view's own background is not clipped by its viewport.
    EXPECT_FALSE(list.commands.front().clipped);
}

}  // namespace
