/*
 * Parses key holds written as key, key@start or key@start-end, and applies them to the global key
 * state at a given simulated time. Applying writes a key only when its scripted state changes, so
 * times are fed in ascending order and other input can share the same keys. The command line
 * collects the same entries as text and refuses malformed ones.
 */
#include <gtest/gtest.h>

#include "engine/app/App.h"
#include "engine/app/KeyHoldScript.h"
#include "engine/input/Input.h"

using namespace engine;

namespace {

class KeyHoldScriptTest : public ::testing::Test {
protected:
    // Key state is global, so it is cleared on both sides of a test to stop held keys leaking into
    // the next.
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }
};

TEST_F(KeyHoldScriptTest, HoldsKeysOverTheirSpansOfSimulatedTime) {
    KeyHoldScript script;
    std::string error;
    ASSERT_TRUE(script.Parse({"W", "D@1", "Space@0.5-1.5"}, error)) << error;
    ASSERT_EQ(script.Holds().size(), 3u);
    // A span includes its start and excludes its end: Space is down at 0.5 and up at 1.5. Without
    // an end the key stays down, and without a start it is down from 0.
    struct Case {
        double t;
        bool w, d, space;
    } cases[] = {{0, true, false, false}, {0.5, true, false, true}, {0.99, true, false, true},
                 {1, true, true, true},   {1.5, true, true, false}, {10, true, true, false}};
    for (const Case& c : cases) {
        script.Apply(c.t);
        EXPECT_EQ(Input::GetKey(Input::Key::W), c.w) << c.t;
        EXPECT_EQ(Input::GetKey(Input::Key::D), c.d) << c.t;
        EXPECT_EQ(Input::GetKey(Input::Key::Space), c.space) << c.t;
    }
    // The held direction is what the joystick reads from the keys.
    EXPECT_EQ(Input::KeyboardDirection(), Vec2(1, 1));
}

TEST_F(KeyHoldScriptTest, OnlyChangesAreWrittenSoARealKeyboardStillCounts) {
    KeyHoldScript script;
    std::string error;
    ASSERT_TRUE(script.Parse({"A@2"}, error));
    Input::SetKey(Input::Key::A, true);  // the player presses A before the script's span
    // At 0.5 the script's own hold has not begun, so nothing changed and it must not write a
    // release over the player's press.
    script.Apply(0.5);
    EXPECT_TRUE(Input::GetKey(Input::Key::A));
}

TEST_F(KeyHoldScriptTest, BadEntriesAreRefusedWithTheEntry) {
    for (const char* bad : {"Nope", "W@", "W@x", "W@2-1", "W@-1", "None", "W@1-2-3"}) {
        KeyHoldScript script;
        std::string error;
        // A valid entry comes first, so the empty list below shows that one bad entry discards the
        // whole script.
        EXPECT_FALSE(script.Parse({"UpArrow", bad}, error)) << bad;
        EXPECT_NE(error.find(bad), std::string::npos) << error;
        EXPECT_TRUE(script.Holds().empty());
    }
}

TEST_F(KeyHoldScriptTest, TheCommandLineTakesRepeatedHoldsAndRefusesUnknownKeys) {
    {
        const char* argv[] = {"rubble", "--hold", "W", "--hold", "LeftArrow@1-2"};
        AppOptions o;
        // The count includes the program name. -1 means the options were accepted, while a refused
        // entry gives 2 and a message on stderr.
        EXPECT_EQ(App::ParseOptions(5, const_cast<char**>(argv), o), -1);
        EXPECT_EQ(o.hold, (std::vector<std::string>{"W", "LeftArrow@1-2"}));
    }
    {
        const char* argv[] = {"rubble", "--hold", "Warp"};
        AppOptions o;
        testing::internal::CaptureStderr();
        EXPECT_EQ(App::ParseOptions(3, const_cast<char**>(argv), o), 2);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("Warp"), std::string::npos);
    }
}

}  // namespace
