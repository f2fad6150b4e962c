// Lifecycle order of objects built in code: creation, activation, OnStart timing, the
// order of one frame, and callbacks that change activation while the runtime walks a tree.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "Recorder.h"
#include "engine/core/Destroy.h"
#include "engine/core/Routine.h"

using namespace engine;
using namespace core_test;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {
using Lifecycle = CoreTest;
}

TEST_F(Lifecycle, AttachCreatesDepthFirstAndActivationFollowsTheHierarchy) {
    SceneObject* root = Dormant("Root");
    root->AddComponent<Rec>();
    root->AddComponent<Rec>();
    SceneObject* a = Dormant("A", root);
    a->AddComponent<Rec>();
    Dormant("A1", a)->AddComponent<Rec>();
    SceneObject* b = Dormant("B", root, /*active=*/false);
    auto* bRec = b->AddComponent<Rec>();
    Dormant("C", root)->AddComponent<Rec>();

    rt.Attach(root, nullptr);
    EXPECT_THAT(Events(),
                ElementsAre("Root.0 create", "Root.0 enable", "Root.1 create", "Root.1 enable", "A.0 create",
                            "A.0 enable", "A1.0 create", "A1.0 enable", "C.0 create", "C.0 enable"));
    EXPECT_FALSE(bRec->IsCreated()) << "a component on an inactive object waits for its first activation";

    Events().clear();
    b->SetActive(true);
    EXPECT_THAT(Events(), ElementsAre("B.0 create", "B.0 enable"));

    Events().clear();
    root->SetActive(false);
    EXPECT_THAT(Events(), ElementsAre("Root.0 disable", "Root.1 disable", "A.0 disable", "A1.0 disable",
                                      "B.0 disable", "C.0 disable"));
    EXPECT_FALSE(b->ActiveInHierarchy());
    EXPECT_TRUE(b->ActiveSelf());

    Events().clear();
    root->SetActive(true);
    EXPECT_THAT(EventsWith("create"), IsEmpty()) << "OnCreate runs once per component";
    EXPECT_EQ(Events().size(), 6u);

    // A disabled component keeps its place and is skipped by activation until enabled again.
    Events().clear();
    auto* r1 = root->GetComponents<Rec>()[1];
    r1->SetEnabled(false);
    root->SetActive(false);
    root->SetActive(true);
    EXPECT_THAT(EventsWith("Root."), ElementsAre("Root.1 disable", "Root.0 disable", "Root.0 enable"));
    Events().clear();
    r1->SetEnabled(true);
    EXPECT_THAT(Events(), ElementsAre("Root.1 enable"));
}

// When does OnStart run? Always in the start phase of the first frame in which the component
// is enabled, and never in the frame that enabled it once that frame's start phase is over.
struct StartCase {
    const char* name;
    int64_t expectedStartFrame;
    // Builds the case around `host` (an active object's FrameRec); returns how to find the
    // component to watch once the frames have run.
    std::function<std::function<Rec*()>(FrameRec& host)> setup;
};

TEST_F(Lifecycle, OnStartRunsBeforeTheFirstFrameOfTheComponent) {
    const StartCase cases[] = {
        {"created before the first frame", 1,
         [](FrameRec& host) {
             Rec* c = host.Owner().AddComponent<FrameRec>();
             return [c] { return c; };
         }},
        {"added during OnFrame of frame 1", 2,
         [](FrameRec& host) {
             auto made = std::make_shared<Rec*>(nullptr);
             host.onFrame = [made](FrameRec& self) {
                 if (Time::FrameCount() == 1) *made = self.Owner().AddComponent<FrameRec>();
             };
             return [made] { return *made; };
         }},
        {"disabled, enabled in OnFrame of frame 3", 4,
         [](FrameRec& host) {
             Rec* c = host.Owner().AddComponent<FrameRec>();
             c->SetEnabled(false);
             host.onFrame = [c](FrameRec&) {
                 if (Time::FrameCount() == 3) c->SetEnabled(true);
             };
             return [c] { return c; };
         }},
        {"object activated by a scheduled call in frame 2", 3,
         [](FrameRec& host) {
             SceneObject* o = SceneObject::Create("Late", &host.GetTransform());
             o->SetActive(false);
             Rec* c = o->AddComponent<FrameRec>();
             host.CallAfter(1.5f / 60.0f, [o] { o->SetActive(true); });
             return [c] { return c; };
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime local;
        auto* host = SceneObject::Create("Host")->AddComponent<FrameRec>();
        auto watchedOf = c.setup(*host);
        local.RunFrames(5);
        Rec* watched = watchedOf();
        ASSERT_NE(watched, nullptr);
        EXPECT_EQ(watched->starts, 1);
        EXPECT_EQ(watched->startFrame, c.expectedStartFrame);
        auto* f = dynamic_cast<FrameRec*>(watched);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->firstFrame, c.expectedStartFrame)
            << "the first OnFrame follows OnStart in the same frame";
        host->onFrame = nullptr;
    }
}

TEST_F(Lifecycle, ComponentAddedInOnFrameIsAliveInsideTheCallAndStartsNextFrame) {
    SceneObject* o = SceneObject::Create("Spawner");
    auto* spawner = o->AddComponent<FrameRec>();
    spawner->tag = "spawner";
    FrameRec* made = nullptr;
    spawner->onFrame = [&made](FrameRec& self) {
        if (made) return;
        SceneObject* child = SceneObject::Create("Made", &self.GetTransform());
        made = child->AddComponent<FrameRec>();
        // Already created and enabled inside AddComponent, so fields set now are seen by OnStart.
        EXPECT_TRUE(made->IsCreated());
        EXPECT_EQ(made->enables, 1);
        EXPECT_FALSE(made->IsStarted());
        made->value = 42;
    };
    rt.Frame(1 / 60.f);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->frames, 0) << "no OnFrame in the frame that made it";
    rt.Frame(1 / 60.f);
    EXPECT_EQ(made->startFrame, 2);
    EXPECT_EQ(made->valueAtStart, 42);
    EXPECT_EQ(made->frames, 1);
    EXPECT_THAT(EventsWith("Made"),
                ElementsAre("Made.0 create", "Made.0 enable", "Made.0 start", "Made.0 frame"));
}

namespace {
// Logs each moment of a frame it takes part in.
class Stepper : public Rec {
public:
    void OnPhysicsStep() override { Note("physics"); }
    void OnFrame() override { Note("frame"); }
    void OnLateFrame() override { Note("late"); }
    Routine Loop() {
        for (;;) {
            co_await NextFrame();
            Note("routine");
        }
    }
};
}  // namespace

TEST_F(Lifecycle, OneFrameRunsItsPhasesInOrder) {
    SceneObject* o = SceneObject::Create("S");
    auto* s = o->AddComponent<Stepper>();
    s->StartRoutine(s->Loop());
    rt.Frame(0.02f);  // physics runs before the start phase, so frame 1 has no step for s
    Events().clear();
    s->CallAfter(0, [s] { s->Note("call"); });
    Destroy(o);
    rt.Frame(0.02f);
    EXPECT_THAT(Events(), ElementsAre("S.0 physics", "S.0 frame", "S.0 routine", "S.0 call", "S.0 late",
                                      "S.0 disable", "S.0 destroy"));
}

TEST_F(Lifecycle, PassiveComponentsAreNeverInTheFrameLists) {
    SceneObject* root = SceneObject::Create("Root");
    auto* active = root->AddComponent<FrameRec>();
    for (int i = 0; i < 100; ++i) SceneObject::Create("P", &root->transform)->AddComponent<Passive>();
    // Decided from the class when the component is made, before any frame has run.
    EXPECT_EQ(rt.HookListSize(Component::HOOK_FRAME), 1u);
    EXPECT_EQ(rt.HookListSize(Component::HOOK_LATE_FRAME), 0u);
    rt.RunFrames(3);
    EXPECT_EQ(rt.HookListSize(Component::HOOK_FRAME), 1u);
    EXPECT_EQ(active->frames, 3);
}

// A frame hook that calls the base version (a common habit) keeps its class in the lists.
struct ChainingRec : Component {
    int frames = 0, lateFrames = 0;
    void OnFrame() override {
        Component::OnFrame();
        frames++;
    }
    void OnLateFrame() override {
        Component::OnLateFrame();
        lateFrames++;
    }
};

TEST_F(Lifecycle, AHookThatChainsToTheBaseKeepsRunning) {
    auto* first = SceneObject::Create("A")->AddComponent<ChainingRec>();
    rt.RunFrames(2);
    // A second instance of the class made after the first has run its hooks is listed too.
    auto* second = SceneObject::Create("B")->AddComponent<ChainingRec>();
    rt.RunFrames(3);
    EXPECT_EQ(first->frames, 5);
    EXPECT_EQ(first->lateFrames, 5);
    EXPECT_EQ(second->frames, 3);
    EXPECT_EQ(rt.HookListSize(Component::HOOK_FRAME), 2u);
}

// Components made without knowing their class (a plain unique_ptr) are called on every hook and
// still behave: the base hooks do nothing.
TEST_F(Lifecycle, AComponentOfUnknownClassRunsTheHooksItHas) {
    SceneObject* o = SceneObject::Create("U");
    auto* rec = static_cast<FrameRec*>(o->AddComponent(std::unique_ptr<Component>(new FrameRec())));
    o->AddComponent(std::unique_ptr<Component>(new Passive()));
    rt.RunFrames(2);
    EXPECT_EQ(rec->frames, 2);
}

// ---------------------------------------------------------------------------------------------
// Callbacks that change activation while the runtime is walking the tree.

TEST_F(Lifecycle, ComponentThatDeactivatesItsOwnObjectInOnEnable) {
    SceneObject* o = Dormant("O");
    auto* first = o->AddComponent<FrameRec>();
    auto* second = o->AddComponent<FrameRec>();
    SceneObject* child = Dormant("Kid", o);
    auto* kid = child->AddComponent<FrameRec>();
    first->onEnable = [once = true](Rec& self) mutable {
        if (std::exchange(once, false)) self.Owner().SetActive(false);
    };
    rt.Attach(o, nullptr);
    EXPECT_THAT(Events(), ElementsAre("O.0 create", "O.0 enable", "O.0 disable"));
    EXPECT_FALSE(second->IsCreated());
    EXPECT_FALSE(kid->IsCreated());
    rt.RunFrames(2);
    EXPECT_EQ(first->starts + first->frames + second->creates + kid->creates, 0);

    Events().clear();
    o->SetActive(true);
    EXPECT_THAT(Events(),
                ElementsAre("O.0 enable", "O.1 create", "O.1 enable", "Kid.0 create", "Kid.0 enable"));
    rt.Frame(1 / 60.f);
    EXPECT_EQ(first->starts, 1);
    EXPECT_EQ(second->frames, 1);
    EXPECT_EQ(kid->frames, 1);
}

TEST_F(Lifecycle, ComponentThatDeactivatesItsParentInOnCreate) {
    SceneObject* parent = Dormant("P");
    parent->AddComponent<Rec>();
    SceneObject* child = Dormant("C", parent);
    auto* spoiler = child->AddComponent<Rec>();
    auto* after = child->AddComponent<Rec>();
    SceneObject* sibling = Dormant("S", parent);
    auto* sib = sibling->AddComponent<Rec>();
    spoiler->onCreate = [parent](Rec&) { parent->SetActive(false); };
    rt.Attach(parent, nullptr);
    EXPECT_THAT(Events(), ElementsAre("P.0 create", "P.0 enable", "C.0 create", "P.0 disable"));
    EXPECT_EQ(spoiler->enables, 0) << "its object went inactive before its OnEnable";
    EXPECT_FALSE(after->IsCreated());
    EXPECT_FALSE(sib->IsCreated());
    EXPECT_FALSE(child->ActiveInHierarchy());

    Events().clear();
    parent->SetActive(true);
    EXPECT_THAT(Events(), ElementsAre("P.0 enable", "C.0 enable", "C.1 create", "C.1 enable", "S.0 create",
                                      "S.0 enable"));
}

struct SiblingCase {
    const char* name;
    bool deactivateParent;  // else the watcher's own object goes inactive
    std::vector<std::string> expected;
};

TEST_F(Lifecycle, ComponentThatActivatesASiblingInOnDisable) {
    const SiblingCase cases[] = {
        // The sibling's parent stays active: it comes to life inside the OnDisable.
        {"own object deactivated", false, {"A.0 disable", "B.0 create", "B.0 enable"}},
        // The parent is going inactive: the sibling is only marked active and waits.
        {"parent deactivated", true, {"A.0 disable"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime local;
        Events().clear();
        SceneObject* parent = Dormant("P");
        SceneObject* a = Dormant("A", parent);
        auto* watcher = a->AddComponent<Rec>();
        SceneObject* b = Dormant("B", parent, /*active=*/false);
        auto* sib = b->AddComponent<Rec>();
        watcher->onDisable = [b](Rec&) { b->SetActive(true); };
        local.Attach(parent, nullptr);
        Events().clear();
        (c.deactivateParent ? parent : a)->SetActive(false);
        EXPECT_THAT(Events(), ElementsAreArray(c.expected));
        EXPECT_TRUE(b->ActiveSelf());
        if (c.deactivateParent) {
            EXPECT_FALSE(sib->IsCreated());
            Events().clear();
            watcher->onDisable = nullptr;
            parent->SetActive(true);
            EXPECT_THAT(Events(), ElementsAre("A.0 enable", "B.0 create", "B.0 enable"));
        }
        EXPECT_EQ(sib->creates, 1);
        EXPECT_EQ(sib->enables, 1);
        watcher->onDisable = nullptr;  // not again in the runtime's teardown
    }
}

TEST_F(Lifecycle, ComponentsAddedWhileTheRuntimeIterates) {
    // Added from OnCreate during activation: created once, enabled once.
    SceneObject* o = Dormant("O");
    auto* maker = o->AddComponent<Rec>();
    o->AddComponent<Rec>();
    maker->onCreate = [](Rec& self) { self.Owner().AddComponent<Rec>()->tag = "extra"; };
    rt.Attach(o, nullptr);
    // The tag is set after AddComponent returns, so the extra one logs under its index.
    EXPECT_THAT(Events(), ElementsAre("O.0 create", "O.2 create", "O.2 enable", "O.0 enable", "O.1 create",
                                      "O.1 enable"));
    for (Rec* r : o->GetComponents<Rec>()) {
        EXPECT_EQ(r->creates, 1);
        EXPECT_EQ(r->enables, 1);
    }

    // Added from OnFrame to the object being iterated, many times over: each starts next frame.
    Events().clear();
    auto* grower = o->AddComponent<FrameRec>();
    grower->tag = "grower";
    grower->onFrame = [once = true](FrameRec& self) mutable {
        if (!std::exchange(once, false)) return;
        for (int i = 0; i < 20; ++i) self.Owner().AddComponent<FrameRec>()->tag = "new";
    };
    rt.Frame(1 / 60.f);
    EXPECT_EQ(EventsWith("new frame").size(), 0u);
    EXPECT_EQ(EventsWith("new start").size(), 0u);
    rt.Frame(1 / 60.f);
    EXPECT_EQ(EventsWith("new start").size(), 20u);
    EXPECT_EQ(EventsWith("new frame").size(), 20u);
}

TEST_F(Lifecycle, OnFrameThatDisablesOrDestroysOthers) {
    // One actor and, after it in the frame list, victims of each kind; and one before it.
    SceneObject* root = SceneObject::Create("Root");
    auto* early = SceneObject::Create("Early", &root->transform)->AddComponent<FrameRec>();
    auto* actor = SceneObject::Create("Actor", &root->transform)->AddComponent<FrameRec>();
    auto* disabled = SceneObject::Create("Disabled", &root->transform)->AddComponent<FrameRec>();
    SceneObject* hiddenObject = SceneObject::Create("Hidden", &root->transform);
    auto* hidden = hiddenObject->AddComponent<FrameRec>();
    SceneObject* doomedObject = SceneObject::Create("Doomed", &root->transform);
    auto* doomed = doomedObject->AddComponent<FrameRec>();
    auto* doomedComponent = SceneObject::Create("Part", &root->transform)->AddComponent<FrameRec>();
    Ref<FrameRec> doomedRef(doomed), partRef(doomedComponent);
    rt.Frame(1 / 60.f);  // everyone starts and runs once
    actor->onFrame = [=, once = true](FrameRec&) mutable {
        if (!std::exchange(once, false)) return;
        disabled->SetEnabled(false);
        hiddenObject->SetActive(false);
        Destroy(doomedObject);
        Destroy(doomedComponent);
        // Toggling the earlier one must not get it called twice.
        early->SetEnabled(false);
        early->SetEnabled(true);
    };
    Events().clear();
    rt.Frame(1 / 60.f);
    EXPECT_EQ(disabled->frames, 1) << "disabled before its turn: no call";
    EXPECT_EQ(hidden->frames, 1) << "deactivated before its turn: no call";
    EXPECT_EQ(early->frames, 2);
    EXPECT_FALSE(doomedRef);
    EXPECT_FALSE(partRef);
    EXPECT_EQ(EventsWith("Doomed.0 destroy").size(), 1u);
    EXPECT_EQ(EventsWith("Doomed.0 disable").size(), 1u);
    EXPECT_EQ(EventsWith("Part.0 destroy").size(), 1u);

    rt.RunFrames(2);
    EXPECT_EQ(disabled->frames, 1);
    EXPECT_EQ(hidden->frames, 1);
    EXPECT_EQ(early->frames, 4);
    EXPECT_EQ(actor->frames, 4);
}
