/*
 * Parses taps written as x,y@time, with x and y as shares of the window, and turns them into
 * pointer events in the global input queue. Applying a time at or past a tap queues its press, and
 * the following call queues the release, so a tap needs two calls to complete. Positions come out
 * in pixels with y counted from the bottom.
 */
#include <gtest/gtest.h>

#include "engine/app/App.h"
#include "engine/app/TapScript.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"

using namespace engine;

namespace {

class TapScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        Input::Reset();
        // The size turns shares into pixels: 0.5,0.75 becomes x = 0.5 * 720 = 360 and y = (1 -
        // 0.75) * 1280 = 320. The top left corner, 0,0, becomes (0, 1280).
        Screen::SetSize(720, 1280);
    }
    void TearDown() override { Input::Reset(); }
};

using Type = Input::PointerEvent::Type;

// A tap presses on its time, at its share of the window (y measured from the top), and lets go
// on the next frame at the same point.
TEST_F(TapScriptTest, PressesOnTimeAndLetsGoAFrameLater) {
    TapScript script;
    std::string error;
    ASSERT_TRUE(script.Parse({"0.5,0.75@1", "0,0@2"}, error)) << error;
    struct Step {
        double t;
        std::vector<Type> events;
        Vec2 at{0};
    } steps[] = {{0.5, {}},
                 {1.0, {Type::Down}, {360, 320}},
                 {1.02, {Type::Up}, {360, 320}},
                 {1.5, {}},
                 {2.0, {Type::Down}, {0, 1280}},
                 {2.02, {Type::Up}, {0, 1280}},
                 {9, {}}};
    for (const Step& s : steps) {
        script.Apply(s.t);
        // Taking the events also empties the queue, so each step sees only what its own Apply
        // added.
        const auto events = Input::TakePointerEvents();
        ASSERT_EQ(events.size(), s.events.size()) << s.t;
        for (size_t i = 0; i < events.size(); ++i) {
            EXPECT_EQ(events[i].type, s.events[i]) << s.t;
            EXPECT_EQ(events[i].position, s.at) << s.t;
        }
    }
}

TEST_F(TapScriptTest, BadEntriesAreRefusedWithTheEntry) {
    // Both shares must lie between 0 and 1 and the time must not be negative. A missing part, text
    // in place of numbers or anything after the time is refused as well.
    for (const char* bad : {"0.5", "0.5,0.5", "0.5@1", "1.5,0.5@1", "0.5,-0.1@1", "0.5,0.5@-1", "a,b@c",
                            "0.5@1,0.5"}) {
        TapScript script;
        std::string error;
        EXPECT_FALSE(script.Parse({"0.5,0.5@1", bad}, error)) << bad;
        EXPECT_NE(error.find(bad), std::string::npos) << error;
        // The valid first tap must not be kept either.
        EXPECT_TRUE(script.Taps().empty());
    }
}

TEST_F(TapScriptTest, TheCommandLineTakesRepeatedTapsAndRefusesBadOnes) {
    {
        const char* argv[] = {"rubble", "--tap", "0.5,0.9@3", "--tap", "0.1,0.1@4"};
        AppOptions o;
        // Accepted entries are stored as the original text, in the order given.
        EXPECT_EQ(App::ParseOptions(5, const_cast<char**>(argv), o), -1);
        EXPECT_EQ(o.tap, (std::vector<std::string>{"0.5,0.9@3", "0.1,0.1@4"}));
    }
    {
        const char* argv[] = {"rubble", "--tap", "2,2@1"};
        AppOptions o;
        testing::internal::CaptureStderr();
        EXPECT_EQ(App::ParseOptions(3, const_cast<char**>(argv), o), 2);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("2,2@1"), std::string::npos);
    }
}

}  // namespace
