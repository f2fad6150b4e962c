/*
 * Drives one VirtualJoystick with simulated pointer, key and gamepad input, and checks the
 * direction it gives and where its handle goes. The fixture builds the widgets, and its
 * onDirection callback appends each report to reports_, so tests can check both how often the
 * stick reports and what it says. Simulated input is followed by a Frame() before its effect is
 * checked. Offsets are in pixels from the screen centre, which equal canvas units here, so 100
 * pixels make a direction of length 1.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/ui/VirtualJoystick.h"

using namespace engine;

namespace {

// A full-screen touch area with the stick's background (radius 100) at the screen's centre.
class JoystickTest : public uitest::UiTest {
protected:
    // The base SetUp must run first, since Widget hangs new objects under the canvas it creates.
    void SetUp() override {
        UiTest::SetUp();
        Image* area = ImageWidget("Joystick", {0, 0});
        area->GetRectTransform()->StretchToParent();
        area->color = Color::Clear();
        background_ = Widget("Background", {200, 200}, {0, 0}, &area->GetTransform());
        handle_ = Widget("Handle", {80, 80}, {0, 0}, &background_->GetTransform());
        stick_ = area->Owner().AddComponent<VirtualJoystick>();
        stick_->background = background_;
        stick_->handle = handle_;
        // The callback captures the fixture; TearDown resets the runtime while reports_ still
        // exists.
        stick_->onDirection = [this](Vec2 d) { reports_.push_back(d); };
        Frame();
    }
    // Presses at the centre plus an offset and drags to the centre plus another.
    void Drag(Vec2 pressOffset, Vec2 dragOffset) {
        // Press and move get a frame each, so the stick handles them as separate updates. The
        // pointer is still down on return, which lets a test look at the held state.
        Input::PointerDown(centre_ + pressOffset);
        Frame();
        Input::PointerMove(centre_ + dragOffset);
        Frame();
    }
    void Release() {
        // Lifting at the current position adds no movement of its own.
        Input::PointerUp(Input::PointerPosition());
        Frame();
    }
    static void ExpectVec(Vec2 actual, Vec2 expected) {
        EXPECT_NEAR(actual.x, expected.x, 1e-4f);
        EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    }

    const Vec2 centre_{540, 960};
    RectTransform* background_ = nullptr;
    RectTransform* handle_ = nullptr;
    VirtualJoystick* stick_ = nullptr;
    std::vector<Vec2> reports_;
};

// The direction is offset / 100, cut to length 1, and the handle sits at direction * 100 *
// handleRange. For {300, 400} the length is 5, cut to {0.6, 0.8}, with the handle at {60, 80}. The
// offset {10, 10} has length 0.14, under the 0.2 dead zone, and reads zero; {30, 0} stays 0.3 and
// is not rescaled.
TEST_F(JoystickTest, DirectionIsTheOffsetInBackgroundRadii) {
    struct Case {
        const char* name;
        float deadZone, handleRange;
        Vec2 offset;
        Vec2 direction;
        Vec2 handle;
    } cases[] = {
        {"half way right", 0, 1, {50, 0}, {0.5f, 0}, {50, 0}},
        {"diagonal", 0, 1, {30, -40}, {0.3f, -0.4f}, {30, -40}},
        {"beyond the rim is clamped to length 1", 0, 1, {300, 400}, {0.6f, 0.8f}, {60, 80}},
        {"inside the dead zone", 0.2f, 1, {10, 10}, {0, 0}, {0, 0}},
        {"just outside the dead zone keeps its length", 0.2f, 1, {30, 0}, {0.3f, 0}, {30, 0}},
        {"half handle range moves the handle half as far", 0, 0.5f, {80, 0}, {0.8f, 0}, {40, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stick_->deadZone = c.deadZone;
        stick_->handleRange = c.handleRange;
        Input::PointerDown(centre_ + c.offset);
        Frame();
        ExpectVec(stick_->Direction(), c.direction);
        ExpectVec(handle_->AnchoredPosition(), c.handle);
        // Stops the test here when nothing was reported, as back() on an empty vector is
        // undefined.
        ASSERT_FALSE(reports_.empty());
        ExpectVec(reports_.back(), c.direction);
        // Each case needs a fresh press, so the pointer must be up before the next one.
        Release();
    }
}

// With both axes snapped the angle decides: {60, 30} lies 26.6 degrees from the horizontal, past
// 22.5, so both axes become 1, while {80, 10} lies 7.1 degrees from it and y drops to 0. Snapping
// a single axis leaves the other analogue, as in {1, 0.3}.
TEST_F(JoystickTest, SnappingRoundsToTheAxes) {
    struct Case {
        VirtualJoystick::AxisOptions axes;
        VirtualJoystick::AxisSnap snap;
        Vec2 offset;
        Vec2 direction;
    } cases[] = {
        {VirtualJoystick::AxisOptions::Both, VirtualJoystick::AxisSnap::None, {60, 30}, {0.6f, 0.3f}},
        {VirtualJoystick::AxisOptions::Both, VirtualJoystick::AxisSnap::Horizontal, {60, 30}, {1, 0.3f}},
        {VirtualJoystick::AxisOptions::Both, VirtualJoystick::AxisSnap::Vertical, {60, 30}, {0.6f, 1}},
        {VirtualJoystick::AxisOptions::Both, VirtualJoystick::AxisSnap::Both, {60, 30}, {1, 1}},
        // Close to an axis, the other axis snaps to 0 (within 22.5 degrees).
        {VirtualJoystick::AxisOptions::Both, VirtualJoystick::AxisSnap::Both, {80, 10}, {1, 0}},
        {VirtualJoystick::AxisOptions::Both, VirtualJoystick::AxisSnap::Both, {-10, -80}, {0, -1}},
        // One axis only: the other reads 0; snapping then just takes the sign.
        {VirtualJoystick::AxisOptions::Horizontal, VirtualJoystick::AxisSnap::None, {60, 30}, {0.6f, 0}},
        {VirtualJoystick::AxisOptions::Horizontal, VirtualJoystick::AxisSnap::Both, {-20, 70}, {-1, 0}},
        {VirtualJoystick::AxisOptions::Vertical, VirtualJoystick::AxisSnap::Vertical, {60, -30}, {0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "axes " << static_cast<int>(c.axes) << " snap " << static_cast<int>(c.snap)
                     << " offset " << c.offset.x << "," << c.offset.y);
        stick_->axisOptions = c.axes;
        stick_->snap = c.snap;
        Input::PointerDown(centre_ + c.offset);
        Frame();
        ExpectVec(stick_->Direction(), c.direction);
        Release();
    }
}

TEST_F(JoystickTest, ReportsEveryDragUpdateAndZeroOnceOnRelease) {
    Drag({20, 0}, {50, 0});
    Input::PointerMove(centre_ + Vec2(50, 0));  // a drag update that does not change the direction
    Frame();
    ASSERT_GE(reports_.size(), 2u);
    // The count while held is the baseline: release must add exactly one report, and the idle
    // frames after it none.
    const size_t held = reports_.size();
    ExpectVec(reports_.back(), {0.5f, 0});
    Release();
    ASSERT_EQ(reports_.size(), held + 1);
    ExpectVec(reports_.back(), {0, 0});
    ExpectVec(handle_->AnchoredPosition(), {0, 0});
    ExpectVec(stick_->Direction(), {0, 0});
    rt_->RunFrames(10);
    EXPECT_EQ(reports_.size(), held + 1);
}

TEST_F(JoystickTest, DragUsesEveryPixelFromThePress) {
    Input::PointerDown(centre_);
    Frame();
    Input::PointerMove(centre_ + Vec2(3, 0));  // below the usual drag threshold
    Frame();
    // 3 pixels / radius 100 = 0.03.
    ExpectVec(stick_->Direction(), {0.03f, 0});
    Release();
}

TEST_F(JoystickTest, KeyboardAndGamepadSteerTheSameStick) {
    Input::SetKey(Input::Key::D, true);
    // Five frames with the key held give one report, unlike a drag, which reports on each update.
    rt_->RunFrames(5);
    ASSERT_EQ(reports_.size(), 1u);  // only when the direction changes
    ExpectVec(reports_[0], {1, 0});
    ExpectVec(handle_->AnchoredPosition(), {100, 0});
    Input::SetKey(Input::Key::UpArrow, true);
    Frame();
    ASSERT_EQ(reports_.size(), 2u);
    // Right and up together would be {1, 1}, so the vector is scaled back to length 1, about 0.707
    // on each axis.
    ExpectVec(reports_[1], {std::sqrt(0.5f), std::sqrt(0.5f)});
    Input::ReleaseAllKeys();
    rt_->RunFrames(5);
    ASSERT_EQ(reports_.size(), 3u);
    ExpectVec(reports_[2], {0, 0});

    Input::SetGamepadLeftStick({0.5f, -0.25f});
    Frame();
    ASSERT_EQ(reports_.size(), 4u);
    ExpectVec(reports_[3], {0.5f, -0.25f});
    // The dead zone applies to the stick as well.
    stick_->deadZone = 0.6f;
    // {0.5, -0.25} has length 0.56, inside the 0.6 dead zone, so this frame sends the fifth
    // report, a zero.
    Frame();
    ExpectVec(reports_.back(), {0, 0});
    // The gamepad stick is centred before the dead zone goes back to 0, so the direction stays
    // zero and no sixth report follows.
    Input::SetGamepadLeftStick({0, 0});
    stick_->deadZone = 0;
    rt_->RunFrames(3);
    EXPECT_EQ(reports_.size(), 5u);
}

TEST_F(JoystickTest, ADragOverridesTheKeys) {
    Input::SetKey(Input::Key::A, true);
    Frame();
    ExpectVec(stick_->Direction(), {-1, 0});
    Input::PointerDown(centre_ + Vec2(0, 50));
    Frame();
    ExpectVec(stick_->Direction(), {0, 0.5f});
    Release();
    // Released: zero once, then the held key takes over again.
    ASSERT_GE(reports_.size(), 2u);
    // Both reports arrive during Release(), which runs a single frame.
    ExpectVec(reports_[reports_.size() - 2], {0, 0});
    ExpectVec(reports_.back(), {-1, 0});
}

TEST_F(JoystickTest, FloatingBackgroundJumpsToThePress) {
    stick_->mode = VirtualJoystick::Mode::Floating;
    Input::PointerDown({300, 500});
    Frame();
    Vec3 corners[4];
    background_->GetWorldCorners(corners);
    // Corners 0 and 2 are diagonal opposites, so their midpoint is the background's centre.
    EXPECT_NEAR((corners[0].x + corners[2].x) * 0.5f, 300, 0.01f);
    EXPECT_NEAR((corners[0].y + corners[2].y) * 0.5f, 500, 0.01f);
    // The press is now the centre itself, so it reads zero until the pointer moves 50 pixels away.
    ExpectVec(stick_->Direction(), {0, 0});
    Input::PointerMove({350, 500});
    Frame();
    ExpectVec(stick_->Direction(), {0.5f, 0});
    Release();
}

TEST_F(JoystickTest, DisablingMidDragLetsGo) {
    Drag({50, 0}, {60, 0});
    // No Frame() follows: disabling must send the zero report and clear the direction at once,
    // with the pointer still down.
    stick_->SetEnabled(false);
    ExpectVec(reports_.back(), {0, 0});
    ExpectVec(stick_->Direction(), {0, 0});
}

}  // namespace
