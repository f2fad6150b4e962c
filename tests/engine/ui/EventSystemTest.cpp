/*
 * Feeds pointer input to the event system and checks which objects receive which events, and in
 * what order. Input calls describe what the pointer did, and the events come out when Frame runs,
 * so the tests go input, frame, then check. Recorder components on different widgets append lines
 * such as "down:A" to one shared log, which makes the order across objects visible. Raycasts see
 * the widgets as the last frame laid them out, so changes to the tree are followed by a Frame
 * before hits are tested.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/core/Destroy.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/UiSystem.h"

using namespace engine;
using uitest::Recorder;

namespace {

// Around the canvas centre (540, 960), A covers x 340 to 740 and B covers x 540 to 940, both with
// y 760 to 1160. They share x 540 to 740, where B wins. Tests that add widgets near y 360 stay
// clear of both.
class PointerEvents : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Two overlapping widgets; B comes later, so it is drawn on top.
        a_ = ImageWidget("A", {400, 400}, {0, 0});
        b_ = ImageWidget("B", {400, 400}, {200, 0});
        ra_ = a_->Owner().AddComponent<Recorder>();
        rb_ = b_->Owner().AddComponent<Recorder>();
        // One log for both recorders, so the order between A's and B's events can be compared too.
        ra_->log = rb_->log = &log_;
        // Lays the widgets out once, so that tests can raycast straight away.
        Frame();
    }

public:
    // Screen points: only A, both (B on top), only B, neither (canvas scale 1).
    const Vec2 onlyA{400, 960}, overlap{660, 960}, onlyB{900, 960}, empty{540, 100};

    // Public because the setup lambdas in the hit test reach these through a PointerEvents
    // reference, and C++ does not let a derived test class use protected members that way.
    Image* a_ = nullptr;
    Image* b_ = nullptr;
    Recorder* ra_ = nullptr;
    Recorder* rb_ = nullptr;
    std::vector<std::string> log_;
};

TEST_F(PointerEvents, HitTestPicksTheTopmostTarget) {
    struct Case {
        const char* name;
        // May be empty, in which case the two widgets are tested as SetUp left them.
        std::function<void(PointerEvents&)> setup;
        Vec2 point;
        const char* expected;  // object name, or "" for none
    } cases[] = {
        {"only A", nullptr, {400, 960}, "A"},
        {"overlap: later sibling on top", nullptr, {660, 960}, "B"},
        {"outside both", nullptr, {540, 100}, ""},
        {"B not a raycast target", [](PointerEvents& t) { t.b_->raycastTarget = false; }, {660, 960}, "A"},
        {"B disabled", [](PointerEvents& t) { t.b_->SetEnabled(false); }, {660, 960}, "A"},
        {"B inactive", [](PointerEvents& t) { t.b_->Owner().SetActive(false); }, {660, 960}, "A"},
        {"transparent group that blocks nothing",
         [](PointerEvents& t) {
             // Alpha and blocksRaycasts are independent: this row needs both to fall through to A,
             // as alpha 0 alone, in the next row, still yields B.
             auto* g = t.b_->Owner().AddComponent<CanvasGroup>();
             g->alpha = 0;
             g->blocksRaycasts = false;
         },
         {660, 960},
         "A"},
        {"transparent group that still blocks",
         [](PointerEvents& t) { t.b_->Owner().AddComponent<CanvasGroup>()->alpha = 0; },
         {660, 960},
         "B"},
        {"A moved on top",
         [](PointerEvents& t) { t.a_->GetTransform().SetAsLastSibling(); },
         {660, 960},
         "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each row from fresh widgets, since the setups disable, hide or reorder them.
        TearDown();
        SetUp();
        if (c.setup) c.setup(*this);
        Frame();
        SceneObject* hit = EventSystem::Raycast(c.point);
        EXPECT_EQ(hit ? hit->name : std::string(), std::string(c.expected));
    }
}

TEST_F(PointerEvents, RaycastAllListsTopmostFirstAndGroupsApplyToDescendants) {
    auto all = EventSystem::RaycastAll(overlap);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].Object()->name, "B");
    EXPECT_EQ(all[1].Object()->name, "A");
    EXPECT_GT(all[0].depth, all[1].depth);

    // A group high up lets raycasts through for everything below it.
    RectTransform* panel = Widget("Panel", {1080, 1920});
    // Covers x 490 to 590 and y 910 to 1010, on top of A and B. The probe point (500, 960) lies in
    // Inner and A but left of B, so once Inner lets raycasts through, A is the one hit.
    Image* inner = ImageWidget("Inner", {100, 100}, {0, 0}, &panel->GetTransform());
    auto* group = panel->Owner().AddComponent<CanvasGroup>();
    Frame();
    EXPECT_EQ(EventSystem::Raycast({500, 960}), &inner->Owner());
    group->blocksRaycasts = false;
    Frame();
    EXPECT_EQ(EventSystem::Raycast({500, 960})->name, "A");
    // A group that ignores its parents starts over.
    auto* innerGroup = inner->Owner().AddComponent<CanvasGroup>();
    // Cuts the chain at Inner: the panel's blocksRaycasts = false no longer reaches it, and its
    // own group blocks by default.
    innerGroup->ignoreParentGroups = true;
    Frame();
    EXPECT_EQ(EventSystem::Raycast({500, 960}), &inner->Owner());
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(inner->Owner()), 1.0f);
    group->alpha = 0.5f;
    innerGroup->ignoreParentGroups = false;
    innerGroup->alpha = 0.5f;
    // The chain is joined again, so the alphas multiply, 0.5 * 0.5 = 0.25, and the panel's
    // blocksRaycasts = false applies once more. No frame is needed, as these queries walk the
    // groups when called.
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(inner->Owner()), 0.25f);
    EXPECT_FALSE(CanvasGroup::BlocksRaycasts(inner->Owner()));
}

TEST_F(PointerEvents, MaskClipsThePointer) {
    RectTransform* view = Widget("View", {200, 200}, {0, -600});
    view->Owner().AddComponent<RectMask2D>();
    // The view spans y 260 to 460 and the item y 60 to 660, so (540, 560) is on the item but cut
    // off by the mask. A and B start at y 760, so nothing else can be hit there.
    Image* item = ImageWidget("Item", {200, 600}, {0, 0}, &view->GetTransform());
    Frame();
    EXPECT_EQ(EventSystem::Raycast({540, 360}), &item->Owner());  // inside the view
    EXPECT_EQ(EventSystem::Raycast({540, 560}), nullptr);         // on the item, outside the view
}

TEST_F(PointerEvents, TapSendsEnterDownUpClick) {
    Tap(onlyA);
    EXPECT_EQ(log_, (std::vector<std::string>{"enter:A", "down:A", "up:A", "click:A"}));
    EXPECT_EQ(ra_->clickCounts, std::vector<int>{1});
    // Moving on to B exits A and enters B; a touch lifting leaves B.
    log_.clear();
    Input::PointerMove(onlyB);
    Frame();
    Input::PointerLeave();
    Frame();
    EXPECT_EQ(log_, (std::vector<std::string>{"exit:A", "enter:B", "exit:B"}));
}

// Press and release arrive before a single frame has run. Both must be handled in order, as
// looking only at the final button state would lose the click.
TEST_F(PointerEvents, DownAndUpInOneFrameStillClick) {
    Input::PointerDown(onlyB);
    Input::PointerUp(onlyB);
    Frame();
    EXPECT_EQ(log_, (std::vector<std::string>{"enter:B", "down:B", "up:B", "click:B"}));
}

TEST_F(PointerEvents, DraggingOffAButtonDoesNotClick) {
    Input::PointerDown(onlyA);
    Frame();
    Input::PointerMove(empty);
    Frame();
    Input::PointerUp(empty);
    Frame();
    EXPECT_EQ(log_, (std::vector<std::string>{"enter:A", "down:A", "exit:A", "up:A"}));
    EXPECT_TRUE(ra_->clickCounts.empty());
    // Released over another control: the up still goes to the pressed one, nobody clicks.
    log_.clear();
    Input::PointerDown(onlyA);
    Frame();
    // Move and release fall in one frame. The hover change is handled first, which puts exit:A and
    // enter:B ahead of up:A.
    Input::PointerMove(onlyB);
    Input::PointerUp(onlyB);
    Frame();
    EXPECT_EQ(log_, (std::vector<std::string>{"enter:A", "down:A", "exit:A", "enter:B", "up:A"}));
    EXPECT_TRUE(rb_->clickCounts.empty());
}

TEST_F(PointerEvents, QuickClicksCountUpAndSlowOnesStartAgain) {
    Tap(onlyA);  // 2 frames
    Tap(onlyA);  // the second press 2/60 s after the first
    // The count goes by the time between presses: 2/60 s is well within the limit, whereas the
    // half second further down is beyond it.
    EXPECT_EQ(ra_->clickCounts, (std::vector<int>{1, 2}));
    Tap(onlyA);
    EXPECT_EQ(ra_->clickCounts, (std::vector<int>{1, 2, 3}));
    rt_->RunFrames(30);  // half a second
    Tap(onlyA);
    EXPECT_EQ(ra_->clickCounts.back(), 1);
    // Another object resets the count.
    Tap(onlyB);
    // Soon enough after the last tap on A, but the click on B in between makes this a first click
    // again.
    Tap(onlyA);
    EXPECT_EQ(ra_->clickCounts.back(), 1);
    EXPECT_EQ(rb_->clickCounts, std::vector<int>{1});
}

TEST_F(PointerEvents, UnscaledTimeCountsForDoubleClicks) {
    Time::SetTimeScale(0);  // a paused game still takes double clicks
    Tap(onlyA);
    Tap(onlyA);
    // The time scale is set through a static call, so it is put back here.
    Time::SetTimeScale(1);
    EXPECT_EQ(ra_->clickCounts, (std::vector<int>{1, 2}));
}

TEST_F(PointerEvents, EventsBubbleToTheNearestHandler) {
    // A plain widget without an image, so the raycast hits the icon. The icon has no handler, and
    // the click climbs to the button.
    RectTransform* button = Widget("Button", {300, 300}, {0, -600});
    auto* click = button->Owner().AddComponent<uitest::ClickOnly>();
    Image* icon = ImageWidget("Icon", {100, 100}, {0, 0}, &button->GetTransform());
    Frame();
    Tap({540, 360});
    EXPECT_EQ(click->clicks, 1);
    // A disabled handler is skipped, so nothing takes the click.
    click->SetEnabled(false);
    Tap({540, 360});
    EXPECT_EQ(click->clicks, 1);
    (void)icon;
}

TEST_F(PointerEvents, EnterAndExitWalkTheChainOfObjects) {
    // Counts moves on the button, to show that a move over its child reaches it as well.
    struct Mover : Component, IPointerMoveHandler {
        int moves = 0;
        void OnPointerMove(PointerEventData&) override { ++moves; }
    };
    Image* button = ImageWidget("Button", {300, 300}, {0, -600});
    Image* icon = ImageWidget("Icon", {100, 100}, {0, 0}, &button->GetTransform());
    button->Owner().AddComponent<Recorder>()->log = &log_;
    icon->Owner().AddComponent<Recorder>()->log = &log_;
    auto* mover = button->Owner().AddComponent<Mover>();
    Frame();
    Input::PointerMove({540, 360});  // on the icon
    Frame();
    // Innermost object first, then its parents. The canvas is entered too but has no recorder, so
    // it leaves no line.
    EXPECT_EQ(log_, (std::vector<std::string>{"enter:Icon", "enter:Button"}));
    ASSERT_EQ(EventSystem::Pointer().hovered.size(), 3u);  // icon, button, canvas
    EXPECT_EQ(EventSystem::Pointer().hovered[0].Get(), &icon->Owner());
    log_.clear();
    Input::PointerMove({660, 360});  // still on the button, off the icon
    Frame();
    EXPECT_EQ(log_, (std::vector<std::string>{"exit:Icon"}));
    Input::PointerMove({540, 1500});  // over nothing
    Frame();
    // The log was not cleared after the previous step, so exit:Icon is still the earlier one.
    EXPECT_EQ(log_, (std::vector<std::string>{"exit:Icon", "exit:Button"}));
    EXPECT_TRUE(EventSystem::Pointer().hovered.empty());
    EXPECT_EQ(mover->moves, 2);  // moves while the button was hovered
}

TEST_F(PointerEvents, DragTakesThePressAwayFromTheButtonBelow) {
    // A scrolling panel under the buttons: a drag that starts on a button belongs to the panel.
    RectTransform* panel = Widget("Panel", {1080, 1920});
    // Puts the panel beneath A and B, otherwise it would come later in drawing order than both.
    panel->GetTransform().SetAsFirstSibling();
    auto* drag = panel->Owner().AddComponent<uitest::DragRecorder>();
    drag->log = &log_;
    // A becomes a child, so a drag starting on it can climb to the panel's handler. Passing true
    // keeps its place on screen, and onlyA still hits it.
    a_->GetTransform().SetParent(&panel->GetTransform(), true);
    Frame();
    Input::PointerDown(onlyA);
    Frame();
    Input::PointerMove(onlyA + Vec2(0, 5));  // below the drag threshold: nothing yet
    Frame();
    EXPECT_EQ(log_, (std::vector<std::string>{"enter:A", "down:A"}));
    Input::PointerMove(onlyA + Vec2(0, 40));
    Frame();
    Input::PointerUp(onlyA + Vec2(0, 40));
    Frame();
    // Once the 40-pixel move starts the drag, A gets its up before the first drag event, because
    // the press now belongs to the panel. The real release then brings just enddrag.
    EXPECT_EQ(log_, (std::vector<std::string>{"enter:A", "down:A", "begindrag:Panel", "up:A", "drag:Panel",
                                              "enddrag:Panel"}));
    // The pointer is still over A at y 1000, so it is the drag, not leaving the button, that
    // cancels the click.
    EXPECT_TRUE(ra_->clickCounts.empty());
}

TEST_F(PointerEvents, AHandlerDestroyingItsObjectIsSafe) {
    // Destroys its own object in the middle of event dispatch, while the press is still being
    // delivered.
    struct SelfDestruct : Component, IPointerDownHandler {
        void OnPointerDown(PointerEventData&) override { Destroy(&Owner()); }
    };
    a_->Owner().AddComponent<SelfDestruct>();
    Tap(onlyA);
    Frame();
    EXPECT_EQ(EventSystem::Raycast(onlyA), nullptr);
    // The event system must have let go of the pressed object instead of keeping a stale
    // reference.
    EXPECT_EQ(EventSystem::Pointer().PointerPress(), nullptr);
}

TEST_F(PointerEvents, HoverFollowsWidgetsMovingUnderAStillPointer) {
    Input::PointerMove(overlap);
    Frame();
    log_.clear();
    b_->Owner().SetActive(false);
    Frame();
    Frame();
    // The pointer did not move again, so this enter comes from testing the resting position anew.
    // B is inactive and gets no exit, and the second frame does not repeat the enter.
    EXPECT_EQ(log_, (std::vector<std::string>{"enter:A"}));
    EXPECT_TRUE(EventSystem::IsPointerOverUI());
}

}  // namespace
