// Routines (frame-stepped coroutines) and scheduled calls on components.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "Recorder.h"
#include "engine/core/Destroy.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"

using namespace engine;
using namespace core_test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {
using RoutineTest = CoreTest;
using CallTest = CoreTest;

// Sets a flag when a coroutine frame holding it is freed.
struct FreedFlag {
    // Shared with the test, which can still read the value after the coroutine frame that held
    // this guard is gone.
    std::shared_ptr<bool> flag;
    ~FreedFlag() {
        // Ticker passes a null flag when its caller doesn't ask to watch the frame, so null has to
        // be allowed here.
        if (flag) *flag = true;
    }
};

// Coroutine bodies for the tests, written as members so that they can reach Owner() and
// StopAllRoutines(). They log through Say into the same Events() list as the lifecycle notes. Only
// Say adds an "@", so EventsWith("@") picks out the routines' lines and leaves out those such as
// "R.0 create".
class Runner : public FrameRec {
public:
    void Say(const std::string& what) {
        Events().push_back(what + " @" + std::to_string(Time::FrameCount()));
    }

    // The name is taken by value because a coroutine copies its parameters into its frame. A
    // reference to the caller's temporary string would dangle once the routine resumes in a later
    // frame.
    Routine Once(std::string name, detail::WaitAwaiter wait) {
        Say(name + " before");
        co_await std::move(wait);
        Say(name + " after");
    }
    // Loops until something stops it, so the guard's flag turns true only when the suspended frame
    // itself is destroyed.
    Routine Ticker(std::string name, std::shared_ptr<bool> freed = nullptr) {
        FreedFlag guard{std::move(freed)};
        for (;;) {
            co_await NextFrame();
            Say(name + " tick");
        }
    }
    Routine Inner(std::string name) {
        Say(name + " in");
        co_await NextFrame();
        Say(name + " out");
    }
    Routine Quick() {
        Say("quick");
        co_return;
    }
    // Mixes children that wait with one that ends without waiting. Inner costs one frame each
    // time, while Quick returns within the same step.
    Routine Outer() {
        Say("outer start");
        co_await Inner("a");
        Say("between");
        co_await Quick();
        co_await Inner("b");
        Say("outer end");
    }
    // The guard sits in this awaited coroutine and not in Nest, the one that is started. Its flag
    // therefore shows whether a stop reaches down the chain.
    Routine Deepest(std::shared_ptr<bool> freed) {
        FreedFlag guard{std::move(freed)};
        co_await Inner("deep");
        for (;;) co_await NextFrame();
    }
    Routine Nest(std::shared_ptr<bool> freed) { co_await Deepest(std::move(freed)); }
    // Logs again after SetActive(false), to show that the running step is not cut off in the
    // middle. The second wait is where it ends.
    Routine SwitchOffOwnObject() {
        Say("on");
        co_await NextFrame();
        Owner().SetActive(false);
        Say("switched off");
        co_await NextFrame();
        Say("never");
    }
    Routine DestroyOwnObject() {
        co_await NextFrame();
        Destroy(&Owner());
        Say("queued");
        co_await NextFrame();
        Say("never");
    }
    // Stops everything while its first step is still running inside StartRoutine, so no id has
    // been returned to the caller yet.
    Routine StopsItself() {
        Say("self");
        StopAllRoutines();
        co_await NextFrame();
        Say("never");
    }
};

// Holds a function that makes the wait, not the wait itself: each awaiter is moved into one
// routine, and every case starts two.
struct ZeroWaitCase {
    const char* name;
    std::function<detail::WaitAwaiter()> wait;
};
}  // namespace

TEST_F(RoutineTest, ZeroWaitsResumeInTheNextFrameNeverInsideStartRoutine) {
    const ZeroWaitCase cases[] = {
        {"WaitSeconds(0)", [] { return WaitSeconds(0); }},
        {"WaitRealSeconds(0)", [] { return WaitRealSeconds(0); }},
        {"NextFrame()", [] { return NextFrame(); }},
        {"WaitUntil(true)", [] { return WaitUntil([] { return true; }); }},
        {"WaitSeconds(-1)", [] { return WaitSeconds(-1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A runtime of its own for each case, so the expected lines can begin at @0 every time.
        Runtime local;
        Events().clear();
        auto* r = SceneObject::Create("R")->AddComponent<Runner>();
        // Started between frames: runs to its wait at once, resumes in frame 1.
        EXPECT_NE(r->StartRoutine(r->Once("outside", c.wait())), 0u);
        // Only the first half has run: StartRoutine came back at the wait, even for a wait of zero
        // or a condition that is already true.
        EXPECT_THAT(EventsWith("@"), ElementsAre("outside before @0"));
        // Started inside frame 1: resumes in frame 2, not in frame 1's routine phase.
        r->onFrame = [&c](FrameRec& self) {
            // The hook runs in every frame; without this test, frames 2 and 3 would start further
            // routines.
            if (Time::FrameCount() == 1)
                self.StartRoutine(static_cast<Runner&>(self).Once("inside", c.wait()));
        };
        local.RunFrames(3);
        // "side" matches both "outside" and "inside". The order within frame 1 shows that OnFrame
        // runs before waiting routines are resumed.
        EXPECT_THAT(EventsWith("side"), ElementsAre("outside before @0", "inside before @1",
                                                    "outside after @1", "inside after @2"));
        EXPECT_EQ(local.RoutineCount(), 0u);
        r->onFrame = nullptr;
    }
}

TEST_F(RoutineTest, ScaledWaitsHoldAtTimeScaleZeroRealWaitsDoNot) {
    auto* r = SceneObject::Create("R")->AddComponent<Runner>();
    Time::SetTimeScale(0);
    r->StartRoutine(r->Once("scaled", WaitSeconds(0.5f)));
    r->StartRoutine(r->Once("real", WaitRealSeconds(0.5f)));
    // 29 frames of 1/60 s make about 0.483 s, just short of the 0.5 s wait; the real one is due in
    // frame 30.
    rt.RunFrames(29);
    EXPECT_THAT(EventsWith("after"), IsEmpty());
    rt.RunFrames(31);
    EXPECT_THAT(EventsWith("after"), ElementsAre("real after @30"));
    Time::SetTimeScale(2);  // 1/30 s of game time per frame
    rt.RunFrames(15);
    // The scaled wait gained nothing in the first 60 frames. At 1/30 s per frame it needs 0.5 * 30
    // = 15 more, which gives frame 75.
    EXPECT_THAT(EventsWith("after"), ElementsAre("real after @30", "scaled after @75"));
}

TEST_F(RoutineTest, AwaitedRoutinesRunToTheirEndFirst) {
    auto* r = SceneObject::Create("R")->AddComponent<Runner>();
    r->StartRoutine(r->Outer());
    EXPECT_THAT(EventsWith("@"), ElementsAre("outer start @0", "a in @0"));
    rt.RunFrames(3);
    // Just the two waits inside Inner cost a frame. When a child ends, its awaiter goes on in the
    // same step, so "a out", "between", "quick" and "b in" all fall in frame 1.
    EXPECT_THAT(EventsWith("@"), ElementsAre("outer start @0", "a in @0", "a out @1", "between @1",
                                             "quick @1", "b in @1", "b out @2", "outer end @2"));
    EXPECT_EQ(rt.RoutineCount(), 0u);

    // Stopping a routine while it waits inside nested ones frees the whole chain.
    auto freed = std::make_shared<bool>(false);
    // By the time of the stop, Inner has ended and Deepest waits in its own loop, with Nest
    // suspended above it.
    RoutineId id = r->StartRoutine(r->Nest(freed));
    rt.RunFrames(3);
    EXPECT_FALSE(*freed);
    r->StopRoutine(id);
    EXPECT_TRUE(*freed);
    EXPECT_EQ(rt.RoutineCount(), 0u);
}

TEST_F(RoutineTest, DeactivationStopsRoutinesForGood) {
    SceneObject* o = SceneObject::Create("R");
    auto* r = o->AddComponent<Runner>();
    auto freed = std::make_shared<bool>(false);
    r->StartRoutine(r->Ticker("t", freed));
    rt.RunFrames(2);
    o->SetActive(false);
    // Freed inside SetActive(false) itself; no further frame has run.
    EXPECT_TRUE(*freed);
    EXPECT_EQ(rt.RoutineCount(), 0u);
    rt.RunFrames(2);
    o->SetActive(true);
    rt.RunFrames(2);
    EXPECT_THAT(EventsWith("@"), ElementsAre("t tick @1", "t tick @2")) << "not resumed by re-activation";

    // A parent going inactive stops the routines below it too.
    Events().clear();
    SceneObject* parent = SceneObject::Create("P");
    auto* below = SceneObject::Create("C", &parent->transform)->AddComponent<Runner>();
    below->StartRoutine(below->Ticker("below"));
    rt.Frame(1 / 60.f);
    parent->SetActive(false);
    // Switched on again at once, so missing ticks in frames 8 and 9 come from the stopped routine
    // and not from a parent that is still off.
    parent->SetActive(true);
    rt.RunFrames(2);
    EXPECT_THAT(EventsWith("@"), ElementsAre("below tick @7"));

    // Disabling the component alone leaves its routines running.
    Events().clear();
    r->StartRoutine(r->Ticker("enabled-off"));
    r->SetEnabled(false);
    rt.Frame(1 / 60.f);
    EXPECT_THAT(EventsWith("@"), ElementsAre("enabled-off tick @10"));

    // Routines cannot start on an inactive object.
    LogCapture cap;
    o->SetActive(false);
    // Id 0 means that no routine is running under it; started ones get a non-zero id.
    EXPECT_EQ(r->StartRoutine(r->Ticker("x")), 0u);
    EXPECT_TRUE(cap.Contains("inactive", Log::Level::Warning));
}

TEST_F(RoutineTest, StopRoutineAndStopAllRoutines) {
    auto* r = SceneObject::Create("R")->AddComponent<Runner>();
    auto* other = SceneObject::Create("O")->AddComponent<Runner>();
    RoutineId a = r->StartRoutine(r->Ticker("a"));
    RoutineId b = r->StartRoutine(r->Ticker("b"));
    other->StartRoutine(other->Ticker("other"));
    EXPECT_NE(a, b);
    rt.Frame(1 / 60.f);
    r->StopRoutine(a);
    other->StopRoutine(b);  // not its routine: nothing happens
    rt.Frame(1 / 60.f);
    // Affects r's routines only. The one on the other component ticks in all three frames and is
    // the single routine left in the count.
    r->StopAllRoutines();
    rt.Frame(1 / 60.f);
    EXPECT_THAT(EventsWith("a tick"), ElementsAre("a tick @1"));
    EXPECT_THAT(EventsWith("b tick"), ElementsAre("b tick @1", "b tick @2"));
    EXPECT_EQ(EventsWith("other tick").size(), 3u);
    EXPECT_EQ(rt.RoutineCount(), 1u);

    // A routine that stops itself before its first wait never resumes.
    EXPECT_EQ(r->StartRoutine(r->StopsItself()), 0u);
    rt.RunFrames(2);
    EXPECT_THAT(EventsWith("never"), IsEmpty());
    EXPECT_EQ(EventsWith("self").size(), 1u);
}

TEST_F(RoutineTest, RoutineThatEndsItsOwnObject) {
    auto* off = SceneObject::Create("Off")->AddComponent<Runner>();
    auto* gone = SceneObject::Create("Gone")->AddComponent<Runner>();
    Ref<Runner> goneRef(gone);
    off->StartRoutine(off->SwitchOffOwnObject());
    gone->StartRoutine(gone->DestroyOwnObject());
    // Both act in frame 1. The two frames after it would give "never" its chance to appear.
    rt.RunFrames(3);
    // The step that switched the object off runs to its next wait, and that is the last.
    EXPECT_THAT(EventsWith("@"), ElementsAre("on @0", "switched off @1", "queued @1"));
    EXPECT_FALSE(goneRef);
    EXPECT_EQ(rt.RoutineCount(), 0u);
    EXPECT_FALSE(off->Owner().ActiveSelf());
}

// ---------------------------------------------------------------------------------------------
// Scheduled calls

TEST_F(CallTest, CallsRunInDueOrderThenInTheOrderAsked) {
    auto* r = SceneObject::Create("R")->AddComponent<Runner>();
    // Asked for out of order, and with two calls due at 0.1 s, so both the due time and the tie
    // rule are put to the test.
    r->CallAfter(0.3f, [r] { r->Say("c"); });
    r->CallAfter(0.1f, [r] { r->Say("a"); });
    r->CallAfter(0.2f, [r] { r->Say("b"); });
    r->CallAfter(0.1f, [r] { r->Say("a2"); });
    r->CallAfter(0, [r] {
        r->Say("now");
        r->CallAfter(0, [r] { r->Say("from a call"); });
    });
    rt.RunFrames(8, 0.05f);
    // At 0.05 s per frame, 0.1 s falls in frame 2, 0.2 s in frame 4 and 0.3 s in frame 6. The call
    // made in frame 1 with no delay is due at 0.05 s: it waits for frame 2, but runs ahead of the
    // calls due at 0.1 s.
    EXPECT_THAT(EventsWith("@"), ElementsAre("now @1", "from a call @2", "a @2", "a2 @2", "b @4", "c @6"));
}

TEST_F(CallTest, CancelCallsAndGoneOwnersDropTheirCalls) {
    auto* keep = SceneObject::Create("Keep")->AddComponent<Runner>();
    auto* cancel = SceneObject::Create("Cancel")->AddComponent<Runner>();
    SceneObject* doomedObject = SceneObject::Create("Doomed");
    auto* doomed = doomedObject->AddComponent<Runner>();
    SceneObject* host = SceneObject::Create("Host");
    auto* part = host->AddComponent<Runner>();
    bool keepRan = false, cancelRan = false, doomedRan = false, partRan = false, afterCancel = false;
    keep->CallAfter(0.1f, [&] { keepRan = true; });
    cancel->CallAfter(0.1f, [&] { cancelRan = true; });
    doomed->CallAfter(0.1f, [&] { doomedRan = true; });
    part->CallAfter(0.1f, [&] { partRan = true; });
    cancel->CancelCalls();
    cancel->CallAfter(0.1f, [&] { afterCancel = true; });  // a new call after cancelling stands
    Destroy(doomedObject);
    // Destroys the component alone, while its object stays: the calls belong to the component.
    Destroy(part);
    // Ten frames of 1/60 s are about 0.167 s, past the 0.1 s at which all the calls were due.
    rt.RunFrames(10);
    EXPECT_TRUE(keepRan);
    EXPECT_FALSE(cancelRan);
    EXPECT_TRUE(afterCancel);
    EXPECT_FALSE(doomedRan);
    EXPECT_FALSE(partRan);

    // A call that cancels its owner's other calls, due in the same frame.
    bool second = false;
    // Asked for first, so it runs first among calls due at the same time. It has to drop the next
    // one even though that is already due.
    keep->CallAfter(0.05f, [keep] { keep->CancelCalls(); });
    keep->CallAfter(0.05f, [&] { second = true; });
    rt.RunFrames(10);
    EXPECT_FALSE(second);
}
