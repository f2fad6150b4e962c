// Where the members of the tween family part ways: the same rule asked of every member, with
// what each one answers as data.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>

#include "engine/core/Destroy.h"
#include "engine/core/Ref.h"
#include "game/tween/TweenAlpha.h"
#include "game/tween/TweenAudioPitch.h"
#include "game/tween/TweenAudioVolume.h"
#include "game/tween/TweenColor.h"
#include "game/tween/TweenMPB.h"
#include "game/tween/TweenOutlineWidth.h"
#include "game/tween/TweenPPVWeight.h"
#include "game/tween/TweenPosition.h"
#include "game/tween/TweenRotation.h"
#include "game/tween/TweenScale.h"
#include "game/tween/TweenSize.h"
#include "tests/game/tween/TweenFixture.h"

namespace {

using engine::EaseKind;
using engine::SceneObject;
using namespace tween_test;

// One member on its own object, seen through the operations they all share.
struct Member {
    // A plain pointer that owns nothing. The tests destroy the object at the end of each pass, or
    // find it already destroyed by the tween itself.
    SceneObject* object = nullptr;
    std::function<void(bool)> setState;
    std::function<bool()> state;
    std::function<void(bool)> writeStateField;  // as a scene set-up would
    std::function<void(bool)> forceSetState;
    engine::EventList* onIn = nullptr;
    engine::EventList* onOut = nullptr;
    // Set for types that have a destroyWhenOut field. It decides whether the object is expected to
    // be gone once the out tween has completed.
    bool hasDestroy = false;
    // Stays empty where the type has neither flag. Calling an empty std::function throws, so test
    // it first.
    std::function<void()> destroyAndDeactivateWhenOut;
    std::function<void()> setActiveWhenIn;  // null where the member has no such flag
};

class TweenFamilyRulesTest : public TweenTest {
public:
    // Builds a fresh object carrying one T and wraps the shared operations in lambdas, so that the
    // tests can loop over unrelated types without a common base. Differences between the types are
    // settled here at compile time.
    template <class T>
    Member Add(bool startIn) {
        Member m;
        m.object = Make(typeid(T).name());
        T* c = AddConfigured<T>(m.object, [startIn](T& t) {
            // One linear second each way keeps the timing easy to follow: Run(0.5f) is 30 frames
            // and ends exactly halfway.
            t.timeIn = t.timeOut = 1.0f;
            t.easeIn = t.easeOut = EaseKind::Linear;
            if constexpr (std::is_same_v<decltype(t.startState), bool>)
                t.startState = startIn;
            else
                t.startState =
                    startIn ? game::Tweenable::StartStateType::In : game::Tweenable::StartStateType::Out;
        });
        // The lambdas hold the bare component pointer, so none of them may be called once the
        // object has been destroyed.
        m.setState = [c](bool v) { c->SetState(v); };
        m.state = [c] { return c->State(); };
        // Assigns the field directly and so bypasses SetState: no tween is started or stopped by
        // it.
        m.writeStateField = [c](bool v) { c->state = v; };
        m.forceSetState = [c](bool v) { c->ForceSetState(v); };
        m.onIn = &c->onInComplete;
        m.onOut = &c->onOutComplete;
        // The requires test depends on T, so a type without the field skips the statement instead
        // of failing to compile, and the function stays empty.
        if constexpr (requires { c->activeWhenIn; }) m.setActiveWhenIn = [c] { c->activeWhenIn = true; };
        // A type with destroyWhenOut must also have disactiveWhenOut, or this branch does not
        // compile. Setting both at once lets one run show the order of the steps.
        if constexpr (requires { c->destroyWhenOut; }) {
            m.hasDestroy = true;
            m.destroyAndDeactivateWhenOut = [c] { c->destroyWhenOut = c->disactiveWhenOut = true; };
        } else if constexpr (requires { c->disactiveWhenOut; }) {
            m.destroyAndDeactivateWhenOut = [c] { c->disactiveWhenOut = true; };
        }
        return m;
    }
};

// The order in which a finished out tween destroys the object, deactivates it and calls its
// listeners. InvokeOnly means that the listeners are called and the object is left as it was.
enum class OutSteps { DestroyDeactivateInvoke, InvokeDestroyDeactivate, InvokeOnly };
enum class Activation { TowardsIn, EitherWay, Never };

struct Rules {
    const char* name;
    // Points to one instantiation of Add. It needs a fixture to be called on, hence the
    // (this->*r.add)(...) form in the tests.
    Member (TweenFamilyRulesTest::*add)(bool);
    bool sameWriteRestarts;
    bool inactiveJumps;
    bool completionSetsState;
    OutSteps outSteps;
    bool earlyWriteKeepsState;  // a state written before the first frame survives it
    Activation activation;      // of the object, with activeWhenIn set
};

// The tests below walk this whole table, so a new row is put through all the rules. Values are
// matched by position, and the neighbouring bools can be swapped without a compile error, so check
// them against the order in Rules.
const Rules RULES[] = {
    {"TweenAlpha", &TweenFamilyRulesTest::Add<game::TweenAlpha>, true, true, true,
     OutSteps::DestroyDeactivateInvoke, false, Activation::TowardsIn},
    {"TweenColor", &TweenFamilyRulesTest::Add<game::TweenColor>, true, true, true,
     OutSteps::DestroyDeactivateInvoke, false, Activation::TowardsIn},
    {"TweenScale", &TweenFamilyRulesTest::Add<game::TweenScale>, false, false, false,
     OutSteps::InvokeDestroyDeactivate, true,
     Activation::TowardsIn},  // its start state was applied on creation
    {"TweenPosition", &TweenFamilyRulesTest::Add<game::TweenPosition>, true, true, true,
     OutSteps::InvokeDestroyDeactivate, false, Activation::EitherWay},
    {"TweenSize", &TweenFamilyRulesTest::Add<game::TweenSize>, false, false, true,
     OutSteps::InvokeDestroyDeactivate, true, Activation::EitherWay},
    {"TweenAudioPitch", &TweenFamilyRulesTest::Add<game::TweenAudioPitch>, false, false, true,
     OutSteps::InvokeDestroyDeactivate, true, Activation::EitherWay},
    {"TweenAudioVolume", &TweenFamilyRulesTest::Add<game::TweenAudioVolume>, false, false, true,
     OutSteps::InvokeDestroyDeactivate, true, Activation::EitherWay},
    {"TweenPPVWeight", &TweenFamilyRulesTest::Add<game::TweenPPVWeight>, false, false, true,
     OutSteps::InvokeDestroyDeactivate, true, Activation::EitherWay},
    {"TweenMPB", &TweenFamilyRulesTest::Add<game::TweenMPB>, false, false, true,
     OutSteps::InvokeDestroyDeactivate, true, Activation::EitherWay},
    {"TweenOutlineWidth", &TweenFamilyRulesTest::Add<game::TweenOutlineWidth>, false, false, true,
     OutSteps::InvokeDestroyDeactivate, true, Activation::Never},
    {"TweenRotation", &TweenFamilyRulesTest::Add<game::TweenRotation>, false, false, false,
     OutSteps::InvokeOnly, false, Activation::Never},
};

TEST_F(TweenFamilyRulesTest, WritingTheStateItAlreadyHas) {
    for (const Rules& r : RULES) {
        SCOPED_TRACE(r.name);
        Member m = (this->*r.add)(false);
        // Lets the start state be applied before anything is requested or counted.
        Frames(1);
        Calls in;
        // The list keeps the address of the counter, so the object is destroyed and a frame is run
        // before the counter goes out of scope.
        in.Watch(*m.onIn);
        m.setState(true);
        Run(0.5f);
        m.setState(true);
        Run(0.5f);
        // A restart needs a full second from the rewrite; an ignored write leaves the first tween.
        EXPECT_EQ(in.count, r.sameWriteRestarts ? 0 : 1);
        Run(0.5f);
        // At 1.5 seconds a tween restarted at 0.5 has just finished, and one that ignored the
        // rewrite must not have fired a second time.
        EXPECT_EQ(in.count, 1);
        engine::Destroy(m.object);
        // Destroy only marks the object. This frame removes it before the next row begins.
        Frames(1);
    }
}

TEST_F(TweenFamilyRulesTest, RequestsOnAnInactiveObject) {
    for (const Rules& r : RULES) {
        SCOPED_TRACE(r.name);
        Member m = (this->*r.add)(false);
        Frames(1);
        Calls in;
        in.Watch(*m.onIn);
        m.object->SetActive(false);
        m.setState(true);
        EXPECT_TRUE(m.state());
        // The flag activeWhenIn was not set here, so a request must leave the object inactive.
        EXPECT_FALSE(m.object->ActiveSelf());
        Run(1.0f);
        // Jumping runs no completion steps; the others tween on regardless.
        EXPECT_EQ(in.count, r.inactiveJumps ? 0 : 1);
        engine::Destroy(m.object);
        Frames(1);
    }
}

TEST_F(TweenFamilyRulesTest, CompletionWritesTheStateAgainOrNot) {
    for (const Rules& r : RULES) {
        SCOPED_TRACE(r.name);
        Member m = (this->*r.add)(false);
        Frames(1);
        m.setState(true);
        m.writeStateField(false);  // changed behind the component's back while it moves
        Run(1.0f);
        // The field holds false while the tween runs towards in. A member that writes its state on
        // completion turns it back to true, while the others keep the false.
        EXPECT_EQ(m.state(), r.completionSetsState);
        engine::Destroy(m.object);
        Frames(1);
    }
}

TEST_F(TweenFamilyRulesTest, OrderOfTheOutCompletionSteps) {
    for (const Rules& r : RULES) {
        SCOPED_TRACE(r.name);
        Member m = (this->*r.add)(true);
        Frames(1);
        if (m.destroyAndDeactivateWhenOut) m.destroyAndDeactivateWhenOut();
        struct {
            bool called = false, activeSelf = false, destroying = false;
        } seen;
        // Takes its snapshot during the call, because afterwards the steps have been carried out
        // in either order and look the same.
        m.onOut->AddListener([&seen, o = m.object] { seen = {true, o->ActiveSelf(), o->IsDestroying()}; });
        // Turns null once the object is gone, whereas m.object would dangle. From here on the
        // object is reached through the reference.
        const engine::Ref<SceneObject> ref(m.object);
        m.setState(false);
        Run(1.0f);
        // Without the call the snapshot holds only its initial values, so the checks below would
        // mean nothing. A failure here ends the test for the remaining rows too.
        ASSERT_TRUE(seen.called);
        const bool stepsFirst = r.outSteps == OutSteps::DestroyDeactivateInvoke;
        EXPECT_EQ(seen.activeSelf, !stepsFirst);
        EXPECT_EQ(seen.destroying, stepsFirst);
        // Destruction takes effect at the end of the frame.
        EXPECT_EQ(ref.Get() == nullptr, m.hasDestroy);
        if (ref) {
            // A surviving object has been deactivated, except by a member that only calls its
            // listeners.
            EXPECT_EQ(ref->ActiveSelf(), r.outSteps == OutSteps::InvokeOnly);
        }
        if (ref) engine::Destroy(ref.Get());
        Frames(1);
    }
}

TEST_F(TweenFamilyRulesTest, AStateWrittenBeforeTheFirstFrame) {
    for (const Rules& r : RULES) {
        SCOPED_TRACE(r.name);
        Member m = (this->*r.add)(true);  // designed to start in
        m.setState(false);
        Frames(1);
        // The start state is in and the early write says out. True means that the first frame
        // applied the start state over the write, false that the write survived.
        EXPECT_EQ(m.state(), !r.earlyWriteKeepsState);
        engine::Destroy(m.object);
        Frames(1);
    }
}

TEST_F(TweenFamilyRulesTest, ActivationOfTheObjectOnRequest) {
    for (const Rules& r : RULES) {
        SCOPED_TRACE(r.name);
        Member m = (this->*r.add)(true);
        Frames(1);
        if (m.setActiveWhenIn) m.setActiveWhenIn();
        m.object->SetActive(false);
        // Out comes first because the member starts in, which makes both requests real changes of
        // state and not repeats that some members ignore.
        m.setState(false);
        EXPECT_EQ(m.object->ActiveSelf(), r.activation == Activation::EitherWay);
        // Members that activate either way have just switched the object on, so it is switched off
        // again to give the second request the same footing.
        m.object->SetActive(false);
        m.setState(true);
        EXPECT_EQ(m.object->ActiveSelf(), r.activation != Activation::Never);
        engine::Destroy(m.object);
        Frames(1);
    }
}

TEST_F(TweenFamilyRulesTest, ForceSetStateStopsARunningTweenEverywhere) {
    for (const Rules& r : RULES) {
        SCOPED_TRACE(r.name);
        Member m = (this->*r.add)(false);
        Frames(1);
        Calls in;
        in.Watch(*m.onIn);
        m.setState(true);
        Run(0.5f);
        m.forceSetState(false);
        // The interrupted tween had half a second left. Waiting a full one would reveal a late
        // completion or a state set back to in.
        Run(1.0f);
        EXPECT_FALSE(m.state());
        EXPECT_EQ(in.count, 0);
        engine::Destroy(m.object);
        Frames(1);
    }
}

}  // namespace
