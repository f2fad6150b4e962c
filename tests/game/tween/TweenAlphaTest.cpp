// The fade component's state machine: requests in and out, forced replays, inactive objects,
// delays, completion steps and event lists, on the engine's frame loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Destroy.h"
#include "engine/core/Ref.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/WorldText.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/tween/TweenAlpha.h"
#include "tests/game/tween/TweenFixture.h"

namespace {

using engine::CanvasGroup;
using engine::EaseKind;
using game::Tweenable;
using game::TweenAlpha;
using namespace tween_test;

// Most tests request a fade on a CanvasGroup, advance the frame loop by Run in seconds or Frames
// in frames, and read the opacity back from the group. State() tells which end was requested,
// Shown() what is on screen, and the two counters how often each direction completed. With linear
// eases the opacity follows elapsed time, so halfway through a one-second fade it is 0.5.
class TweenAlphaTest : public TweenTest {
protected:
    void SetUp() override {
        object = Make();
        group = object->AddComponent<CanvasGroup>();
        // Added after the group, because the component reads its target's opacity as the origin
        // value when it is added.
        alpha = object->AddComponent<TweenAlpha>();
        // The default ease is OutCubic, which would make the halfway values below something other
        // than 0.5.
        alpha->easeIn = EaseKind::Linear;
        alpha->easeOut = EaseKind::Linear;
        // Counting starts before any request, so a completion that comes too early is seen as
        // well.
        inCalls.Watch(alpha->onInComplete);
        outCalls.Watch(alpha->onOutComplete);
    }
    float Shown() const { return group->alpha; }

    engine::SceneObject* object = nullptr;
    CanvasGroup* group = nullptr;
    TweenAlpha* alpha = nullptr;
    Calls inCalls, outCalls;
};

TEST_F(TweenAlphaTest, NewComponentHoldsTheDefaults) {
    // Made without an object or content, so the values are those the class itself sets. Content
    // that leaves a field out depends on them.
    TweenAlpha fresh;
    EXPECT_EQ(fresh.valueIn, 1.0f);
    EXPECT_EQ(fresh.valueOut, 0.0f);
    EXPECT_EQ(fresh.timeIn, 1.0f);
    EXPECT_EQ(fresh.timeOut, 1.0f);
    EXPECT_EQ(fresh.easeIn, EaseKind::OutCubic);
    EXPECT_EQ(fresh.easeOut, EaseKind::OutCubic);
    EXPECT_EQ(fresh.delayIn, 0.0f);
    EXPECT_EQ(fresh.delayOut, 0.0f);
    EXPECT_FALSE(fresh.multiplier);
    EXPECT_EQ(fresh.startState, Tweenable::StartStateType::None);
    EXPECT_FALSE(fresh.activeWhenIn);
    EXPECT_FALSE(fresh.disactiveWhenOut);
    EXPECT_FALSE(fresh.triggerOutWhenInComplete);
    EXPECT_FALSE(fresh.destroyWhenOut);
    EXPECT_TRUE(fresh.ignoreTimeScale);
    EXPECT_TRUE(fresh.onInComplete.Empty());
    EXPECT_TRUE(fresh.onOutComplete.Empty());
    EXPECT_FALSE(fresh.state);
    EXPECT_EQ(fresh.OriginValue(), 0.0f);
    EXPECT_EQ(fresh.CurValue(), 0.0f);
}

TEST_F(TweenAlphaTest, InPlaysFromTheOutValueAndCompletesOnce) {
    alpha->In();
    EXPECT_TRUE(alpha->State());  // the state changes when the tween is requested
    // In writes the out value within the call, before a frame has run.
    EXPECT_FLOAT_EQ(Shown(), 0.0f);
    Run(0.5f);
    EXPECT_NEAR(Shown(), 0.5f, EPS);
    EXPECT_EQ(inCalls.count, 0);
    Run(0.5f);
    EXPECT_FLOAT_EQ(Shown(), 1.0f);
    EXPECT_EQ(inCalls.count, 1);
    // A further second at rest: the completion must not repeat, and no out tween may follow, since
    // triggerOutWhenInComplete is off.
    Run(1.0f);
    EXPECT_EQ(inCalls.count, 1);
    EXPECT_EQ(outCalls.count, 0);
    EXPECT_TRUE(alpha->State());
}

TEST_F(TweenAlphaTest, InWhileMovingInLetsTheTweenGoOn) {
    alpha->In();
    Run(0.5f);
    // The state is already in, so this request is ignored. A restart would drop the value to 0 and
    // move the completion half a second later, and the checks below would fail.
    alpha->In();
    EXPECT_NEAR(Shown(), 0.5f, EPS);  // no snap back to the out value
    Run(0.5f);
    EXPECT_FLOAT_EQ(Shown(), 1.0f);
    EXPECT_EQ(inCalls.count, 1);
}

TEST_F(TweenAlphaTest, OutWhileMovingInSnapsToInAndPlaysTheWholeOut) {
    alpha->In();
    Run(0.5f);
    // The value jumps from 0.5 to the in value and then takes the full timeOut: 1 at once, 0.5
    // after half a second, 0 after a whole one.
    alpha->Out();
    EXPECT_FALSE(alpha->State());
    EXPECT_FLOAT_EQ(Shown(), 1.0f);
    Run(0.5f);
    EXPECT_NEAR(Shown(), 0.5f, EPS);
    Run(0.5f);
    EXPECT_FLOAT_EQ(Shown(), 0.0f);
    // The interrupted in tween never completes.
    EXPECT_EQ(inCalls.count, 0);
    EXPECT_EQ(outCalls.count, 1);
}

TEST_F(TweenAlphaTest, InWhileMovingOutSnapsToOutAndPlaysTheWholeIn) {
    // Puts the fade at rest in without a tween, so there is no in completion to count from this
    // step.
    alpha->ForceSetState(true);
    alpha->Out();
    Run(0.5f);
    alpha->In();
    EXPECT_FLOAT_EQ(Shown(), 0.0f);
    Run(1.0f);
    EXPECT_FLOAT_EQ(Shown(), 1.0f);
    // The out tween was cut off after half a second and must not report completion later.
    EXPECT_EQ(outCalls.count, 0);
    EXPECT_EQ(inCalls.count, 1);
}

TEST_F(TweenAlphaTest, ForcedRequestsReplayFromTheOtherEnd) {
    // A plain request is ignored when the state already matches; the first two rows show that the
    // forced ones still play. Every row starts from the end opposite to its goal, whatever was
    // shown before.
    struct Case {
        const char* name;
        bool startIn;
        // A pointer to member lets each row name the request it makes.
        void (TweenAlpha::*force)();
        float snappedTo, endsAt;
        bool endState;
        int inCompletions, outCompletions;
    } cases[] = {
        {"ForceIn while in", true, &TweenAlpha::ForceIn, 0.0f, 1.0f, true, 1, 0},
        {"ForceOut while out", false, &TweenAlpha::ForceOut, 1.0f, 0.0f, false, 0, 1},
        {"ForceIn while out", false, &TweenAlpha::ForceIn, 0.0f, 1.0f, true, 1, 0},
        {"ForceOut while in", true, &TweenAlpha::ForceOut, 1.0f, 0.0f, false, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Brings the fade to the row's starting end and stops whatever the previous row left. The
        // counters are cleared before the request so that each row counts from 0.
        alpha->ForceSetState(c.startIn);
        inCalls.count = outCalls.count = 0;
        (alpha->*c.force)();
        EXPECT_FLOAT_EQ(Shown(), c.snappedTo);
        EXPECT_EQ(alpha->State(), c.endState);
        Run(1.0f);
        EXPECT_FLOAT_EQ(Shown(), c.endsAt);
        // Both counters are compared, so a completion reported for the wrong direction fails too.
        EXPECT_EQ(inCalls.count, c.inCompletions);
        EXPECT_EQ(outCalls.count, c.outCompletions);
    }
}

TEST_F(TweenAlphaTest, RequestsOnInactiveObjects) {
    // The requests are made while the child is inactive. Whether it ends up active in the
    // hierarchy decides between a real tween with completion and a plain jump to the end value.
    struct Case {
        const char* name;
        bool activeWhenIn;
        bool parentInactive;
        bool goIn;
        bool activeAfter;  // in the hierarchy, right after the request
        float shownAfterRequest;
        int completions;  // of the requested direction, after the tween's time
    } cases[] = {
        // Nothing to see moving: the value jumps and no completion steps run.
        {"in, plain", false, false, true, false, 1.0f, 0},
        {"in, activates itself", true, false, true, true, 0.0f, 1},
        {"in, activated but under an inactive parent", true, true, true, false, 1.0f, 0},
        // Only a request towards in activates the object.
        {"out, activeWhenIn set", true, false, false, false, 0.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::SceneObject* parent = Make("Parent");
        engine::SceneObject* child = Make("Child", parent);
        auto* g = child->AddComponent<CanvasGroup>();
        auto* a = child->AddComponent<TweenAlpha>();
        a->easeIn = a->easeOut = EaseKind::Linear;
        a->activeWhenIn = c.activeWhenIn;
        // An out request needs the state to be in first; otherwise it would be ignored as already
        // out.
        if (!c.goIn) a->ForceSetState(true);
        Calls done;
        done.Watch(c.goIn ? a->onInComplete : a->onOutComplete);
        // Deactivated after the set-up, so the request below is the first thing that happens to
        // the inactive object.
        child->SetActive(false);
        if (c.parentInactive) parent->SetActive(false);

        if (c.goIn)
            a->In();
        else
            a->Out();
        // The state follows the request even where nothing can be seen moving.
        EXPECT_EQ(a->State(), c.goIn);
        // In the third row the child turns itself on but its parent is off, so it stays inactive
        // in the hierarchy and the value jumps to 1.
        EXPECT_EQ(child->ActiveInHierarchy(), c.activeAfter);
        EXPECT_FLOAT_EQ(g->alpha, c.shownAfterRequest);
        Run(1.0f);
        // After a second every row has reached its end value, jumped or tweened; the completion
        // count is what tells the two apart.
        EXPECT_FLOAT_EQ(g->alpha, c.goIn ? 1.0f : 0.0f);
        EXPECT_EQ(done.count, c.completions);
        engine::Destroy(parent);
        // Destruction finishes in a frame. It has to happen here, while the counter the child's
        // event list reports to still exists.
        Frames(1);
    }
}

TEST_F(TweenAlphaTest, DelayKeepsTheValueFrozenUntilTheTweenMoves) {
    alpha->delayIn = 0.5f;
    // Half a second of delay and half a second of fade give 0 at 0.25 s, about 0 at 0.5 s, 0.5 at
    // 0.75 s and 1 at 1 s.
    alpha->timeIn = 0.5f;
    alpha->In();
    Run(0.25f);
    EXPECT_TRUE(alpha->State());  // a tween in its delay counts as moving in
    EXPECT_FLOAT_EQ(Shown(), 0.0f);
    Run(0.25f);
    // The delay ends around this frame, so the value is compared with a margin, unlike the exact
    // check inside the delay.
    EXPECT_NEAR(Shown(), 0.0f, EPS);
    Run(0.25f);
    EXPECT_NEAR(Shown(), 0.5f, EPS);
    Run(0.25f);
    EXPECT_FLOAT_EQ(Shown(), 1.0f);
    EXPECT_EQ(inCalls.count, 1);
}

TEST_F(TweenAlphaTest, TheStartValueIsReadWhenTheDelayEnds) {
    alpha->delayIn = 0.5f;
    alpha->In();
    Run(0.25f);
    alpha->SetValue(0.4f);  // someone else moved it meanwhile
    // The remaining 0.25 s of delay and half of the one-second fade: 0.4 + 0.5 * (1 - 0.4) = 0.7.
    // With the start value taken at the request it would be 0.5.
    Run(0.25f + 0.5f);
    EXPECT_NEAR(Shown(), 0.7f, EPS);
}

TEST_F(TweenAlphaTest, OutCompletionSetsStateDestroysDeactivatesThenInvokes) {
    alpha->destroyWhenOut = true;
    alpha->disactiveWhenOut = true;
    alpha->ForceSetState(true);
    // Apart from called, each default is the opposite of what the listener should see, so a value
    // that was not recorded cannot pass.
    struct Seen {
        bool called = false, state = true, activeSelf = true, destroying = false;
    } seen;
    // The listener looks at the state, the active flag and the pending destruction at the moment
    // it is called, which shows that these steps come before it.
    alpha->onOutComplete.AddListener([&] {
        seen = {true, alpha->State(), object->ActiveSelf(), object->IsDestroying()};
    });
    // The raw pointer cannot tell that the object is gone; the Ref becomes null when it is.
    engine::Ref<engine::SceneObject> ref(object);
    alpha->Out();
    // The one-second fade takes 60 frames: after 59 it must still be running, and the next one
    // completes it.
    Frames(59);
    EXPECT_FALSE(seen.called);
    Frames(1);
    ASSERT_TRUE(seen.called);
    EXPECT_FALSE(seen.state);
    EXPECT_FALSE(seen.activeSelf);
    EXPECT_TRUE(seen.destroying);
    EXPECT_FALSE(ref.Get());  // gone at the end of that frame
}

TEST_F(TweenAlphaTest, InCompletionInvokesThenTriggersTheDelayedOutAndTheDestroy) {
    alpha->triggerOutWhenInComplete = true;
    alpha->destroyWhenOut = true;
    // In runs from 0 to 1 s, the delay to 1.5 s and the out tween to 2.5 s. The four Run calls
    // stop at 1, 1.5, 2 and 2.5 s.
    alpha->delayOut = 0.5f;
    bool stateWhenInvoked = false;
    alpha->onInComplete.AddListener([&] { stateWhenInvoked = alpha->State(); });
    engine::Ref<engine::SceneObject> ref(object);
    alpha->In();
    Run(1.0f);
    EXPECT_EQ(inCalls.count, 1);
    EXPECT_TRUE(stateWhenInvoked);  // the out tween starts after the listeners ran
    EXPECT_FALSE(alpha->State());   // ... and is requested at once
    EXPECT_FLOAT_EQ(Shown(), 1.0f);
    Run(0.5f);
    EXPECT_NEAR(Shown(), 1.0f, EPS);  // waiting out delayOut
    Run(0.5f);
    EXPECT_NEAR(Shown(), 0.5f, EPS);
    Run(0.5f);
    EXPECT_EQ(outCalls.count, 1);
    // destroyWhenOut takes effect as well when the out tween was started by the in completion
    // rather than by a call.
    EXPECT_FALSE(ref.Get());
}

TEST_F(TweenAlphaTest, WritingTheSameStateRestartsFromTheCurrentValue) {
    alpha->In();
    Run(0.5f);
    // Unlike In, SetState is not ignored when the state already matches, and unlike ForceIn it
    // does not snap to the other end.
    alpha->SetState(true);
    EXPECT_NEAR(Shown(), 0.5f, EPS);
    Run(0.5f);
    // A fresh one-second tween from 0.5 is half way, not done.
    EXPECT_NEAR(Shown(), 0.75f, EPS);
    // The first tween would have completed at this moment, so a count of 0 shows that it was
    // replaced.
    EXPECT_EQ(inCalls.count, 0);
    Run(0.5f);
    EXPECT_FLOAT_EQ(Shown(), 1.0f);
    EXPECT_EQ(inCalls.count, 1);
    // At rest in, the same write runs the in tween again (no visible change) and completes.
    alpha->SetState(true);
    Run(1.0f);
    EXPECT_EQ(inCalls.count, 2);
}

TEST_F(TweenAlphaTest, StartStateIsAppliedBeforeTheFirstFrame) {
    // storedState stands for a state saved in content. With None it is kept and the opacity stays
    // untouched at 0.7; In and Out override it and move the value to their end.
    struct Case {
        Tweenable::StartStateType start;
        bool storedState;
        bool state;
        float shown;
    } cases[] = {
        {Tweenable::StartStateType::None, true, true, 0.7f},
        {Tweenable::StartStateType::None, false, false, 0.7f},
        {Tweenable::StartStateType::In, false, true, 1.0f},
        {Tweenable::StartStateType::Out, true, false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.start));
        engine::SceneObject* o = Make();
        auto* g = o->AddComponent<CanvasGroup>();
        g->alpha = 0.7f;
        auto* a = o->AddComponent<TweenAlpha>();
        a->startState = c.start;
        a->state = c.storedState;
        // Setting the fields alone changes nothing; the start state waits for the first frame.
        EXPECT_FLOAT_EQ(g->alpha, 0.7f);
        Frames(1);
        EXPECT_EQ(a->State(), c.state);
        EXPECT_FLOAT_EQ(g->alpha, c.shown);
        engine::Destroy(o);
        Frames(1);
    }
}

TEST_F(TweenAlphaTest, StoredInStateMakesTheFirstInDoNothing) {
    group->alpha = 0.7f;
    alpha->state = true;
    Frames(1);
    // The state already says in, so the request is ignored and the opacity stays at 0.7, although
    // the in value is 1.
    alpha->In();
    Run(1.0f);
    EXPECT_FLOAT_EQ(Shown(), 0.7f);
    EXPECT_EQ(inCalls.count, 0);
}

TEST_F(TweenAlphaTest, IgnoreTimeScaleChoosesTheClock) {
    // On the scaled clock one second at scale 0.5 is half a second of fade, so 0.5 is shown; at
    // scale 0 the fade stays at its start. When the scale is ignored, both end at 1.
    struct Case {
        bool ignoreTimeScale;
        float timeScale;
        float shownAfterOneSecond;
    } cases[] = {{true, 0.0f, 1.0f}, {false, 0.0f, 0.0f}, {false, 0.5f, 0.5f}, {true, 0.5f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.ignoreTimeScale) + " at time scale " + std::to_string(c.timeScale));
        engine::Time::SetTimeScale(c.timeScale);
        alpha->ignoreTimeScale = c.ignoreTimeScale;
        // Rows share one component, and the first one leaves it in, where a plain In would be
        // ignored. The forced request also starts each row from 0.
        alpha->ForceIn();
        Run(1.0f);
        EXPECT_NEAR(Shown(), c.shownAfterOneSecond, EPS);
    }
}

TEST_F(TweenAlphaTest, MultiplierScalesByTheOriginOpacity) {
    engine::SceneObject* o = Make();
    auto* g = o->AddComponent<CanvasGroup>();
    // Has to be set before the component is added, since that is when the origin is read. The
    // fixture's own object already has its component, so a new one is made.
    g->alpha = 0.5f;
    auto* a = o->AddComponent<TweenAlpha>();
    a->multiplier = true;
    EXPECT_FLOAT_EQ(a->OriginValue(), 0.5f);
    a->In();
    Run(1.0f);
    // CurValue is the fade's value before scaling: 1 here, shown as 1 * 0.5 = 0.5.
    EXPECT_FLOAT_EQ(a->CurValue(), 1.0f);
    EXPECT_FLOAT_EQ(g->alpha, 0.5f);
}

TEST_F(TweenAlphaTest, TheFirstTargetOnTheObjectIsFadedAndKeepsItsColour) {
    // The values double as indices into the colour array, where slot 0 for the group stays empty.
    // Img to World must remain consecutive for the loop at the end of the test.
    enum Target { Group, Img, Sprite, UiText, World };
    // Each row pairs two neighbours in the order of preference, so together they fix the whole
    // chain from group to world text. The less preferred one is added first, which rules out that
    // the order of adding decides.
    struct Case {
        const char* name;
        std::vector<Target> present;
        Target faded;
    } cases[] = {
        {"group before image", {Img, Group}, Group},
        {"image before sprite", {Sprite, Img}, Img},
        {"sprite before text", {UiText, Sprite}, Sprite},
        {"text before world text", {World, UiText}, UiText},
        {"world text alone", {World}, World},
    };
    const engine::Color tint{0.2f, 0.4f, 0.6f, 0.5f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::SceneObject* o = Make();
        CanvasGroup* g = nullptr;
        engine::Color* colours[5] = {};
        for (Target t : c.present) {
            switch (t) {
                case Group:
                    g = o->AddComponent<CanvasGroup>();
                    g->alpha = 0.5f;
                    break;
                case Img:
                    colours[Img] = &o->AddComponent<engine::Image>()->color;
                    break;
                case Sprite:
                    colours[Sprite] = &o->AddComponent<engine::SpriteRenderer>()->color;
                    break;
                case UiText:
                    colours[UiText] = &o->AddComponent<engine::Text>()->color;
                    break;
                case World:
                    colours[World] = &o->AddComponent<engine::WorldText>()->color;
                    break;
            }
        }
        // The tint must be in place before the fade is added, because its opacity of 0.5 is
        // expected as the origin value.
        for (engine::Color* colour : colours)
            if (colour) *colour = tint;
        auto* a = o->AddComponent<TweenAlpha>();
        EXPECT_FLOAT_EQ(a->OriginValue(), 0.5f);
        a->SetValue(0.25f);
        if (c.faded == Group) {
            EXPECT_FLOAT_EQ(g->alpha, 0.25f);
        }
        for (int t = Img; t <= World; ++t) {
            if (!colours[t]) continue;
            const engine::Color& got = *colours[t];
            // Just the chosen target takes the new opacity. In the group row no colour is the
            // target, so the image keeps 0.5.
            EXPECT_FLOAT_EQ(got.a, t == c.faded ? 0.25f : 0.5f) << "target " << t;
            EXPECT_FLOAT_EQ(got.r, tint.r);
            EXPECT_FLOAT_EQ(got.g, tint.g);
            EXPECT_FLOAT_EQ(got.b, tint.b);
        }
        engine::Destroy(o);
        Frames(1);
    }
}

TEST_F(TweenAlphaTest, WithoutTargetTheTweensStillRunAndComplete) {
    engine::SceneObject* o = Make("Bare");
    auto* a = o->AddComponent<TweenAlpha>();
    Calls done;
    done.Watch(a->onInComplete);
    a->In();
    Run(1.0f);
    EXPECT_EQ(done.count, 1);
    // The fade keeps a value of its own, which reaches 1 with nothing to write it to; the origin
    // stays 0 because there was nothing to read.
    EXPECT_FLOAT_EQ(a->CurValue(), 1.0f);
    EXPECT_EQ(a->OriginValue(), 0.0f);
}

TEST_F(TweenAlphaTest, ForceSetStateJumpsAndStopsARunningTween) {
    alpha->In();
    Run(0.5f);
    alpha->ForceSetState(false);
    EXPECT_FALSE(alpha->State());
    EXPECT_FLOAT_EQ(Shown(), 0.0f);
    // Longer than the half second the old tween had left, so it would have shown itself by now.
    Run(1.0f);
    // The old in tween neither moves the value back nor flips the state on completing.
    EXPECT_FLOAT_EQ(Shown(), 0.0f);
    EXPECT_FALSE(alpha->State());
    EXPECT_EQ(inCalls.count, 0);
}

TEST_F(TweenAlphaTest, SwitchGoesToTheOtherState) {
    alpha->Switch();
    EXPECT_TRUE(alpha->State());
    Run(1.0f);
    alpha->Switch();
    EXPECT_FALSE(alpha->State());
    // Still 1 right after the second switch: an out tween starts from the in value, where the fade
    // already rests.
    EXPECT_FLOAT_EQ(Shown(), 1.0f);
    Run(1.0f);
    EXPECT_FLOAT_EQ(Shown(), 0.0f);
    EXPECT_EQ(inCalls.count, 1);
    EXPECT_EQ(outCalls.count, 1);
}

TEST_F(TweenAlphaTest, ReachedThroughTheBaseOperations) {
    Tweenable& base = *alpha;
    base.In();
    EXPECT_TRUE(base.State());
    Run(1.0f);
    // Through the base, too, this starts a tween from the current value rather than only storing
    // the state, which is why one out completion is counted.
    base.SetState(false);
    Run(1.0f);
    EXPECT_FLOAT_EQ(Shown(), 0.0f);
    EXPECT_EQ(outCalls.count, 1);
}

TEST_F(TweenAlphaTest, ARunningTweenOutlivesItsComponentHarmlessly) {
    // The three rows end the component's normal life halfway through a fade. After destruction
    // nothing may be reported, while a disabled component still finishes.
    struct Case {
        const char* name;
        bool destroyObject;
        bool disableOnly;
    } cases[] = {{"component destroyed", false, false},
                 {"object destroyed", true, false},
                 {"component disabled", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::SceneObject* o = Make();
        const engine::Ref<engine::SceneObject> ref(o);
        auto* g = o->AddComponent<CanvasGroup>();
        auto* a = o->AddComponent<TweenAlpha>();
        a->easeIn = EaseKind::Linear;
        int done = 0;
        a->onInComplete.AddListener([&] { ++done; });
        a->In();
        Run(0.5f);
        if (c.disableOnly) {
            // Disabling does not stop the fade.
            a->SetEnabled(false);
            Run(0.5f);
            EXPECT_FLOAT_EQ(g->alpha, 1.0f);
            EXPECT_EQ(done, 1);
        } else {
            // The cast gives both branches of the conditional a common pointer type, since an
            // object and a component are otherwise unrelated pointers.
            engine::Destroy(c.destroyObject ? static_cast<engine::Object*>(o) : a);
            Run(1.0f);  // the tween's calls find nothing to write to
            EXPECT_EQ(done, 0);
        }
        // In the second row the object is gone already, and the Ref says so; the other rows clean
        // up here, before the counter that the listener captured goes out of scope.
        if (ref) engine::Destroy(ref.Get());
        Frames(1);
    }
}

}  // namespace
