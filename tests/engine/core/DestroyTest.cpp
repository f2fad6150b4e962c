// Deferred destruction: targets stay usable until the end of the frame, then each component
// gets OnDisable and OnDestroy exactly once and every Ref to the tree goes null.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Recorder.h"
#include "engine/core/Destroy.h"
#include "engine/core/Log.h"

using namespace engine;
using namespace core_test;
using ::testing::ElementsAre;

namespace {
using DestroyTest = CoreTest;

// Calls per component, for one tag.
std::vector<std::string> CallsOf(const std::string& tag) {
    // An event is a tag, a space and the call, so "Doomed.0 disable" gives "disable" for the tag
    // "Doomed.0". Matching the space too keeps the tag "O.1" from picking up events of "O.10".
    std::vector<std::string> out;
    for (auto& e : Events())
        if (e.rfind(tag + " ", 0) == 0) out.push_back(e.substr(tag.size() + 1));
    return out;
}

// Lets a test look at the world in the late phase, after the OnFrame calls of the same frame. The
// callback is skipped while unset or while HooksArmed() is false.
class LateProbe : public Rec {
public:
    std::function<void()> onLate;
    void OnLateFrame() override {
        if (onLate && HooksArmed()) onLate();
    }
};
}  // namespace

TEST_F(DestroyTest, ObjectAndChildrenStayUsableUntilTheEndOfTheFrame) {
    SceneObject* doomed = SceneObject::Create("Doomed");
    doomed->AddComponent<Rec>();
    SceneObject* child = SceneObject::Create("Child", &doomed->transform);
    auto* childRec = child->AddComponent<Rec>();
    SceneObject* grandchild = SceneObject::Create("Grandchild", &child->transform);

    SceneObject* watcherObject = SceneObject::Create("Watcher");
    auto* killer = watcherObject->AddComponent<FrameRec>();
    auto* late = watcherObject->AddComponent<LateProbe>();
    // After the second frame the raw pointers to the doomed tree dangle. From then on the test may
    // only ask these Refs whether the targets still exist.
    Ref<SceneObject> doomedRef(doomed), childRef(child), grandRef(grandchild);
    Ref<Rec> childRecRef(childRec);
    bool seenLate = false;
    killer->onFrame = [&](FrameRec&) {
        // Frame 1 lets everything start, and the request is made in frame 2. The late probe tests
        // for the same number so that it looks within the frame of the request.
        if (Time::FrameCount() != 2) return;
        Destroy(doomed);
        EXPECT_TRUE(doomed->IsDestroying());
        EXPECT_TRUE(child->IsDestroying()) << "children are marked with their parent";
    };
    late->onLate = [&] {
        if (Time::FrameCount() != 2) return;
        seenLate = true;
        // Later in the same frame everything is still there and still active.
        ASSERT_TRUE(doomedRef && childRef && childRecRef);
        EXPECT_TRUE(child->ActiveInHierarchy());
        EXPECT_EQ(childRec->destroys, 0);
        EXPECT_EQ(doomed->transform.ChildCount(), 1);
    };
    rt.Frame(1 / 60.f);
    // Drops create, enable and start, so the lists compared below hold only what the destruction
    // caused.
    Events().clear();
    rt.Frame(1 / 60.f);
    // Without this, a late callback that never ran would skip its checks and the test would still
    // pass.
    EXPECT_TRUE(seenLate);
    EXPECT_FALSE(doomedRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(grandRef);
    EXPECT_FALSE(childRecRef);
    EXPECT_THAT(CallsOf("Doomed.0"), ElementsAre("disable", "destroy"));
    EXPECT_THAT(CallsOf("Child.0"), ElementsAre("disable", "destroy"));
    // The one root left is the watcher.
    EXPECT_EQ(rt.ActiveScene().Roots().size(), 1u);
    rt.Frame(1 / 60.f);
    EXPECT_TRUE(CallsOf("Doomed.0").size() == 2 && CallsOf("Child.0").size() == 2)
        << "no calls after the end";
}

TEST_F(DestroyTest, DestroyingTwiceOrParentAndChildTogetherIsHarmless) {
    SceneObject* o = SceneObject::Create("O");
    auto* r = o->AddComponent<Rec>();
    SceneObject* child = SceneObject::Create("C", &o->transform);
    child->AddComponent<Rec>();
    // The child is queued before its parent, so its entry is already there when the parent marks
    // the whole tree. The two entries counted below are the child and O. The repeated O, the
    // component on it and the null add nothing.
    Destroy(child);
    Destroy(o);
    Destroy(o);
    Destroy(r);
    Destroy(nullptr);
    EXPECT_EQ(rt.PendingDestroyCount(), 2u) << "one entry per target, the rest ignored";
    rt.Frame(1 / 60.f);
    // The start call is there because the destruction waits for the end of this frame, after its
    // start phase. Two requests covering the child still give it a single disable and destroy.
    EXPECT_THAT(CallsOf("O.0"), ElementsAre("create", "enable", "start", "disable", "destroy"));
    EXPECT_THAT(CallsOf("C.0"), ElementsAre("create", "enable", "start", "disable", "destroy"));
    EXPECT_TRUE(rt.ActiveScene().Roots().empty());
}

TEST_F(DestroyTest, DelayedDestroyWaitsForScaledSeconds) {
    SceneObject* o = SceneObject::Create("O");
    Ref<Rec> ref(o->AddComponent<Rec>());
    Destroy(o, 0.35f);
    Destroy(o, 5.0f);  // a later second request changes nothing
    // Three steps of 0.1 reach 0.3 seconds, short of 0.35. The fourth reaches 0.4 and destroys the
    // object within that frame.
    rt.RunFrames(3, 0.1f);
    ASSERT_TRUE(ref);
    EXPECT_FALSE(o->IsDestroying()) << "not queued before its time";
    rt.Frame(0.1f);
    EXPECT_FALSE(ref);
    EXPECT_THAT(CallsOf("O.0"), ElementsAre("create", "enable", "start", "disable", "destroy"));

    // Time scale 0 holds a delayed destroy.
    SceneObject* p = SceneObject::Create("P");
    Ref<SceneObject> pRef(p);
    Destroy(p, 0.1f);
    // Twenty frames of 0.1 would be two seconds, but at scale 0 none of it counts towards the
    // delay. Once the scale is back at 1, a single step of 0.1 is enough.
    Time::SetTimeScale(0);
    rt.RunFrames(20, 0.1f);
    EXPECT_TRUE(pRef);
    Time::SetTimeScale(1);
    rt.Frame(0.1f);
    EXPECT_FALSE(pRef);
}

TEST_F(DestroyTest, DestroyingOneComponentLeavesTheObject) {
    SceneObject* o = SceneObject::Create("O");
    auto* keep = o->AddComponent<FrameRec>();
    // The one to be dropped sits in the middle, so the checks below also show that the rest close
    // the gap and keep their order.
    auto* drop = o->AddComponent<FrameRec>();
    auto* keep2 = o->AddComponent<FrameRec>();
    Ref<FrameRec> dropRef(drop);
    rt.Frame(1 / 60.f);
    Destroy(drop);
    // The list still holds all three, because the request only queues the component until the end
    // of the frame.
    EXPECT_EQ(o->Components().size(), 3u);
    rt.Frame(1 / 60.f);
    EXPECT_FALSE(dropRef);
    ASSERT_EQ(o->Components().size(), 2u);
    EXPECT_EQ(o->Components()[0].get(), keep);
    EXPECT_EQ(o->Components()[1].get(), keep2);
    rt.Frame(1 / 60.f);
    EXPECT_EQ(keep->frames, 3);
    EXPECT_EQ(keep2->frames, 3);
    // The runtime's frame list must lose the component too, not just its object, or it would go on
    // calling freed memory.
    EXPECT_EQ(rt.HookListSize(Component::HOOK_FRAME), 2u);
    EXPECT_THAT(EventsWith("destroy"), ElementsAre("O.1 destroy"));
    EXPECT_EQ(EventsWith("disable").size(), 1u);
}

TEST_F(DestroyTest, NeverActivatedObjectsGetNoCallsAndOnDestroyMayDestroyMore) {
    SceneObject* sleeping = SceneObject::Create("Sleeping");
    sleeping->SetActive(false);
    auto* s = sleeping->AddComponent<Rec>();
    SceneObject* chain = SceneObject::Create("Chain");
    auto* c = chain->AddComponent<Rec>();
    SceneObject* next = SceneObject::Create("Next");
    Ref<SceneObject> nextRef(next);
    // This runs while the queue is being worked through, so the queue has to accept new entries
    // during the pass and reach them before it ends.
    c->onDestroy = [next](Rec&) { Destroy(next); };
    Destroy(sleeping);
    Destroy(chain);
    EXPECT_EQ(s->creates, 0);
    rt.Frame(1 / 60.f);
    // An OnDestroy without an OnCreate before it would clean up things that were never set up, so
    // a component that was never created gets neither call.
    EXPECT_THAT(CallsOf("Sleeping.0"), ::testing::IsEmpty());
    EXPECT_FALSE(nextRef) << "queued from OnDestroy: freed in the same pass";
    EXPECT_TRUE(rt.ActiveScene().Roots().empty());
}

TEST_F(DestroyTest, ObjectsMadeWhileASceneIsTornDownGoWithIt) {
    // Effects spawned from OnDisable / OnDestroy while the scene is replaced belong to the
    // scene being torn down: they get their calls and are freed with it.
    SceneObject* o = SceneObject::Create("O");
    auto* r = o->AddComponent<Rec>();
    std::vector<Ref<FrameRec>> spawned;
    // Builds a handler that spawns an object, which in turn may spawn one more from its own
    // OnDestroy. The size limit and the missing handler on "Again" make the chain end, so this
    // teardown finishes by itself.
    auto spawn = [&spawned](const char* name) {
        return [&spawned, name](Rec&) {
            auto* f = SceneObject::Create(name)->AddComponent<FrameRec>();
            f->onDestroy = [&spawned](Rec&) {
                // Spawns once more from its own OnDestroy.
                if (spawned.size() < 3)
                    spawned.push_back(SceneObject::Create("Again")->AddComponent<FrameRec>());
            };
            spawned.push_back(f);
        };
    };
    r->onDisable = spawn("FromDisable");
    r->onDestroy = spawn("FromDestroy");
    rt.Frame(1 / 60.f);
    // The old scene is torn down inside this call, with no frame in between, so the checks can
    // follow at once.
    rt.ReplaceActiveScene("Next", "scenes/next");
    // The spawned objects must not leak into the new scene either, which is what an empty root
    // list shows.
    EXPECT_TRUE(rt.ActiveScene().Roots().empty());
    // With an empty list the loop below would check nothing and pass.
    ASSERT_FALSE(spawned.empty());
    for (auto& s : spawned) EXPECT_FALSE(s) << "freed with the old scene";
    EXPECT_EQ(rt.HookListSize(Component::HOOK_FRAME), 0u);
    // Further frames would reveal a second destroy call for objects that were already freed.
    rt.RunFrames(2);
    EXPECT_EQ(EventsWith("FromDisable.0 destroy").size(), 1u);
    EXPECT_EQ(EventsWith("FromDestroy.0 destroy").size(), 1u);
}

namespace {
// Spawns another of itself whenever it is destroyed.
class Hydra : public FrameRec {
public:
    // The base call keeps the event log going. The new Hydra then replaces the one being
    // destroyed, so a teardown that waits until nothing is left would never end.
    void OnDestroy() override {
        Rec::OnDestroy();
        SceneObject::Create("Hydra")->AddComponent<Hydra>();
    }
};
}  // namespace

TEST_F(DestroyTest, EndlessSpawningDuringTeardownIsCutOff) {
    SceneObject::Create("Hydra")->AddComponent<Hydra>();
    // Has to exist before the scene is replaced, since the message is logged during that call.
    LogCapture cap;
    rt.ReplaceActiveScene("Next", "");
    EXPECT_TRUE(cap.Contains("keep spawning"));
    // Cutting off the spawning must not leave the last Hydra behind, neither in the new scene nor
    // in the frame list.
    EXPECT_TRUE(rt.ActiveScene().Roots().empty());
    EXPECT_EQ(rt.HookListSize(Component::HOOK_FRAME), 0u);
    rt.Frame(1 / 60.f);
}

// ---------------------------------------------------------------------------------------------
// Immediate destruction.

TEST_F(DestroyTest, AComponentDestroyedImmediatelyIsGoneBeforeTheCallReturns) {
    // No frame runs between DestroyImmediate and the checks after it, so everything they see was
    // done inside the call. The other component must stay untouched.
    SceneObject* o = SceneObject::Create("O");
    auto* keep = o->AddComponent<Rec>();
    auto* doomed = o->AddComponent<FrameRec>();
    doomed->tag = "doomed";
    int calls = 0;
    doomed->CallAfter(0.5f, [&] { calls++; });
    Ref<FrameRec> ref(doomed);
    rt.RunFrames(2);
    ASSERT_EQ(doomed->frames, 2);
    Events().clear();
    DestroyImmediate(doomed);
    EXPECT_THAT(CallsOf("doomed"), ElementsAre("disable", "destroy"));
    EXPECT_FALSE(ref);
    EXPECT_EQ(o->GetComponent<FrameRec>(), nullptr);
    EXPECT_EQ(o->Components().size(), 1u);
    EXPECT_EQ(rt.HookListSize(Component::HOOK_FRAME), 0u);
    rt.RunFrames(60);
    EXPECT_EQ(calls, 0) << "its scheduled call went with it";
    EXPECT_EQ(keep->destroys, 0);
}

TEST_F(DestroyTest, AnObjectDestroyedImmediatelyTakesItsChildrenAtOnce) {
    SceneObject* parent = SceneObject::Create("Parent");
    SceneObject* doomed = SceneObject::Create("Doomed", &parent->transform);
    doomed->AddComponent<Rec>();
    SceneObject::Create("Child", &doomed->transform)->AddComponent<Rec>();
    // Taken before the call, because afterwards the raw pointer may no longer be used.
    Ref<SceneObject> ref(doomed);
    Events().clear();
    DestroyImmediate(doomed);
    EXPECT_FALSE(ref);
    // The parent's child list is updated within the same call, so code that loops over children by
    // index has to expect it to shrink.
    EXPECT_EQ(parent->transform.ChildCount(), 0);
    EXPECT_THAT(CallsOf("Doomed.0"), ElementsAre("disable", "destroy"));
    EXPECT_THAT(CallsOf("Child.0"), ElementsAre("disable", "destroy"));
}

TEST_F(DestroyTest, ImmediateAfterDeferredDestroysOnce) {
    SceneObject* o = SceneObject::Create("O");
    auto* rec = o->AddComponent<Rec>();
    rec->tag = "rec";
    Events().clear();
    Destroy(rec);
    // The queued request from the line above is still pending when the component is freed here.
    // The next frame must cope with a target that is already gone.
    DestroyImmediate(rec);
    rt.Frame(1 / 60.f);
    // No start is listed, which shows that the component went before the frame began. Had the
    // immediate request been put off, the frame would have started it first.
    EXPECT_THAT(CallsOf("rec"), ElementsAre("disable", "destroy"));
}

// Code that is running may not lose its own object: such a request waits for the end of
// the frame, from a hook of the target itself or of another component on the same tree.
TEST_F(DestroyTest, ImmediateOnRunningCodeWaitsForTheEndOfTheFrame) {
    struct Case {
        const char* name;
        bool destroyObject;
    };
    // Both targets contain the running hook: the component directly, the object because it owns
    // that component. Freeing either at once would destroy the code's own state in the middle of
    // the call.
    for (const Case& c : {Case{"the component itself", false}, Case{"its object", true}}) {
        SCOPED_TRACE(c.name);
        SceneObject* o = SceneObject::Create("Self");
        auto* self = o->AddComponent<FrameRec>();
        Ref<SceneObject> ref(o);
        bool stillThere = false;
        self->onFrame = [&](FrameRec& me) {
            if (c.destroyObject) {
                DestroyImmediate(&me.Owner());
            } else {
                DestroyImmediate(&me);
            }
            // Reads through the component after the request, which is only valid because the
            // destruction was put off.
            stillThere = me.Owner().GetComponent<FrameRec>() == &me;
            // Clearing the callback destroys the lambda that is running, along with its captures,
            // so it has to be the last statement. It also stops the hook from asking again in a
            // later frame.
            me.onFrame = nullptr;
        };
        LogCapture log;
        rt.Frame(1 / 60.f);
        EXPECT_TRUE(stillThere);
        // The delay is reported as a warning, so a caller who counted on immediate removal can
        // find out.
        EXPECT_TRUE(log.Contains("DestroyImmediate", Log::Level::Warning));
        if (c.destroyObject)
            EXPECT_FALSE(ref);
        else
            EXPECT_EQ(o->GetComponent<FrameRec>(), nullptr);
        // In the component case the object outlives the check and is removed here before the next
        // round. In the object case it is already freed, so the Ref is asked rather than the raw
        // pointer.
        if (ref) Destroy(o);
        rt.Frame(1 / 60.f);
    }
}
