/*
 * Checks the slider, the row and column layout groups, the content size fitter and the scroll view
 * by building small widget trees and measuring the resulting rects. Canvas units equal screen
 * pixels here, so expected positions can be worked out by hand from sizes, padding and spacing.
 * Some results, such as a slider's anchors, are read straight after the call; others need a
 * Frame() or an explicit rebuild first, and the tests keep to that order.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/VerticalLayoutGroup.h"

using namespace engine;
using uitest::ExpectRectNear;

namespace {

using SliderTest = uitest::UiTest;

// SetValue clamps to the range and writes the fraction into the fill's anchors, so the fill's size
// follows from its parent: 0.25 of a 400 wide bar is 100.
TEST_F(SliderTest, ValueDrivesTheFill) {
    RectTransform* bar = Widget("Bar", {400, 40});
    RectTransform* area = Widget("Fill Area", {0, 0}, {0, 0}, &bar->GetTransform());
    area->StretchToParent();
    RectTransform* fill = Widget("Fill", {0, 0}, {0, 0}, &area->GetTransform());
    // With no size of its own the fill is exactly as large as its anchors span; any extra would
    // break the width check below.
    fill->sizeDelta = Vec2(0);
    auto* slider = bar->Owner().AddComponent<Slider>();
    slider->fillRect = fill;
    int changes = 0;
    slider->onValueChanged.AddListener([&] { ++changes; });

    struct Case {
        float set, value, fraction;
    } cases[] = {{0.25f, 0.25f, 0.25f}, {1.5f, 1, 1}, {-2, 0, 0}, {0.5f, 0.5f, 0.5f}};
    // The order of the cases matters for the count of changes: the values run 0.25, 1, 0, 0.5,
    // each different from the one before, which gives four calls.
    for (const Case& c : cases) {
        slider->SetValue(c.set);
        EXPECT_FLOAT_EQ(slider->Value(), c.value);
        // The anchors are read before the frame runs, so SetValue itself must have written them.
        EXPECT_EQ(fill->anchorMin, Vec2(0, 0));
        EXPECT_EQ(fill->anchorMax, Vec2(c.fraction, 1));
        Frame();
        EXPECT_NEAR(fill->ScreenRect().width, 400 * c.fraction, 0.01f);
        EXPECT_NEAR(fill->ScreenRect().x, bar->ScreenRect().x, 0.01f);
    }
    EXPECT_EQ(changes, 4);
    slider->SetValue(0.5f);  // unchanged: no call
    slider->SetValueWithoutNotify(0.75f);
    EXPECT_EQ(changes, 4);

    // Other ranges and directions.
    slider->minValue = 0;
    slider->maxValue = 10;
    // Normalized, this is (5 - 0) / (10 - 0) = 0.5.
    slider->SetValue(5);
    EXPECT_FLOAT_EQ(slider->NormalizedValue(), 0.5f);
    slider->direction = Slider::Direction::RightToLeft;
    // 2 of 10 is 0.2, measured from the right edge, so the fill spans 0.8 to 1. The direction is
    // set first, since the anchors are checked after the SetValue that follows it.
    slider->SetValue(2);
    EXPECT_EQ(fill->anchorMin, Vec2(0.8f, 0));
    EXPECT_EQ(fill->anchorMax, Vec2(1, 1));
    slider->direction = Slider::Direction::BottomToTop;
    // 3 of 10 fills the lower 0.3 of the height, and the x anchor stays at the full width.
    slider->SetValue(3);
    EXPECT_EQ(fill->anchorMax, Vec2(1, 0.3f));
}

TEST_F(SliderTest, AFilledImageFillGetsTheAmount) {
    RectTransform* bar = Widget("Bar", {400, 40});
    Image* fill = ImageWidget("Fill", {400, 40}, {0, 0}, &bar->GetTransform());
    // For a Filled image the slider hands the fraction to fillAmount and leaves the rect at full
    // size, so the value is not applied twice. The widget starts anchored at the centre, so the
    // slider has to set anchorMax to {1, 1} itself.
    fill->type = Image::Type::Filled;
    auto* slider = bar->Owner().AddComponent<Slider>();
    slider->fillRect = fill->GetRectTransform();
    slider->SetValue(0.3f);
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.3f);
    EXPECT_EQ(fill->GetRectTransform()->anchorMax, Vec2(1, 1));
}

TEST_F(SliderTest, DraggingSetsTheValue) {
    // The Image gives the pointer something to hit. No fillRect is set, so the value must come
    // from the slider's own rect.
    Image* bar = ImageWidget("Bar", {400, 40});
    auto* slider = bar->Owner().AddComponent<Slider>();
    Frame();
    Input::PointerDown({440, 960});  // a quarter of the way along (the bar spans 340..740)
    Frame();
    EXPECT_NEAR(slider->Value(), 0.25f, 1e-4f);
    // Well past the bar's right end at 740, so the value is clamped to 1 while the drag goes on.
    Input::PointerMove({1000, 960});
    Frame();
    EXPECT_FLOAT_EQ(slider->Value(), 1);
    Input::PointerUp({1000, 960});
    slider->interactable = false;
    // A tap on the left end would give 0 if the slider still took input.
    Tap({340, 960});
    EXPECT_FLOAT_EQ(slider->Value(), 1);
}

// One row setup with the rects expected for its three children. The name becomes part of the
// test's name, so it must be unique and hold only letters, digits and underscores.
struct RowCase {
    const char* name;
    bool controlWidth, expandWidth;
    TextAnchor alignment;
    std::vector<float> lefts, widths;  // relative to the group's left edge
    std::vector<float> bottoms;        // relative to the group's bottom edge
};

class RowLayout : public uitest::UiTest, public ::testing::WithParamInterface<RowCase> {};

// A 500 x 100 row, padding left 10 right 20 top 5 bottom 15, spacing 10, three children that
// prefer 100, 50 and 80 units (and are 40 tall when not sized by the row).
TEST_P(RowLayout, PlacesChildren) {
    const RowCase& c = GetParam();
    RectTransform* row = Widget("Row", {500, 100});
    auto* group = row->Owner().AddComponent<HorizontalLayoutGroup>();
    group->padding = {10, 20, 5, 15};
    group->spacing = 10;
    group->childAlignment = c.alignment;
    group->childControlWidth = c.controlWidth;
    group->childForceExpandWidth = c.expandWidth;
    // The row leaves heights alone, so the children stay 40 tall and the alignment alone sets
    // their bottoms: 100 - 5 - 40 = 55 at the top, 15 + (80 - 40) / 2 = 35 in the middle, 15 at
    // the bottom.
    group->childControlHeight = false;
    group->childForceExpandHeight = false;
    const float prefer[] = {100, 50, 80};
    std::vector<RectTransform*> items;
    for (int i = 0; i < 3; ++i) {
        RectTransform* item =
            Widget("Item" + std::to_string(i), {prefer[i], 40}, {0, 0}, &row->GetTransform());
        // The preferred width equals the widget's own width, so the case that does not control
        // width expects the same 100, 50 and 80.
        item->Owner().AddComponent<LayoutElement>()->preferredWidth = prefer[i];
        items.push_back(item);
    }
    // An inactive child and one that ignores layout take no place.
    Widget("Hidden", {999, 40}, {0, 0}, &row->GetTransform())->Owner().SetActive(false);
    Widget("Free", {999, 40}, {0, 0}, &row->GetTransform())
        ->Owner()
        .AddComponent<LayoutElement>()
        ->ignoreLayout = true;

    // Lays the row out at once, without a frame.
    LayoutRebuilder::ForceRebuildLayoutImmediate(row);
    const UiRect rowRect = row->CanvasRect();
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        const UiRect r = items[i]->CanvasRect();
        EXPECT_NEAR(r.x - rowRect.x, c.lefts[i], 0.01f);
        EXPECT_NEAR(r.width, c.widths[i], 0.01f);
        EXPECT_NEAR(r.y - rowRect.y, c.bottoms[i], 0.01f);
    }
    // Axis 0 is the width: padding 30, spacing 20 and children 230 make 280 in every case. The
    // hidden and ignored children, 999 wide, would show up here if they were counted.
    EXPECT_NEAR(group->Totals(0).preferred, 10 + 100 + 10 + 50 + 10 + 80 + 20, 0.01f);
}

// Each left is the previous left plus its width plus 10: packed_left gives 10, 10 + 100 + 10 = 120
// and 120 + 50 + 10 = 180. In the expanded case each child gets 220 / 3 = 73.333 more, so the
// second starts at 10 + 173.333 + 10 = 193.333. Centred starts at 10 + 110 = 120, and lower_right
// puts all the spare width in front, at 10 + 220 = 230.
INSTANTIATE_TEST_SUITE_P(
    Cases, RowLayout,
    ::testing::Values(
        RowCase{
            "packed_left", true, false, TextAnchor::UpperLeft, {10, 120, 180}, {100, 50, 80}, {55, 55, 55}},
        // 500 - 30 padding - 20 spacing = 450 for 230 preferred: 220 spare, split evenly.
        RowCase{"expanded",
                true,
                true,
                TextAnchor::UpperLeft,
                {10, 193.333f, 326.667f},
                {173.333f, 123.333f, 153.333f},
                {55, 55, 55}},
        // 500 - 280 wanted = 220 spare: half of it before the row, and the children centred in height.
        RowCase{
            "centred", true, false, TextAnchor::MiddleCenter, {120, 230, 290}, {100, 50, 80}, {35, 35, 35}},
        RowCase{"lower_right",
                false,
                false,
                TextAnchor::LowerRight,
                {230, 340, 400},
                {100, 50, 80},
                {15, 15, 15}}),
    [](const auto& info) { return std::string(info.param.name); });

using LayoutTest = uitest::UiTest;

// Here the arranging happens inside Frame(), with no forced rebuild, and a changed preferredWidth
// is picked up by the next frame.
TEST_F(LayoutTest, TheFramePassArrangesToo) {
    RectTransform* row = Widget("Row", {300, 50});
    auto* group = row->Owner().AddComponent<HorizontalLayoutGroup>();
    // Without forced expansion B starts right where A ends, so its left edge measures A's width.
    group->childForceExpandWidth = false;
    RectTransform* a = Widget("A", {0, 0}, {0, 0}, &row->GetTransform());
    a->Owner().AddComponent<LayoutElement>()->preferredWidth = 60;
    RectTransform* b = Widget("B", {0, 0}, {0, 0}, &row->GetTransform());
    b->Owner().AddComponent<LayoutElement>()->preferredWidth = 40;
    Frame();
    EXPECT_NEAR(b->CanvasRect().x - row->CanvasRect().x, 60, 0.01f);
    // Growing a child moves its neighbours on the next pass; a scale tween with childScaleWidth too.
    a->Owner().GetComponent<LayoutElement>()->preferredWidth = 100;
    Frame();
    EXPECT_NEAR(b->CanvasRect().x - row->CanvasRect().x, 100, 0.01f);
    group->childScaleWidth = true;
    a->GetTransform().SetLocalScale({0.5f, 1, 1});
    // Rebuilds directly, as no frame runs before the check: A now counts as 100 * 0.5 = 50 wide.
    group->Rebuild();
    EXPECT_NEAR(b->CanvasRect().x - row->CanvasRect().x, 50, 0.01f);
}

// The group adds up its rows and the fitter applies that sum to the column's height: the starting
// height of 10 becomes 4 * 30 + 3 * 5 = 135.
TEST_F(LayoutTest, AColumnWithAFitterGrowsWithItsContent) {
    RectTransform* column = Widget("Column", {200, 10});
    auto* group = column->Owner().AddComponent<VerticalLayoutGroup>();
    group->spacing = 5;
    group->childForceExpandHeight = false;
    column->Owner().AddComponent<ContentSizeFitter>()->verticalFit =
        ContentSizeFitter::FitMode::PreferredSize;
    for (int i = 0; i < 4; ++i)
        Widget("Row" + std::to_string(i), {0, 0}, {0, 0}, &column->GetTransform())
            ->Owner()
            .AddComponent<LayoutElement>()
            ->preferredHeight = 30;
    Frame();
    EXPECT_NEAR(column->Height(), 4 * 30 + 3 * 5, 0.01f);
    RectTransform* last = column->GetTransform().GetChild(3)->Owner().GetComponent<RectTransform>();
    // Three rows with their gaps lie above the last one: 3 * (30 + 5) = 105 from top to top.
    EXPECT_NEAR(column->CanvasRect().YMax() - last->CanvasRect().YMax(), 3 * 35, 0.01f);
    EXPECT_NEAR(last->Width(), 200, 0.01f);  // stretched across by the column
}

class ScrollTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // A 400 x 400 view at the screen centre over 1000 units of content pinned to its top.
        view_ = Widget("View", {400, 400});
        view_->Owner().AddComponent<RectMask2D>();
        scroll_ = view_->Owner().AddComponent<ScrollRect>();
        // With the anchors spread from 0 to 1 below, a width of 0 means as wide as the view.
        content_ = Widget("Content", {0, 1000}, {0, 0}, &view_->GetTransform());
        content_->anchorMin = {0, 1};
        content_->anchorMax = {1, 1};
        // With anchors and pivot at the top, anchoredPosition.y is how far the content has moved
        // up: 0 shows its top and 1000 - 400 = 600 shows its end.
        content_->pivot = {0.5f, 1};
        // The view has no image of its own, so this one, covering the content, is what the pointer
        // hits.
        ImageWidget("Item", {0, 0}, {0, 0}, &content_->GetTransform())->GetRectTransform()->StretchToParent();
        scroll_->content = content_;
        // Without inertia the content stays where the drag left it, so positions can be checked
        // exactly. The glide test turns it back on.
        scroll_->inertia = false;
        Frame();
    }
    // Moves in four equal steps with a frame after each, so DragBy(200) is seen as four moves of
    // 50. The release is at the last point and adds no movement.
    void DragBy(float dy, Vec2 start = {540, 960}) {
        Input::PointerDown(start);
        Frame();
        for (int i = 1; i <= 4; ++i) {
            Input::PointerMove(start + Vec2(0, dy * static_cast<float>(i) / 4));
            Frame();
        }
        Input::PointerUp(start + Vec2(0, dy));
        Frame();
    }
    RectTransform* view_ = nullptr;
    RectTransform* content_ = nullptr;
    ScrollRect* scroll_ = nullptr;
};

TEST_F(ScrollTest, DraggingMovesTheContentWithinItsBounds) {
    EXPECT_NEAR(scroll_->VerticalNormalizedPosition(), 1, 1e-4f);  // at the top
    DragBy(200);
    EXPECT_NEAR(content_->AnchoredPosition().y, 200, 0.01f);
    // The position runs from 1 at the top to 0 at the end, over 600 units of travel: 200 up gives
    // about 0.667.
    EXPECT_NEAR(scroll_->VerticalNormalizedPosition(), 1 - 200.0f / 600.0f, 1e-4f);
    DragBy(5000);  // far past the end: stops with the content's bottom on the view's bottom
    EXPECT_NEAR(content_->AnchoredPosition().y, 600, 0.01f);
    EXPECT_NEAR(scroll_->VerticalNormalizedPosition(), 0, 1e-4f);
    DragBy(-5000);
    EXPECT_NEAR(content_->AnchoredPosition().y, 0, 0.01f);
    // Horizontal drags do nothing to a vertical view.
    const Vec2 start{540, 960};
    // The content is back at 0 here, so both axes must still read 0 after the sideways drag.
    Input::PointerDown(start);
    Frame();
    Input::PointerMove(start + Vec2(150, 0));
    Frame();
    Input::PointerUp(start + Vec2(150, 0));
    Frame();
    EXPECT_EQ(content_->AnchoredPosition(), Vec2(0, 0));
}

TEST_F(ScrollTest, InertiaGlidesAndStopsAtTheEnd) {
    scroll_->inertia = true;
    // Stops halfway along the 600 units, which leaves room to glide on after the release.
    DragBy(300);
    const float released = content_->AnchoredPosition().y;
    rt_->RunFrames(5);
    EXPECT_GT(content_->AnchoredPosition().y, released);
    // 400 frames at 1/60 second are over six seconds, by which time the glide must have ended with
    // a velocity of exactly zero, without passing the end.
    rt_->RunFrames(400);
    EXPECT_LE(content_->AnchoredPosition().y, 600.01f);
    EXPECT_EQ(scroll_->Velocity(), Vec2(0));
}

TEST_F(ScrollTest, NormalizedPositionAndWheel) {
    scroll_->SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(content_->AnchoredPosition().y, 600, 0.01f);
    scroll_->SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(content_->AnchoredPosition().y, 300, 0.01f);
    // The wheel needs the pointer over the view, so it is moved there first.
    Input::PointerMove({540, 960});
    Input::Scroll({0, 2});  // wheel up two steps: back towards the top
    Frame();
    EXPECT_NEAR(content_->AnchoredPosition().y, 300 - 2 * scroll_->scrollSensitivity, 0.01f);
    // Content shorter than the view cannot move.
    content_->sizeDelta.y = 100;
    // Puts the content back at the top, as the wheel step left it scrolled.
    content_->SetAnchoredPosition({0, 0});
    // The content now covers only y 1060 to 1160, below the view's top edge at 960 + 200, so the
    // drag starts at 1100 to land on it. The default start at 960 would miss it.
    DragBy(200, {540, 1100});
    EXPECT_NEAR(content_->AnchoredPosition().y, 0, 0.01f);
}

}  // namespace
