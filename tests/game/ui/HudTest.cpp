// The game screen's HUD as the maps ship it: the money and diamond counters pulse up and
// down, the cart gauge fills with its lead and lights its full marker, and the progress bar
// carries a node per progress node and reaches them as the level is crushed. Smaller pieces
// (life counter, health bar, scene anchor) are built in code.

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "game/core/Events.h"
#include "game/fx/FXScaleCurve.h"
#include "game/tween/TweenScale.h"
#include "game/ui/UICapacity.h"
#include "game/ui/UICounter.h"
#include "game/ui/UIHealthBar.h"
#include "game/ui/UILifeCounter.h"
#include "game/ui/UIProgress.h"
#include "game/ui/UIProgressNode.h"
#include "game/ui/UISceneAnchor.h"
#include "tests/game/ui/ScreensFixture.h"

using NodeType = game::ProgressNode::Type;

namespace {

// Tests the HUD in two ways. The first fixture starts a level with the shipped screen, changes
// money, cart load or broken fragments, plays frames and reads the widgets by their path; the
// second builds single widgets in code and calls them directly. Many checks come in pairs, one
// right after a change and one after time has passed, because fills, pulses and pages ease towards
// their new state. Saved amounts and options are therefore set before MakeLevel, so that the
// screen starts from them.
class HudTest : public ui_test::ScreensFixture {
protected:
    // The counter's text scale: above 1 while it grows back from a pulse up, below while it
    // recovers from a pulse down.
    float Pulse(const std::string& counter) const {
        return At("Top Bar/" + counter + "/Value").transform.LocalScale().x;
    }
    game::UICapacity* Gauge() const { return Get<game::UICapacity>("Game/Cart Gauge"); }
    game::VehicleBasket* Cart() const { return game->Vehicle()->basket.Get(); }
    // Stacks pieces in the cart as the collect area does.
    void Load(int slots) {
        engine::Transform* stack = Cart()->GetTransform().Find("Box");
        // A failed check here leaves only this helper; the calling test carries on with an
        // unloaded cart.
        ASSERT_NE(stack, nullptr);
        for (int i = 0; i < slots; ++i) {
            // Each piece takes a registered position and an object under the stack, so
            // Load(Capacity()) fills the cart.
            Cart()->RegisterPos();
            engine::SceneObject::Create("Piece", stack);
        }
    }
    game::UIProgress* Bar() const { return Get<game::UIProgress>("Game/Progress"); }
};

TEST_F(HudTest, TheCountersStartAtTheSavedAmountsWithOneGrowPulse) {
    // Set before the level is made, so the counter's first change is from 0 to this amount, which
    // counts as growth.
    player->money = 1234567;
    player->diamond = 12;
    MakeLevel();
    EXPECT_EQ(TextOf("Top Bar/Money/Value"), "1,234,567");
    EXPECT_EQ(TextOf("Top Bar/Diamonds/Value"), "12");
    EXPECT_GT(Pulse("Money"), 1.05f) << "grown from 0 to the saved money";
    EXPECT_GT(Pulse("Diamonds"), 1.05f);
    Seconds(1);
    EXPECT_FLOAT_EQ(Pulse("Money"), 1);
}

TEST_F(HudTest, MoneyPulsesUpWhenItGrowsAndDownWhenItIsSpent) {
    MakeLevel();
    EXPECT_EQ(TextOf("Top Bar/Money/Value"), "0");
    // The saved money is 0 here, the same as the counter's own start.
    EXPECT_FLOAT_EQ(Pulse("Money"), 1) << "no change, no pulse";
    SetMoney(2500);
    Frame();
    EXPECT_EQ(TextOf("Top Bar/Money/Value"), "2,500");
    EXPECT_GT(Pulse("Money"), 1.05f);
    // Lets the first pulse finish, so the next reading shows only the pulse down.
    Seconds(1);
    SetMoney(400);
    Frame();
    EXPECT_EQ(TextOf("Top Bar/Money/Value"), "400");
    EXPECT_LT(Pulse("Money"), 0.95f);
    Seconds(1);
    EXPECT_FLOAT_EQ(Pulse("Money"), 1);
}

TEST_F(HudTest, ACounterPlaysItsSoundOnlyWhenTheNumberGrows) {
    MakeLevel();
    auto* counter = Get<game::UICounter>("Top Bar/Money");
    game::AudioData* add = Sound("add");
    // Given after the level is made, so only the SetCount calls below are counted.
    counter->audioAdd = add;
    // `sounds` is the total so far, not the count per step. 0 to 10 plays once, 10 again changes
    // nothing, 3 and -1200 are drops, and 5000 grows again and makes it 2. The negative step also
    // checks the sign together with the thousands separator.
    const struct {
        int to;
        int sounds;
        const char* text;
    } steps[] = {{10, 1, "10"}, {10, 1, "10"}, {3, 1, "3"}, {-1200, 1, "-1,200"}, {5000, 2, "5,000"}};
    for (const auto& step : steps) {
        counter->SetCount(step.to);
        EXPECT_EQ(counter->Count(), step.to);
        EXPECT_EQ(counter->text->GetText(), step.text);
        EXPECT_EQ(Plays(add), step.sounds) << "to " << step.to;
    }
}

TEST_F(HudTest, TheCartGaugeLeadsAtTheTrueShareAndTheMainFillEasesAfterIt) {
    MakeLevel();
    Frames(3);
    // The extra LEAD is added only when something is loaded, so an empty bar really reads 0.
    EXPECT_EQ(SliderOf("Game/Cart Gauge/Bar/Lead"), 0) << "an empty cart shows no lead";
    EXPECT_EQ(SliderOf("Game/Cart Gauge/Bar/Main"), 0);
    const int half = Cart()->Capacity() / 2;
    ASSERT_GT(half, 0);
    Load(half);
    // Read before the frame is played, as the value both fills are measured against.
    const float share = Cart()->CapacityPercent();
    Frame();
    EXPECT_FLOAT_EQ(SliderOf("Game/Cart Gauge/Bar/Lead"), share + game::UICapacity::LEAD);
    // The main fill starts after the lead: it eases towards last frame's share.
    EXPECT_FLOAT_EQ(SliderOf("Game/Cart Gauge/Bar/Main"), 0);
    Frame();
    // Each frame closes 3 * DT of the remaining gap. The fill was at 0, so its first step is share
    // * 3 * DT.
    EXPECT_NEAR(SliderOf("Game/Cart Gauge/Bar/Main"), share * 3 * ui_test::DT, 1e-5f);
    Seconds(3);
    // After 3 seconds at that rate about e^-9 of the gap is left, roughly 0.0001, well inside the
    // tolerance.
    EXPECT_NEAR(SliderOf("Game/Cart Gauge/Bar/Main"), share, 1e-3f);
    EXPECT_FALSE(Gauge()->IsFull());
}

TEST_F(HudTest, TheFullMarkerFollowsTheEasedFillNotTheCart) {
    MakeLevel();
    auto* pulse = Get<game::FXScaleCurve>("Game/Cart Gauge/Full");
    auto* fill = Get<game::TweenScale>("Game/Cart Gauge/Full/Fill");
    // A full cart gives the fill a target of 1, but the marker waits for the eased value to pass
    // FULL.
    Load(Cart()->Capacity());
    Frame();
    EXPECT_TRUE(Cart()->IsFull());
    EXPECT_FALSE(Gauge()->IsFull()) << "the eased fill is still low";
    EXPECT_FALSE(pulse->IsPlaying());
    // The fill passes 0.95 after about one second (e^-3 is 0.05) and is near 0.998 after two.
    Seconds(2);
    EXPECT_TRUE(Gauge()->IsFull());
    EXPECT_GT(Gauge()->CurPercent(), game::UICapacity::FULL);
    EXPECT_TRUE(pulse->IsPlaying());
    EXPECT_TRUE(fill->State());
    EXPECT_TRUE(TintIn("Game/Cart Gauge/Full/Icon"));
    // Sold: the marker goes out once the eased fill is back at 0.95 or below.
    Cart()->Sell(Cart()->Amount());
    Frame();
    // One frame after the sale the fill has hardly begun to fall, so the marker outlasts the load
    // for a moment.
    EXPECT_TRUE(Gauge()->IsFull()) << "the eased fill is still above";
    Seconds(2);
    EXPECT_FALSE(Gauge()->IsFull());
    EXPECT_FALSE(pulse->IsPlaying());
    EXPECT_FALSE(fill->State());
    EXPECT_FALSE(TintIn("Game/Cart Gauge/Full/Icon"));
}

TEST_F(HudTest, TheFullMarkerIgnoresAnUnchangedValue) {
    MakeLevel();
    game::UICapacity* gauge = Gauge();
    // Driven through its property; the same value twice does nothing the second time.
    auto* fill = Get<game::TweenScale>("Game/Cart Gauge/Full/Fill");
    gauge->SetIsFull(true);
    EXPECT_TRUE(fill->State());
    // Puts the marker's fill out without telling the gauge, which still holds full. If the second
    // SetIsFull(true) did any work, the fill would light again.
    fill->ForceSetState(false);
    gauge->SetIsFull(true);
    EXPECT_FALSE(fill->State()) << "an unchanged value leaves the marker alone";
}

TEST_F(HudTest, TheProgressBarHasANodePerNodeAlongItsStrip) {
    MakeLevel();
    game::UIProgress* bar = Bar();
    const auto nodes = MapOneNodes();
    ASSERT_EQ(bar->Nodes().size(), nodes.size()) << "no node of map 1 is at the end";
    const float width = bar->areaNode->Width();
    // With the strip 860 wide, a node at 25 % belongs at x = 0.25 * 860 = 215.
    EXPECT_NEAR(width, 860, 1);
    for (size_t i = 0; i < nodes.size(); ++i) {
        SCOPED_TRACE(i);
        game::UIProgressNode* widget = bar->Nodes()[i].Get();
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->Type(), nodes[i].type);
        EXPECT_FLOAT_EQ(widget->percent, nodes[i].percent);
        EXPECT_NEAR(widget->GetComponent<engine::RectTransform>()->AnchoredPosition().x,
                    nodes[i].percent * width, 1e-3f);
        // A start node has no reward, so its whole badge is hidden. Every other type shows the
        // badge with just the one icon that matches it.
        const bool reward = nodes[i].type != NodeType::Start;
        EXPECT_EQ(widget->areaReward->Owner().ActiveSelf(), reward);
        EXPECT_EQ(widget->iconMoney->Owner().ActiveSelf(), nodes[i].type == NodeType::Money);
        EXPECT_EQ(widget->iconDiamond->Owner().ActiveSelf(), nodes[i].type == NodeType::Diamond);
        EXPECT_EQ(widget->iconFinish->Owner().ActiveSelf(), nodes[i].type == NodeType::Clear);
    }
    // The two ends are widgets of their own. At no progress the start already counts as reached.
    EXPECT_TRUE(bar->nodeStart->Activated());
    EXPECT_FALSE(bar->nodeEnd->Activated());
}

TEST_F(HudTest, CrushingTheLevelReachesTheNodesItPasses) {
    MakeLevel();
    game::UIProgress* bar = Bar();
    BreakFragments(20);  // 20 % of the level
    Seconds(4);
    // The lead fill runs ahead of the true progress by LEAD, while the main fill below settles on
    // the progress itself.
    EXPECT_NEAR(SliderOf("Game/Progress/Lead"), 0.2f + game::UIProgress::LEAD, 1e-4f);
    EXPECT_NEAR(SliderOf("Game/Progress/Main"), game->Progress(), 1e-6f);
    for (const auto& ref : bar->Nodes()) {
        game::UIProgressNode* node = ref.Get();
        // Compared in both directions, so a node lit too early fails just like one left dark.
        EXPECT_EQ(node->Activated(), node->percent <= game->Progress()) << node->percent;
    }
    // A reached reward node lit its icon and popped its badge.
    game::UIProgressNode* money = bar->Nodes()[1].Get();
    EXPECT_TRUE(money->Activated());
    EXPECT_TRUE(money->iconMoney->State());
    EXPECT_TRUE(money->areaReward->State());
    EXPECT_TRUE(money->fill->State());
    EXPECT_FALSE(bar->Nodes()[3].Get()->fill->State()) << "25 % is not reached";
}

TEST_F(HudTest, NodesAtTheEndGiveTheEndNodeTheirTypeAndMakeNoWidget) {
    // Start and Money get widgets, which makes two. The nodes at 0.95 and 0.99 both fall to the
    // end node: it is first given Diamond and then Clear, so only the finish icon may remain.
    MakeLevel({{NodeType::Start, 0, 0},
               {NodeType::Money, 0.5f, 10},
               {NodeType::Diamond, 0.95f, 3},
               {NodeType::Clear, 0.99f, 0}});
    game::UIProgress* bar = Bar();
    EXPECT_EQ(bar->Nodes().size(), 2u);
    EXPECT_EQ(bar->nodeEnd->Type(), NodeType::Clear) << "the later one decides";
    EXPECT_TRUE(bar->nodeEnd->iconFinish->Owner().ActiveSelf());
    EXPECT_FALSE(bar->nodeEnd->iconDiamond->Owner().ActiveSelf());
}

TEST_F(HudTest, TheOptionsButtonSwapsTheHudForTheOptionsShowingTheSavedOptions) {
    // Sound off and haptics on put the two knobs on opposite sides, so a page that ignored the
    // saved options would fail on at least one of them.
    player->enableSound = false;
    player->enableHaptic = true;
    player->qualityLevel = game::QualityData::QualityLevelType::Low;
    MakeLevel();
    EXPECT_FALSE(Shown("Options"));
    TapOn("Game/Options Button");
    // Long enough for one page to go out and the other to come in; the hidden page's object is
    // checked only after that.
    Seconds(0.6f);
    EXPECT_TRUE(ui->pageOptions->State());
    EXPECT_FALSE(ui->pageGame->State());
    EXPECT_FALSE(Shown("Game"));
    // The switches' knobs sit where the saved options put them, also on a page first shown now.
    auto knob = [this](const char* option) {
        return Get<engine::RectTransform>(std::string("Options/") + option + "/Switch/Knob")
            ->AnchoredPosition()
            .x;
    };
    EXPECT_NEAR(knob("Sound"), -62, 0.5f);
    EXPECT_NEAR(knob("Haptics"), 62, 0.5f);
    EXPECT_EQ(TextOf("Options/Quality/Selector/Value"), "LOW");
    TapOn("Options/Close");
    Seconds(0.6f);
    EXPECT_FALSE(Shown("Options"));
    EXPECT_TRUE(ui->pageGame->State());
    // A widget inside the page is checked as well, to see that the HUD's contents came back and
    // not just its state.
    EXPECT_TRUE(Shown("Game/Joystick"));
}

TEST_F(HudTest, OptionsOverTheUpgradePageCloseBackToTheHud) {
    MakeLevel();
    Open(game::Events::UI_UPGRADE_OPEN);
    ASSERT_TRUE(ui->pageUpgrade->State());
    // Emits the event of the options button directly, since the upgrade page is the one open at
    // this point.
    game::EventBus::Emit(game::Events::UI_BUTTON_OPTIONS);
    Seconds(0.6f);
    EXPECT_TRUE(ui->pageOptions->State());
    EXPECT_FALSE(ui->pageUpgrade->State());
    EXPECT_FALSE(ui->pageGame->State());
    game::EventBus::Emit(game::Events::UI_BUTTON_OPTIONS_CLOSE);
    Seconds(0.6f);
    EXPECT_TRUE(ui->pageGame->State());
    EXPECT_FALSE(ui->pageUpgrade->State()) << "the HUD comes back, not the upgrade page";
    EXPECT_FALSE(Shown("Upgrade"));
}

// --- Nodes, counters and anchors on their own ------------------------------------------------

class HudPiecesTest : public ui_test::UiFixture {
protected:
    // Builds a node with a fill, a reward badge and three icons inside the badge, then keeps it in
    // `node`. The sounds are taken from the fixture's members at the time of the call, so a test
    // that wants other sounds, or none, must change them first.
    game::UIProgressNode* Node(NodeType type) {
        engine::RectTransform* r = Widget("Node");
        node = r->Owner().AddComponent<game::UIProgressNode>();
        node->fill =
            Widget("Fill", {40, 40}, {0, 0}, &r->GetTransform())->Owner().AddComponent<game::TweenScale>();
        engine::RectTransform* badge = Widget("Reward", {70, 70}, {0, 60}, &r->GetTransform());
        node->areaReward = badge->Owner().AddComponent<game::TweenScale>();
        // Goes through the addresses of the node's fields, so each new icon is stored straight
        // into its own field.
        for (auto* icon : {&node->iconMoney, &node->iconDiamond, &node->iconFinish}) {
            engine::RectTransform* i = Widget("Icon", {50, 50}, {0, 0}, &badge->GetTransform());
            i->Owner().AddComponent<engine::Image>();
            *icon = i->Owner().AddComponent<game::TweenColor>();
        }
        node->audioActivated = activated;
        node->audioRewardMoney = money;
        node->audioRewardDiamond = diamond;
        node->audioRewardFinish = finish;
        // Comes last because the type decides which icons and badge are shown, and those have to
        // be in place by then.
        node->SetType(type);
        return node;
    }
    game::AudioData* activated = Sound("activated");
    game::AudioData* money = Sound("money");
    game::AudioData* diamond = Sound("diamond");
    game::AudioData* finish = Sound("finish");
    game::UIProgressNode* node = nullptr;
};

TEST_F(HudPiecesTest, AReachedNodePlaysTheSoundsOfItsTypeOnce) {
    // Plays expected from one activation. A Start node is silent; the others play the common sound
    // and the one for their own type, and no other.
    const struct {
        NodeType type;
        int activated, money, diamond, finish;
    } cases[] = {
        {NodeType::Start, 0, 0, 0, 0},
        {NodeType::Money, 1, 1, 0, 0},
        {NodeType::Diamond, 1, 0, 1, 0},
        {NodeType::Clear, 1, 0, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // Fresh sounds for each case: the ones before are still playing.
        activated = Sound("activated");
        money = Sound("money");
        diamond = Sound("diamond");
        finish = Sound("finish");
        Node(c.type);
        node->SetActivated(true);
        // The node is already activated, so this must not add to the counts below.
        node->SetActivated(true);  // once only
        EXPECT_EQ(Plays(activated), c.activated);
        EXPECT_EQ(Plays(money), c.money);
        EXPECT_EQ(Plays(diamond), c.diamond);
        EXPECT_EQ(Plays(finish), c.finish);
        EXPECT_TRUE(node->fill->State());
        // The badge pops only where there is a reward to show.
        EXPECT_EQ(node->areaReward->State(), c.type != NodeType::Start);
        // Going back only empties the fill; the icons keep their reached colour.
        node->SetActivated(false);
        EXPECT_FALSE(node->fill->State());
        if (c.type != NodeType::Start) {
            // Both icons are checked whatever the type, because reaching a node colours all its
            // icons and not only the visible one.
            EXPECT_TRUE(node->iconMoney->State());
            EXPECT_TRUE(node->iconFinish->State());
        }
        // Reached again: the sounds again.
        node->SetActivated(true);
        // Twice the count of a single activation: a Money node is now at 2, a Start node still at
        // 0.
        EXPECT_EQ(Plays(activated), 2 * c.activated);
        // Removed at once, so the next case starts without this widget. `node` must not be used
        // again until Node() has set it.
        engine::DestroyImmediate(&node->Owner());
    }
}

TEST_F(HudPiecesTest, AReachedRewardNodeWithoutItsSoundIsReportedOnce) {
    // Has to come before Node(), which copies the member into the widget.
    activated = nullptr;
    Node(NodeType::Money);
    // Capturing starts once the node is built, so only errors from the activations are counted.
    engine::LogCapture cap;
    node->SetActivated(true);
    node->SetActivated(false);
    node->SetActivated(true);
    // Two activations without the sound still give a single error.
    EXPECT_EQ(cap.Errors().size(), 1u);
    EXPECT_EQ(Plays(money), 2) << "the type's own sound still plays";
}

TEST_F(HudPiecesTest, ALifeCounterPulsesItsIconOnlyWhenALifeIsLost) {
    auto* lives = Widget("Lives")->Owner().AddComponent<game::UILifeCounter>();
    lives->text = Label("Count", &lives->GetTransform());
    engine::RectTransform* icon = Widget("Heart", {60, 60}, {0, 0}, &lives->GetTransform());
    auto* pulse = icon->Owner().AddComponent<game::TweenScale>();
    pulse->valueIn = engine::Vec3(1);
    pulse->valueOut = engine::Vec3(1.5f, 1.5f, 1);
    pulse->timeIn = 0.3f;
    // Starts the icon at its resting scale of 1. Its out value of 1.5 is the size a pulse begins
    // from, returning to 1 within 0.3 seconds.
    pulse->ForceSetState(true);
    lives->icon = pulse;
    // From 0 to 3 is a gain, so the text changes and the icon stays still.
    lives->SetCount(3);
    EXPECT_EQ(lives->text->GetText(), "3");
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(icon->GetTransform().LocalScale().x, 1) << "gaining lives does not pulse";
    lives->SetCount(2);
    EXPECT_EQ(lives->Count(), 2);
    EXPECT_EQ(lives->text->GetText(), "2");
    // No frame has been played since the loss, so the scale has to jump up inside SetCount itself.
    EXPECT_GT(icon->GetTransform().LocalScale().x, 1.3f);
}

TEST_F(HudPiecesTest, AHealthBarKeepsItsValueWithinTheBar) {
    engine::RectTransform* r = Widget("Health", {400, 40});
    auto* slider = r->Owner().AddComponent<engine::Slider>();
    auto* bar = r->Owner().AddComponent<game::UIHealthBar>();
    // Pairs of input and expected value: 0.4 passes unchanged, 1.7 is cut to 1 and -2 is raised to
    // 0. Bar and slider must agree on the limited value.
    for (const auto& [in, out] : std::vector<std::pair<float, float>>{{0.4f, 0.4f}, {1.7f, 1}, {-2, 0}}) {
        bar->SetValue(in);
        EXPECT_FLOAT_EQ(bar->Value(), out);
        EXPECT_FLOAT_EQ(slider->Value(), out);
    }
    EXPECT_EQ(bar->Slider(), slider);
}

TEST_F(HudPiecesTest, ASceneAnchorFollowsItsObjectOnScreen) {
    engine::SceneObject* eye = engine::SceneObject::Create("Camera");
    auto* camera = eye->AddComponent<engine::Camera>();
    camera->isMain = true;
    eye->transform.SetPosition(engine::Vec3(0, 0, -10));
    canvasObject->AddComponent<engine::RectTransform>();
    canvasObject->AddComponent<game::UIGame>();
    engine::RectTransform* r = Widget("Tag", {100, 40});
    auto* anchor = r->Owner().AddComponent<game::UISceneAnchor>();
    engine::SceneObject* crate = engine::SceneObject::Create("Crate");
    anchor->target = crate;
    anchor->uiOffset = engine::Vec2(0, 50);
    Frame();
    // The crate is at the origin, straight ahead of the camera, so it falls on the middle of the
    // screen. Adding the offset of (0, 50) gives the expected position.
    EXPECT_NEAR(r->AnchoredPosition().x, 0, 0.01f);
    EXPECT_NEAR(r->AnchoredPosition().y, 50, 0.01f);
    crate->transform.SetPosition(engine::Vec3(2, 0, 0));
    Frame();
    // Kept as a copy, to compare with the position after the target is gone.
    const engine::Vec2 moved = r->AnchoredPosition();
    EXPECT_GT(moved.x, 10);
    EXPECT_EQ(anchor->UiPos(), moved);
    // Without a target it stays where it was.
    anchor->target = nullptr;
    engine::DestroyImmediate(crate);
    Frame();
    EXPECT_EQ(r->AnchoredPosition(), moved);
}

}  // namespace
