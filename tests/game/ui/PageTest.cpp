// Pages come in and go out with their delays, sounds, lists and delayed deactivation; the
// back key closes the topmost open page.

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "game/core/Events.h"
#include "game/ui/UIButton.h"
#include "game/ui/UIPage.h"
#include "tests/game/ui/UiFixture.h"

using game::UIPage;
using ui_test::DT;

namespace {

// Drives a page through its in and out calls frame by frame and checks when its state, listeners,
// sounds and active flag change. The fixture builds pages whose listeners write "<name> in" or
// "<name> out" to a shared log, and the tests read order and timing from that log. A call to In or
// Out only starts a wait, so frames have to run before its effect shows. The last tests send the
// Escape key and watch which page answers.
class PageTest : public ui_test::UiFixture {
protected:
    // The listeners copy the name because the parameter is a reference, often to a temporary that
    // is gone by the time they run. The sounds are named after the page too, so Plays can count
    // each page's own.
    UIPage* MakePage(const std::string& name = "Page", engine::Vec2 pos = {0, 0}) {
        engine::RectTransform* r = Target(name, {800, 1200}, pos);
        UIPage* page = r->Owner().AddComponent<UIPage>();
        page->audioIn = Sound(name + " in");
        page->audioOut = Sound(name + " out");
        page->onIn.AddListener([this, name] { log.push_back(name + " in"); });
        page->onOut.AddListener([this, name] { log.push_back(name + " out"); });
        return page;
    }
    // Seconds of frames until the log's last entry is `entry` (-1 when it never is).
    float SecondsUntil(const std::string& entry, int maxFrames = 600) {
        // The log is checked after each frame and only its last entry counts. An entry that is
        // already last therefore matches after one frame, so clear the log before waiting for a
        // repeat of the same text.
        for (int i = 1; i <= maxFrames; ++i) {
            Frame();
            if (!log.empty() && log.back() == entry) return static_cast<float>(i) * DT;
        }
        // Negative so that both the EXPECT_NEAR and the EXPECT_GT checks of the callers fail on a
        // timeout.
        return -1;
    }
    void PressBack() {
        // The key goes down and up before the frame runs, so one call is one complete press and
        // the next call counts as a new one. The back action has run when this returns, but an Out
        // it starts still needs a later frame.
        engine::Input::SetKey(engine::Input::Key::Escape, true);
        engine::Input::SetKey(engine::Input::Key::Escape, false);
        Frame();
    }
    std::vector<std::string> log;
};

TEST_F(PageTest, InWaitsItsDelayThenPlaysItsSoundAndList) {
    UIPage* page = MakePage();
    page->delayIn = 0.5f;
    Frame();
    page->In();
    EXPECT_FALSE(page->State());
    // The moment can only fall on a frame, so the tolerance is one frame plus half a frame for
    // rounding.
    EXPECT_NEAR(SecondsUntil("Page in"), 0.5f, 1.5f * DT);
    EXPECT_TRUE(page->State());
    EXPECT_EQ(log, std::vector<std::string>{"Page in"});
    EXPECT_EQ(Plays(page->audioIn), 1);
    EXPECT_EQ(Plays(page->audioOut), 0);
}

TEST_F(PageTest, OutWaitsItsDelayThenPlaysItsSoundAndList) {
    UIPage* page = MakePage();
    page->delayOut = 0.3f;
    page->In();
    // Lets the page come in first. An Out while the in is still waiting would cancel it, and State
    // would not be true below.
    Frames(2);
    page->Out();
    EXPECT_TRUE(page->State());
    EXPECT_NEAR(SecondsUntil("Page out"), 0.3f, 1.5f * DT);
    EXPECT_FALSE(page->State());
    EXPECT_EQ(Plays(page->audioOut), 1);
    Seconds(2);
    EXPECT_TRUE(page->Owner().ActiveSelf());  // no deactivation was asked for
}

TEST_F(PageTest, WithNoDelayTheInMomentIsOnALaterFrame) {
    UIPage* page = MakePage();
    Frame();
    page->In();
    EXPECT_FALSE(page->State());
    EXPECT_TRUE(log.empty());
    Frame();
    EXPECT_TRUE(page->State());
    EXPECT_EQ(log, std::vector<std::string>{"Page in"});
}

TEST_F(PageTest, InTwiceComesInOnceDelayInAfterTheSecondCall) {
    UIPage* page = MakePage();
    page->delayIn = 0.5f;
    Frame();
    page->In();
    Seconds(0.3f);
    page->In();
    // The second call restarts the wait: it comes 0.3 s after the first, so the page is in about
    // 0.8 s after the first call. Had the first wait kept running, this would measure about 0.2 s.
    EXPECT_NEAR(SecondsUntil("Page in"), 0.5f, 1.5f * DT);
    Seconds(1);
    EXPECT_EQ(log, std::vector<std::string>{"Page in"});
    EXPECT_EQ(Plays(page->audioIn), 1);
}

TEST_F(PageTest, OutThenInBeforeTheOutMomentCancelsTheOut) {
    UIPage* page = MakePage();
    page->delayIn = 0.2f;
    page->delayOut = 0.5f;
    page->In();
    Seconds(0.5f);
    // The first arrival already left "Page in" as the last entry, which would end the wait below
    // after a single frame.
    log.clear();
    page->Out();
    Seconds(0.2f);
    page->In();
    EXPECT_NEAR(SecondsUntil("Page in"), 0.2f, 1.5f * DT);
    // The Out was due 0.5 s after its call and the page came back in at about 0.4 s. This second
    // runs well past that time, so an out that was still pending would show up in the log.
    Seconds(1);
    EXPECT_EQ(log, std::vector<std::string>{"Page in"});
    EXPECT_EQ(Plays(page->audioOut), 0);
    EXPECT_TRUE(page->State());
    EXPECT_TRUE(page->Owner().ActiveSelf());
}

TEST_F(PageTest, OutThenInWhileComingInCancelsTheIn) {
    UIPage* page = MakePage();
    page->delayIn = 0.5f;
    Frame();
    page->In();
    Seconds(0.2f);
    page->Out();
    Seconds(1);
    // The in was due at 0.5 s and the Out came at 0.2 s. The out listeners run even though the
    // page never got in.
    EXPECT_EQ(log, std::vector<std::string>{"Page out"});
    EXPECT_EQ(Plays(page->audioIn), 0);
    EXPECT_FALSE(page->State());
}

TEST_F(PageTest, OutDeactivatesAfterItsDelayUnlessInCancelsIt) {
    UIPage* page = MakePage();
    page->disactiveWhenOut = true;
    page->delayDisactive = 1;
    page->In();
    Frames(2);
    page->Out();
    EXPECT_GT(SecondsUntil("Page out"), 0);
    // The deactivation delay counts from the out moment, the frame on which SecondsUntil returned.
    // After 0.9 s the page is still active, and after 1.05 s the 1 s delay is over.
    Seconds(0.9f);
    EXPECT_TRUE(page->Owner().ActiveSelf());
    Seconds(0.15f);
    EXPECT_FALSE(page->Owner().ActiveSelf());

    // Coming in activates it again; going out and coming back in while deactivating keeps it.
    page->In();
    EXPECT_TRUE(page->Owner().ActiveSelf());
    EXPECT_GT(SecondsUntil("Page in"), 0);
    page->Out();
    EXPECT_GT(SecondsUntil("Page out"), 0);
    Seconds(0.5f);
    page->In();
    // In was called 0.5 s into the 1 s deactivation delay, so these 2 s pass the time at which the
    // page would have been switched off.
    Seconds(2);
    EXPECT_TRUE(page->Owner().ActiveSelf());
    EXPECT_TRUE(page->State());
}

TEST_F(PageTest, StateWriteReadsAtOnceThenComesInOrGoesOut) {
    UIPage* page = MakePage();
    page->delayIn = 0.5f;
    Frame();
    page->SetState(true);
    // Unlike In, which leaves State false until its moment, SetState changes the value inside the
    // call. The listeners still wait for delayIn.
    EXPECT_TRUE(page->State());
    EXPECT_TRUE(log.empty());
    EXPECT_GT(SecondsUntil("Page in"), 0.4f);
    page->SetState(false);
    EXPECT_FALSE(page->State());
    EXPECT_GT(SecondsUntil("Page out"), 0);
}

TEST_F(PageTest, OutOnAnInactivePageDoesNothing) {
    UIPage* page = MakePage();
    Frame();
    page->Owner().SetActive(false);
    // Collects the engine's log lines, while the fixture's own log holds only the listeners'
    // entries. It must exist before Out is called to catch what that call writes.
    engine::LogCapture capture;
    page->Out();
    Seconds(1);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(page->Owner().ActiveSelf());
    EXPECT_TRUE(capture.Lines().empty());  // not even a warning about a routine
    // In activates it.
    page->In();
    EXPECT_TRUE(page->Owner().ActiveSelf());
    EXPECT_GT(SecondsUntil("Page in"), 0);
}

TEST_F(PageTest, DeactivatedWhileWaitingTheInMomentNeverComes) {
    UIPage* page = MakePage();
    page->delayIn = 0.3f;
    Frame();
    page->In();
    Frame();
    page->Owner().SetActive(false);
    // Switching the page back on does not resume the wait, which ended with the deactivation.
    page->Owner().SetActive(true);
    Seconds(1);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(page->State());
}

TEST_F(PageTest, TriggerInOnStartRunsTheListAloneBeforeTheFirstFrame) {
    UIPage* page = MakePage();
    page->triggerInOnStart = true;
    // Far longer than the test runs, so the entry seen after one frame cannot have come through
    // the usual wait.
    page->delayIn = 5;
    Frame();
    EXPECT_EQ(log, std::vector<std::string>{"Page in"});
    EXPECT_FALSE(page->State());
    EXPECT_EQ(Plays(page->audioIn), 0);
    Seconds(1);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(PageTest, ActiveWhenInActivatesThePage) {
    UIPage* page = MakePage();
    page->activeWhenIn = true;
    Frame();
    page->Owner().SetActive(false);
    page->In();
    EXPECT_TRUE(page->Owner().ActiveSelf());
    EXPECT_GT(SecondsUntil("Page in"), 0);
}

// ---- back ----

TEST_F(PageTest, BackClosesTheTopmostOpenPageOnly) {
    UIPage* lower = MakePage("Upgrade", {0, 0});
    UIPage* upper = MakePage("Options", {0, 0});  // a later sibling: drawn on top
    UIPage* hud = MakePage("Game");               // open, but with no back action
    // Puts the page without a back action above both others, so BackTarget has to pass over it to
    // find "Options".
    hud->Owner().transform.SetAsLastSibling();
    lower->onBack.AddListener([lower] { lower->Out(); });
    upper->onBack.AddListener([upper] { upper->Out(); });
    lower->In();
    upper->In();
    hud->In();
    Frames(2);
    EXPECT_EQ(UIPage::BackTarget(), upper);
    log.clear();
    PressBack();
    Frame();
    EXPECT_EQ(log, std::vector<std::string>{"Options out"});
    EXPECT_EQ(UIPage::BackTarget(), lower);
    PressBack();
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"Options out", "Upgrade out"}));
    // Nothing open with a back action: the game screen stays.
    EXPECT_EQ(UIPage::BackTarget(), nullptr);
    PressBack();
    Frames(2);
    EXPECT_TRUE(hud->State());
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(PageTest, BackRunsTheCloseButtonsEventLikeATap) {
    // The options page of the game screen: its close button emits "ui_button_options_close",
    // and its back action does the same.
    UIPage* page = MakePage("Options");
    engine::RectTransform* close = Target("Close", {120, 120}, {300, 500}, &page->Owner().transform);
    auto* button = close->Owner().AddComponent<game::UIButton>();
    button->eventName = game::Events::UI_BUTTON_OPTIONS_CLOSE;
    // Only emits the event and leaves the page open, so after the tap the page can still answer
    // the back key.
    page->onBack.AddListener([button] { button->EmitEvent(); });
    Record({game::Events::UI_BUTTON_OPTIONS_CLOSE});
    page->In();
    Frames(2);
    Tap(Centre({300, 500}));
    ASSERT_EQ(deliveries.size(), 1u);
    PressBack();
    // An assert, because reading deliveries[1] below with fewer entries would run past the end.
    ASSERT_EQ(deliveries.size(), 2u);
    EXPECT_EQ(deliveries[1].name, game::Events::UI_BUTTON_OPTIONS_CLOSE);
    // A page that is out does not answer.
    page->Out();
    Frames(2);
    PressBack();
    EXPECT_EQ(deliveries.size(), 2u);
}

TEST_F(PageTest, OnePressClosesOnePageEvenWhenClosingOpensAnother) {
    UIPage* a = MakePage("A");
    UIPage* b = MakePage("B");
    // Closing B brings A in at once (as closing a screen brings the game screen back).
    b->onBack.AddListener([a, b] {
        b->Out();
        // SetState makes A count as open while B's back action is still running. If the same press
        // went on to look for another page, it would find A and close it.
        a->SetState(true);
    });
    a->onBack.AddListener([a] { a->Out(); });
    b->In();
    Frames(2);
    PressBack();
    Frames(3);
    EXPECT_TRUE(a->State());
    EXPECT_FALSE(b->State());
}

}  // namespace
