// Buttons, switch buttons and selectors, tapped through the engine's pointer events.

#include "game/core/HapticManager.h"
#include "game/tween/TweenColor.h"
#include "game/tween/TweenPosition.h"
#include "game/ui/UIButton.h"
#include "game/ui/UIButtonSelector.h"
#include "game/ui/UIButtonSwitch.h"
#include "game/ui/UISwitch.h"
#include "tests/game/ui/UiFixture.h"

using game::UIButton;
using game::UIButtonSelector;
using game::UIButtonSwitch;
using Kind = engine::Haptics::Kind;

namespace {

// Checks buttons, switch buttons and selectors by feeding in pointer input and reading back what
// comes out: haptic requests, sound plays, listener calls and delivered events. A test makes one
// widget, names events with Record and taps at `at`; listeners append to `log` while events land
// in `deliveries`, so order is checked by comparing whole vectors. The switch and selector
// fixtures derive from the button fixture and place their widget at the same spot, which lets them
// share `at`. Some tests clear the vectors between taps so that a later expectation covers only
// the later tap.
class ControlsTest : public ui_test::UiFixture {
protected:
    // The offset is the one the Make functions give their widget; change one without the other and
    // the taps land elsewhere.
    const engine::Vec2 at = Centre({0, 300});

    // Leaves eventName alone, so a test that expects deliveries sets it before tapping.
    UIButton* MakeButton() {
        auto* b = Target("Button", {300, 120}, {0, 300})->Owner().AddComponent<UIButton>();
        b->audioClick = Sound("click");
        b->hapticType = Kind::LightImpact;
        return b;
    }
    template <class T>
    void Log(engine::EventList& list, const std::string& entry) {
        // The entry is captured by value because the listener runs after the caller's string is
        // gone.
        list.AddListener([this, entry] { log.push_back(entry); });
    }
    void LogAll(UIButton* b) {
        Log<UIButton>(b->PointerEnter, "enter");
        Log<UIButton>(b->PointerExit, "exit");
        Log<UIButton>(b->PointerDown, "down");
        Log<UIButton>(b->PointerUp, "up");
        Log<UIButton>(b->PointerClick, "click");
        Log<UIButton>(b->PointerClickDouble, "double");
        Log<UIButton>(b->PointerMove, "move");
    }
    std::vector<std::string> log;
};

TEST_F(ControlsTest, PressGivesHapticThenListThenSound) {
    UIButton* b = MakeButton();
    b->PointerDown.AddListener([this, b] {
        // By the time the list runs the pulse has been asked for and the sound not yet.
        log.push_back("down haptics=" + std::to_string(engine::Haptics::Requests().size()) +
                      " sound=" + std::to_string(Plays(b->audioClick)));
    });
    Frame();
    // A press without a release: the pulse, the list and the sound all belong to pointer down, not
    // to the click.
    Press(at);
    EXPECT_EQ(log, std::vector<std::string>{"down haptics=1 sound=0"});
    EXPECT_EQ(engine::Haptics::Requests(), std::vector<Kind>{Kind::LightImpact});
    EXPECT_EQ(Plays(b->audioClick), 1);
}

TEST_F(ControlsTest, ClickEmitsEveryNameInOrder) {
    UIButton* b = MakeButton();
    // One click delivers both: the name is split at the semicolon and the pieces go out from left
    // to right.
    b->eventName = "ui_upgrade_close;ui_map_close";
    Record({"ui_upgrade_close", "ui_map_close"});
    LogAll(b);
    Frame();
    Tap(at);
    ASSERT_EQ(deliveries.size(), 2u);
    EXPECT_EQ(deliveries[0].name, "ui_upgrade_close");
    EXPECT_EQ(deliveries[1].name, "ui_map_close");
    // The pointer arriving over the button is an enter and a move.
    EXPECT_EQ(log, (std::vector<std::string>{"enter", "move", "down", "up", "click"}));
}

TEST_F(ControlsTest, DoubleClickRunsClickAndEmitsTwiceAndDoubleOnce) {
    UIButton* b = MakeButton();
    b->eventName = "ui_upgrade_close;ui_map_close";
    Record({"ui_upgrade_close", "ui_map_close"});
    LogAll(b);
    Frame();
    Tap(at);
    // No extra frames are run between the two taps, so they count as a double click; the switch
    // test waits 30 frames to avoid that.
    Tap(at);
    // 2 taps x 2 names = 4; the double click itself adds no deliveries.
    EXPECT_EQ(deliveries.size(), 4u);
    EXPECT_EQ(std::count(log.begin(), log.end(), "click"), 2);
    EXPECT_EQ(std::count(log.begin(), log.end(), "double"), 1);
    // The double list runs after the second click's emits.
    EXPECT_EQ(log.back(), "double");
}

TEST_F(ControlsTest, PiecesAreNeitherTrimmedNorSkipped) {
    UIButton* b = MakeButton();
    // Four semicolons make five pieces: "a", " b", "", "c" and a last "" after the closing
    // semicolon. The space stays part of the second name.
    b->eventName = "a; b;;c;";
    Record({"a", " b", "", "c"});
    Frame();
    Tap(at);
    std::vector<std::string> names;
    for (const auto& d : deliveries) names.push_back(d.name);
    EXPECT_EQ(names, (std::vector<std::string>{"a", " b", "", "c", ""}));
    // No name: nothing.
    deliveries.clear();
    // Differs from an empty piece: a name that is empty as a whole delivers nothing, not even one
    // event with an empty name.
    b->eventName.clear();
    Tap(at);
    EXPECT_TRUE(deliveries.empty());
}

TEST_F(ControlsTest, EnterExitUpAndMoveRunTheirLists) {
    UIButton* b = MakeButton();
    LogAll(b);
    Frame();
    engine::Input::PointerMove(at);
    Frame();
    // Still over the button, so this gives a move without another enter.
    engine::Input::PointerMove(at + engine::Vec2(10, 0));
    Frame();
    // 900 units below the button's centre, well past its half height of 60.
    engine::Input::PointerMove(Centre({0, -600}));
    Frame();
    // Arriving is an enter and a move; moving over it, a move; leaving, an exit.
    EXPECT_EQ(log, (std::vector<std::string>{"enter", "move", "move", "exit"}));
}

TEST_F(ControlsTest, NoPulseWhileHapticsAreOffOrForTheNoneKind) {
    UIButton* b = MakeButton();
    Frame();
    game::HapticManager::Instance()->SetEnabled(false);
    Tap(at);
    EXPECT_TRUE(engine::Haptics::Requests().empty());
    // Switched back on so that the next tap tests the None kind alone.
    game::HapticManager::Instance()->SetEnabled(true);
    b->hapticType = Kind::None;
    Tap(at);
    EXPECT_TRUE(engine::Haptics::Requests().empty());
    // The control case: a pulse now shows that taps at this spot do reach the haptics, so the
    // silence before came from the settings.
    b->hapticType = Kind::HeavyImpact;
    Tap(at);
    EXPECT_EQ(engine::Haptics::Requests(), std::vector<Kind>{Kind::HeavyImpact});
}

// ---- switch button ----

class SwitchButtonTest : public ControlsTest {
protected:
    UIButtonSwitch* MakeSwitch() {
        auto* s = Target("Switch", {300, 120}, {0, 300})->Owner().AddComponent<UIButtonSwitch>();
        s->audioClick = Sound("switch");
        s->hapticType = Kind::Selection;
        s->eventName = "ui_button_switch_audio";
        s->On.AddListener([this] { log.push_back("on"); });
        s->Off.AddListener([this] { log.push_back("off"); });
        return s;
    }
};

TEST_F(SwitchButtonTest, ATapTogglesOnceAndDeliversTheSameBoolTwice) {
    UIButtonSwitch* s = MakeSwitch();
    Record({"ui_button_switch_audio"});
    Frame();
    Tap(at);
    EXPECT_TRUE(s->State());
    EXPECT_EQ(log, std::vector<std::string>{"on"});
    // One tap gives two deliveries under the one name, both carrying the new state; a listener
    // that toggled on each delivery would end where it began.
    ASSERT_EQ(deliveries.size(), 2u);
    EXPECT_TRUE(deliveries[0].flag);
    EXPECT_TRUE(deliveries[1].flag);
    deliveries.clear();
    log.clear();
    Frames(30);  // no double click
    Tap(at);
    EXPECT_FALSE(s->State());
    EXPECT_EQ(log, std::vector<std::string>{"off"});
    ASSERT_EQ(deliveries.size(), 2u);
    EXPECT_FALSE(deliveries[0].flag);
    EXPECT_FALSE(deliveries[1].flag);
    // One pulse and one sound per tap, although each tap delivered its event twice.
    EXPECT_EQ(engine::Haptics::Requests(), (std::vector<Kind>{Kind::Selection, Kind::Selection}));
    EXPECT_EQ(Plays(s->audioClick), 2);
}

TEST_F(SwitchButtonTest, PressOrderIsHapticSoundListThenState) {
    UIButtonSwitch* s = MakeSwitch();
    s->PointerDown.AddListener([this, s] {
        // The sound count is 1 here where the plain button shows 0: the switch plays before its
        // PointerDown list, the button after it. The state is still the old one, so a listener
        // that needs the new state belongs on On or Off.
        log.push_back("down haptics=" + std::to_string(engine::Haptics::Requests().size()) + " sound=" +
                      std::to_string(Plays(s->audioClick)) + " state=" + (s->State() ? "on" : "off"));
    });
    Frame();
    // Pressing is enough to flip the switch; the log ends in "on" without a release.
    Press(at);
    EXPECT_EQ(log, (std::vector<std::string>{"down haptics=1 sound=1 state=off", "on"}));
}

TEST_F(SwitchButtonTest, StateFromCodeRunsTheListsAndEmitsNothing) {
    UIButtonSwitch* s = MakeSwitch();
    Record({"ui_button_switch_audio"});
    s->SetState(true);
    s->SetState(true);  // again: the list runs again
    s->SetState(false);
    // SetState does not skip a repeated value: three calls give three entries, though only two
    // change the state.
    EXPECT_EQ(log, (std::vector<std::string>{"on", "on", "off"}));
    EXPECT_TRUE(deliveries.empty());
}

TEST_F(SwitchButtonTest, WithoutANameNothingIsEmitted) {
    UIButtonSwitch* s = MakeSwitch();
    s->eventName.clear();
    Record({"ui_button_switch_audio"});
    Frame();
    Tap(at);
    // The name governs delivery only; the state flips all the same.
    EXPECT_TRUE(s->State());
    EXPECT_TRUE(deliveries.empty());
}

TEST_F(SwitchButtonTest, TheSwitchLookFollowsTheButton) {
    UIButtonSwitch* s = MakeSwitch();
    engine::RectTransform* look = Widget("Look", {200, 80}, {0, 0}, &s->Owner().transform);
    // Starts at -60, the slide's valueOut, so the look agrees with a switch that is off.
    engine::RectTransform* knob = Target("Knob", {80, 80}, {-60, 0}, &look->Owner().transform);
    auto* slide = knob->Owner().AddComponent<game::TweenPosition>();
    slide->valueIn = engine::Vec3(60, 0, 0);
    slide->valueOut = engine::Vec3(-60, 0, 0);
    slide->timeIn = slide->timeOut = 0.2f;
    auto* on = Label("On", &look->Owner().transform)->Owner().AddComponent<game::TweenColor>();
    auto* off = Label("Off", &look->Owner().transform)->Owner().AddComponent<game::TweenColor>();
    auto* view = look->Owner().AddComponent<game::UISwitch>();
    view->indicator = slide;
    view->textOn = on;
    view->textOff = off;
    // These two listeners carry the button's state over to the view; the test makes no other link
    // between them.
    s->On.AddListener([view] { view->SetState(true); });
    s->Off.AddListener([view] { view->SetState(false); });
    Frame();
    Tap(at);
    EXPECT_TRUE(view->State());
    EXPECT_TRUE(slide->State());
    EXPECT_TRUE(on->State());
    EXPECT_FALSE(off->State());
    // Longer than the slide's 0.2 s, so the knob has come to rest at valueIn.
    Seconds(0.5f);
    EXPECT_NEAR(knob->AnchoredPosition().x, 60, 0.01f);
    Frames(30);
    Tap(at);
    Seconds(0.5f);
    EXPECT_FALSE(view->State());
    EXPECT_NEAR(knob->AnchoredPosition().x, -60, 0.01f);
    EXPECT_FALSE(on->State());
    EXPECT_TRUE(off->State());
}

// ---- selector ----

class SelectorTest : public ControlsTest {
protected:
    // Three values, so indices wrap modulo 3 in the tests below. The label shows the value in
    // capitals, while Value() and the event keep the stored spelling.
    UIButtonSelector* MakeSelector() {
        auto* s = Target("Selector", {300, 120}, {0, 300})->Owner().AddComponent<UIButtonSelector>();
        s->values = {"Low", "Medium", "High"};
        s->eventName = "ui_button_selector_quality";
        s->textValue = Label("Value", &s->Owner().transform);
        s->audioClick = Sound("selector");
        s->hapticType = Kind::Selection;
        return s;
    }
};

TEST_F(SelectorTest, ClickAtTheLastValueWrapsToTheFirst) {
    UIButtonSelector* s = MakeSelector();
    Record({"ui_button_selector_quality"});
    s->SetIndex(2);
    EXPECT_EQ(s->Value(), "High");
    EXPECT_EQ(s->textValue->GetText(), "HIGH");
    EXPECT_TRUE(deliveries.empty());  // writing the index emits nothing
    Frame();
    // From index 2 the tap goes on to 3, which wraps to 0.
    Tap(at);
    EXPECT_EQ(s->Index(), 0);
    EXPECT_EQ(s->Value(), "Low");
    EXPECT_EQ(s->textValue->GetText(), "LOW");
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].text, "Low");  // as stored, not upper-cased
    EXPECT_EQ(engine::Haptics::Requests(), std::vector<Kind>{Kind::Selection});
    EXPECT_EQ(Plays(s->audioClick), 1);
}

TEST_F(SelectorTest, IndexWrapsBothWays) {
    UIButtonSelector* s = MakeSelector();
    // -1 wraps to 2; a plain C++ remainder would leave -1, which is no valid index.
    s->SetIndex(-1);
    EXPECT_EQ(s->Value(), "High");
    // 7 = 2 x 3 + 1, so this lands on index 1.
    s->SetIndex(7);
    EXPECT_EQ(s->Value(), "Medium");
    EXPECT_EQ(s->Index(), 1);
    s->SetIndex(-300000001);  // far off, no loop: -1 beyond a multiple of three
    EXPECT_EQ(s->Value(), "High");
}

TEST_F(SelectorTest, ValueMustMatchExactly) {
    UIButtonSelector* s = MakeSelector();
    s->SetValue("High");
    EXPECT_EQ(s->Index(), 2);
    // Differs from "Medium" in case only and is ignored: the index stays at 2 rather than going to
    // 1 or back to 0.
    s->SetValue("medium");
    EXPECT_EQ(s->Index(), 2);
    EXPECT_EQ(s->Value(), "High");
    s->SetValue("Ultra");
    EXPECT_EQ(s->Value(), "High");
}

TEST_F(SelectorTest, NoValuesMeansNothingHappens) {
    UIButtonSelector* s = MakeSelector();
    // An empty list leaves no count to wrap by, and a remainder by zero is undefined, so SetIndex
    // and the tap must stop before that step. The index remains 0 and Value() gives an empty
    // string.
    s->values.clear();
    Record({"ui_button_selector_quality"});
    s->SetIndex(3);
    s->SetValue("Low");
    Frame();
    Tap(at);
    EXPECT_EQ(s->Index(), 0);
    EXPECT_EQ(s->Value(), "");
    EXPECT_TRUE(deliveries.empty());
}

}  // namespace
