/*
 * Checks how anchors, pivots and canvas scale turn into rectangles, and how a RectTransform stays
 * in step with its ordinary transform. Tests write layout fields, usually run a Frame so the
 * layout pass picks them up, and compare local, canvas and screen rectangles with hand-computed
 * values. Canvas units count from the lower-left corner with y upward, and multiplying by the
 * canvas scale gives screen pixels. Several queries are made without a Frame on purpose, as they
 * compute their answer on demand.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/UiSystem.h"

using namespace engine;
using uitest::ExpectRectNear;

namespace {

struct LayoutCase {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    UiRect onPhone;  // canvas rect at 1080 x 1920 (canvas 1080 x 1920)
    // Scale is 720 / 1080, so the canvas is 1600 / (2/3) = 2400 units tall and the panel 1200 -
    // 100 = 1100.
    UiRect onTall;   // canvas rect at 720 x 1600 (canvas 1080 x 2400)
};

// Inside a panel that stretches over the lower half of the canvas, 50 units in from each side.
const LayoutCase LAYOUT_CASES[] = {
    {"centre",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0, 0},
     {100, 50},
     {490, 455, 100, 50},
     {490, 575, 100, 50}},
    {"bottom_left", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {60, 70, 100, 50}, {60, 70, 100, 50}},
    {"top_right", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}, {920, 840, 100, 50}, {920, 1080, 100, 50}},
    {"stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {60, 70, 960, 820}, {60, 70, 960, 1060}},
    {"top_strip", {0, 1}, {1, 1}, {0.5f, 1}, {0, -5}, {0, 100}, {50, 805, 980, 100}, {50, 1045, 980, 100}},
    {"odd_pivot",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.25f, 0.75f},
     {30, -40},
     {200, 100},
     {520, 365, 200, 100},
     {520, 485, 200, 100}},
};

class RectLayout : public uitest::UiTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(RectLayout, NestedAnchorsAndPivotsAtTwoScreenSizes) {
    const LayoutCase& c = GetParam();
    // With stretched anchors the size is added to the anchored span, so -100 leaves a margin of 50
    // on each side.
    RectTransform* panel = Widget("Panel", {-100, -100});
    panel->anchorMin = {0, 0};
    panel->anchorMax = {1, 0.5f};
    RectTransform* child = Widget("Child", c.sizeDelta, c.anchoredPosition, &panel->GetTransform());
    child->anchorMin = c.anchorMin;
    child->anchorMax = c.anchorMax;
    child->pivot = c.pivot;

    // This local name hides engine::Screen inside the test, which is why the call below is fully
    // qualified.
    struct Screen {
        int w, h;
        UiRect expected;
        float scale;
    } screens[] = {{1080, 1920, c.onPhone, 1.0f}, {720, 1600, c.onTall, 720.0f / 1080.0f}};
    for (const Screen& s : screens) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        engine::Screen::SetSize(s.w, s.h);
        Frame();
        EXPECT_NEAR(canvas_->ScaleFactor(), s.scale, 1e-5f);
        ExpectRectNear(child->CanvasRect(), s.expected);
        const UiRect e = s.expected;
        // The canvas starts at the screen's lower-left corner, so position and size scale by the
        // same factor with no offset.
        ExpectRectNear(child->ScreenRect(),
                       {e.x * s.scale, e.y * s.scale, e.width * s.scale, e.height * s.scale}, 0.02f);
        // The local rectangle hangs off the pivot.
        const UiRect local = child->Rect();
        // For odd_pivot this is -0.25 * 200 = -50, and -0.75 * 100 = -75 for y.
        EXPECT_NEAR(local.x, -c.pivot.x * e.width, 0.01f);
        EXPECT_NEAR(local.y, -c.pivot.y * e.height, 0.01f);
        // The pass saw the same rectangle the on-demand query gives.
        ExpectRectNear(child->PassScreenRect(), child->ScreenRect(), 0.02f);
    }
}

// The case name becomes part of the test name. GoogleTest accepts only letters, digits and
// underscores there, and names must be unique.
INSTANTIATE_TEST_SUITE_P(Cases, RectLayout, ::testing::ValuesIn(LAYOUT_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

using RectTransformTest = uitest::UiTest;

TEST_F(RectTransformTest, CanvasScalesByWidthHeightOrABlend) {
    struct Case {
        int w, h;
        // 0 follows the width, 1 the height. Between them the two ratios blend on a log scale: at
        // 0.5, ratios 2 and 1 give 2^0.5 * 1^0.5, about 1.414, not the average 1.5.
        float match;
        float scale;
    } cases[] = {
        {1080, 1920, 0, 1},
        {540, 960, 0, 0.5f},
        {540, 1920, 0, 0.5f},
        {540, 1920, 1, 1},
        {2160, 1920, 0.5f, std::sqrt(2.0f)},
        {1080, 3840, 0.5f, std::sqrt(2.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " match " + std::to_string(c.match));
        engine::Screen::SetSize(c.w, c.h);
        canvas_->matchWidthOrHeight = c.match;
        Frame();
        EXPECT_NEAR(canvas_->ScaleFactor(), c.scale, 1e-4f);
        const Vec2 size = canvas_->Size();
        // Whatever the scale, canvas size times scale must give back the screen. At 540 x 1920
        // matched by height the scale is 1 and the canvas is just 540 units wide.
        EXPECT_NEAR(size.x * c.scale, static_cast<float>(c.w), 0.01f);
        EXPECT_NEAR(size.y * c.scale, static_cast<float>(c.h), 0.01f);
        ExpectRectNear(canvas_->GetRectTransform()->ScreenRect(),
                       {0, 0, static_cast<float>(c.w), static_cast<float>(c.h)}, 0.05f);
    }
}

TEST_F(RectTransformTest, CanvasReferenceComesFromTheProjectUnlessSet) {
    engine::ProjectSettings::Get().canvasReference = {540, 960};
    // The width ratio 1080 / 540. No Frame is needed, since ScaleFactor works from the current
    // settings.
    EXPECT_FLOAT_EQ(canvas_->ScaleFactor(), 2.0f);
    // A reference set on the canvas itself takes precedence over the project's, giving 1080 /
    // 2160.
    canvas_->referenceResolution = {2160, 3840};
    EXPECT_FLOAT_EQ(canvas_->ScaleFactor(), 0.5f);
    // In this mode the reference is ignored and scaleFactor is used as it stands.
    canvas_->scaleMode = Canvas::ScaleMode::ConstantPixelSize;
    canvas_->scaleFactor = 1.5f;
    EXPECT_FLOAT_EQ(canvas_->ScaleFactor(), 1.5f);
}

TEST_F(RectTransformTest, AnchoredPositionAndTransformStayInStep) {
    RectTransform* r = Widget("W", {100, 100}, {10, 20});
    r->anchorMin = r->anchorMax = {0, 0};
    Frame();
    // Anchored at the canvas's bottom-left corner; the canvas's pivot is its centre.
    EXPECT_EQ(r->GetTransform().LocalPosition(), Vec3(-540 + 10, -960 + 20, 0));
    // The same spot seen from the canvas corner: the canvas sits at (540, 960), which cancels the
    // offset in the local position.
    EXPECT_EQ(Vec2(r->GetTransform().Position()), Vec2(10, 20));

    // Moving the transform (as a position tween does) is read back as the anchored position.
    r->GetTransform().SetLocalPosition({-500, -900, 3});
    // Derived from the new local position: -500 + 540 = 40 and -900 + 960 = 60.
    EXPECT_EQ(r->AnchoredPosition(), Vec2(40, 60));
    Frame();
    // The layout pass must adopt the moved transform and not put the old (10, 20) back.
    EXPECT_EQ(r->GetTransform().LocalPosition(), Vec3(-500, -900, 3));

    // Writing the anchored position moves the transform at once (z kept).
    r->SetAnchoredPosition({0, 0});
    EXPECT_EQ(r->GetTransform().LocalPosition(), Vec3(-540, -960, 3));
    // A plain field write is picked up by the next pass, and wins over a transform move.
    r->anchoredPosition = {5, 5};
    r->GetTransform().SetLocalPosition({0, 0, 0});
    Frame();
    // The field decides x and y, -540 + 5 and -960 + 5, while z is taken from the transform.
    EXPECT_EQ(r->GetTransform().LocalPosition(), Vec3(-535, -955, 0));
    // A parent that changes size moves anchored children with it.
    r->anchorMin = r->anchorMax = {1, 1};
    Frame();
    // The anchored position is still (5, 5), now measured from the upper-right corner at (1080,
    // 1920).
    EXPECT_EQ(Vec2(r->GetTransform().Position()), Vec2(1085, 1925));
}

TEST_F(RectTransformTest, OffsetsAndSizeHelpers) {
    RectTransform* parent = Widget("P", {400, 200});
    RectTransform* r = Widget("C", {0, 0}, {0, 0}, &parent->GetTransform());
    r->StretchToParent();
    r->SetOffsetMin({10, 20});
    r->SetOffsetMax({-30, -40});
    // Offsets take 10 + 30 from the width and 20 + 40 from the height, leaving 360 x 140. The
    // rectangle is local to the centred pivot, so it starts at minus half of each.
    ExpectRectNear(r->Rect(), {-180, -70, 360, 140});
    // The anchors still span the parent's 400 units, so reaching a width of 100 takes a size delta
    // of -300.
    r->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 100);
    EXPECT_FLOAT_EQ(r->Width(), 100);
    r->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 5, 50);
    Frame();
    const UiRect pr = parent->CanvasRect();
    const UiRect cr = r->CanvasRect();
    EXPECT_NEAR(cr.YMax(), pr.YMax() - 5, 0.01f);
    EXPECT_NEAR(cr.height, 50, 0.01f);
}

TEST_F(RectTransformTest, WorldCornersFollowScaleAndRotation) {
    RectTransform* r = Widget("W", {200, 100});
    r->GetTransform().SetLocalScale({2, 2, 1});
    Vec3 corners[4];
    r->GetWorldCorners(corners);
    // Corner 0 is the lower left and corner 2 the upper right. Scale 2 doubles the half sizes 100
    // and 50.
    EXPECT_EQ(corners[0], Vec3(540 - 200, 960 - 100, 0));
    EXPECT_EQ(corners[2], Vec3(540 + 200, 960 + 100, 0));
    r->GetTransform().SetLocalScale({1, 1, 1});
    r->GetTransform().SetLocalEulerAngles({0, 0, 90});
    const UiRect screen = r->ScreenRect();
    // The screen rectangle is the upright box around the turned widget, so a quarter turn swaps
    // width and height.
    EXPECT_NEAR(screen.width, 100, 0.01f);
    EXPECT_NEAR(screen.height, 200, 0.01f);
}

TEST_F(RectTransformTest, ScreenPointToLocalPoint) {
    RectTransform* r = Widget("W", {200, 100}, {100, 0});
    r->pivot = {0, 0};
    engine::Screen::SetSize(540, 960);  // canvas scale 0.5
    Frame();
    struct Case {
        Vec2 screen;
        Vec2 local;
    } cases[] = {
        {{320, 480}, {0, 0}},     // the pivot: canvas (640, 960) is screen (320, 480)
        {{370, 505}, {100, 50}},  // the middle of the rectangle
        {{0, 0}, {-640, -960}},   // outside still converts
    };
    for (const Case& c : cases) {
        Vec2 local;
        // Pixels are divided by the scale after subtracting the pivot: (370 - 320) / 0.5 = 100 and
        // (505 - 480) / 0.5 = 50.
        ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*r, c.screen, local));
        EXPECT_NEAR(local.x, c.local.x, 0.01f);
        EXPECT_NEAR(local.y, c.local.y, 0.01f);
    }
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(*r, {370, 505}));
    // Left of the rectangle, which begins at x 320.
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(*r, {300, 505}));
    Vec2 unused;
    // The pointer overload reports failure for null.
    EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(nullptr, {0, 0}, unused));
    // Seen edge-on there is no point to give.
    r->GetTransform().SetLocalEulerAngles({0, 90, 0});
    EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*r, {320, 480}, unused));
}

TEST_F(RectTransformTest, ObjectsOutsideACanvasOrInactiveAreNotLaidOut) {
    RectTransform* loose = SceneObject::Create("Loose")->AddComponent<RectTransform>();
    loose->anchoredPosition = {7, 8};
    RectTransform* hidden = Widget("Hidden", {10, 10}, {30, 30});
    hidden->Owner().SetActive(false);
    Frame();
    // On-demand queries still work for both.
    EXPECT_EQ(loose->AnchoredPosition(), Vec2(7, 8));
    // Without a parent rectangle the anchors contribute nothing, so the anchored position is the
    // local position.
    EXPECT_EQ(loose->GetTransform().LocalPosition(), Vec3(7, 8, 0));
    EXPECT_TRUE(UiSystem::Graphics().empty());
}

}  // namespace
