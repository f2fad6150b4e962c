// The press ripple follows the finger (or the mouse); an auto scroll drifts its content.

#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "game/tween/TweenAlpha.h"
#include "game/tween/TweenScale.h"
#include "game/ui/UIAutoScroll.h"
#include "game/ui/UIClickCircle.h"
#include "game/ui/UIClickCircleArea.h"
#include "tests/game/ui/UiFixture.h"

using engine::Vec2;
using engine::Vec3;
using Kind = engine::Haptics::Kind;
using ui_test::DT;

namespace {

// Sends presses to a full-screen area and checks where its ripple lands and how its tweens replay,
// then lets a scroll view drift for a counted number of frames. A press reaches the click area,
// which moves its circle to that point, and the circle restarts its alpha and scale tweens. The
// scroll test needs no shared setup, so it builds its own view on the plain fixture.
class RippleTest : public ui_test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        engine::RectTransform* area = Target("Click Area", {1080, 1920});
        // Fully transparent, yet its image still receives the presses.
        area->Owner().GetComponent<engine::Image>()->color.a = 0;
        clickArea = area->Owner().AddComponent<game::UIClickCircleArea>();
        engine::RectTransform* ripple = Widget("Ripple", {120, 120}, {0, 0}, &area->Owner().transform);
        // The ripple sits under the finger after a press, so its image must not take the next one
        // from the area.
        ripple->Owner().AddComponent<engine::Image>()->raycastTarget = false;
        alpha = ripple->Owner().AddComponent<game::TweenAlpha>();
        // The in values are the end of the effect: the ripple starts at opacity 0.8 and scale 0.2,
        // then fades to 0 while growing to 1.5.
        alpha->valueIn = 0;
        alpha->valueOut = 0.8f;
        alpha->timeIn = 0.4f;
        scale = ripple->Owner().AddComponent<game::TweenScale>();
        scale->valueIn = Vec3(1.5f);
        scale->valueOut = Vec3(0.2f);
        scale->timeIn = 0.4f;
        circle = ripple->Owner().AddComponent<game::UIClickCircle>();
        circle->tweenAlpha = alpha;
        circle->tweenScale = scale;
        clickArea->clickCircle = circle;
        Frame();
    }
    game::UIClickCircleArea* clickArea = nullptr;
    game::UIClickCircle* circle = nullptr;
    game::TweenAlpha* alpha = nullptr;
    game::TweenScale* scale = nullptr;
};

TEST_F(RippleTest, APressMovesTheRippleThereAndReplaysIt) {
    Press(Vec2(200, 300));
    // The area is centred on a 1080 x 1920 screen: the press is (-340, -660) from its centre.
    EXPECT_EQ(circle->GetTransform().LocalPosition(), Vec3(-340, -660, 0));
    EXPECT_TRUE(alpha->State());
    EXPECT_TRUE(scale->State());
    EXPECT_EQ(engine::Haptics::Requests(), std::vector<Kind>{Kind::Selection});
    Release(Vec2(200, 300));
    // Longer than the 0.4 s of both tweens, so they have reached their in values.
    Seconds(0.5f);
    EXPECT_NEAR(circle->GetComponent<engine::Image>()->color.a, 0, 1e-4f);
    EXPECT_NEAR(circle->GetTransform().LocalScale().x, 1.5f, 1e-4f);
    // Another press elsewhere replays it from its out values (one frame of it has run).
    Press(Vec2(900, 1500));
    // Measured from the centre again: 900 - 540 = 360 and 1500 - 960 = 540.
    EXPECT_EQ(circle->GetTransform().LocalPosition(), Vec3(360, 540, 0));
    // One frame is about 4% of the 0.4 s, so the opacity is still near 0.8. Without a restart it
    // would have stayed at 0.
    EXPECT_GT(circle->GetComponent<engine::Image>()->color.a, 0.6f);
    EXPECT_LT(circle->GetTransform().LocalScale().x, 0.5f);
    EXPECT_EQ(engine::Haptics::Requests().size(), 2u);
}

class AutoScrollTest : public ui_test::UiFixture {};

TEST_F(AutoScrollTest, TheContentDriftsUpAtItsSpeed) {
    engine::RectTransform* view = Target("Credits", {600, 400});
    engine::RectTransform* viewport = Widget("Viewport", {0, 0}, {0, 0}, &view->Owner().transform);
    // With a size of 0, anchors from 0 to 1 stretch the viewport over the whole view.
    viewport->anchorMin = Vec2(0);
    viewport->anchorMax = Vec2(1);
    viewport->Owner().AddComponent<engine::RectMask2D>();
    engine::RectTransform* content = Widget("Content", {600, 2000}, {0, 0}, &viewport->Owner().transform);
    engine::RectTransform* second = Widget("Second", {600, 100}, {0, 0}, &viewport->Owner().transform);
    auto* scroll = view->Owner().AddComponent<engine::ScrollRect>();
    scroll->content = content;
    scroll->viewport = viewport;
    // Keeps the scroll view from pulling the content back to its bounds, which would disturb the
    // measured drift.
    scroll->movementType = engine::ScrollRect::MovementType::Unrestricted;
    view->Owner().SetActive(false);
    auto* drift = view->Owner().AddComponent<game::UIAutoScroll>();
    drift->speed = 30;
    view->Owner().SetActive(true);  // created now, with the scroll view in place
    // The x of 15 shows that the drift leaves the horizontal position alone, and y starts at 0 for
    // the distances below.
    content->anchoredPosition = Vec2(15, 0);
    Frames(60);
    EXPECT_NEAR(content->AnchoredPosition().y, 30, 0.05f);
    EXPECT_NEAR(content->AnchoredPosition().x, 15, 1e-4f);
    EXPECT_EQ(second->AnchoredPosition(), Vec2(0));  // only the first child of the viewport
    // 60 frames are one second, which gave 30 units at speed 30. These 120 add 60 more, 90 in all.
    Frames(120);
    EXPECT_NEAR(content->AnchoredPosition().y, 90, 0.1f);  // it never stops by itself
}

}  // namespace
