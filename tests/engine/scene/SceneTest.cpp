// Scene files: creation order, OnStart of loaded and spawned components, switching after the
// frame, asynchronous loads and survivors. Fixtures: tests/fixtures/scenes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "../core/Recorder.h"
#include "engine/content/Assets.h"
#include "engine/content/Generators.h"
#include "engine/content/ProjectLoader.h"
#include "engine/content/Resources.h"
#include "engine/content/Spawn.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/reflect/Codec.h"
#include "engine/scene/SceneManager.h"
#include "support/TestRegistration.h"

using namespace engine;
using namespace core_test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace scene_test {

// A cross-root reference, resolved when the scene loads.
class Link : public Component {
public:
    static void RegisterType();
    Ref<SceneObject> to;
};

// Runs a function from OnLateFrame (after every OnFrame of the frame).
class LateHook : public Component {
public:
    // Stays empty until a test sets it, so the call below checks it first.
    std::function<void()> fn;
    void OnLateFrame() override {
        // The functions capture locals of the test body. TearDown clears the flag, so none of them
        // runs after those locals are gone.
        if (fn && HooksArmed()) fn();
    }
};

}  // namespace scene_test

// The recorders of the core tests, made loadable from scene files.
namespace core_test {
// The quoted name is what a component entry gives as its "type", and the listed field can then be
// set from content files.
RUBBLE_TYPE(Rec, "Rec", Component) {
    type.Field("value", &Rec::value);
}
// Lists no fields of its own and names Rec as its base. The spawn test depends on that: it expects
// a FrameRec to get its value from a template.
RUBBLE_TYPE(FrameRec, "FrameRec", Rec) {}
}  // namespace core_test

namespace scene_test {

RUBBLE_TYPE(Link, "Link", Component) {
    type.Field("to", &Link::to);
}

RUBBLE_TEST_TYPES(Rec, FrameRec, Link);

// Gives each test its own runtime, an empty event list and cleared assets, with the scene fixtures
// as content root. Much of the state used here is static and outlives the runtime, so TearDown has
// to put it back by hand.
class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        Events().clear();
        HooksArmed() = true;
        Assets::Clear();
        Assets::SetContentRoot(std::string(RUBBLE_TEST_DIR) + "/fixtures/scenes");
        rt = std::make_unique<Runtime>();
        ASSERT_TRUE(ProjectLoader::Load());
    }
    void TearDown() override {
        // Comes before the runtime is destroyed, so no hook function can run from here on.
        HooksArmed() = false;
        rt.reset();
        // The asynchronous tests lower this budget, and it would otherwise carry over to the next
        // test.
        SceneManager::SetAsyncBudget(SceneManager::DEFAULT_ASYNC_BUDGET);
        Assets::Clear();
        Assets::ResetErrorCount();
        Assets::SetContentRoot(RUBBLE_CONTENT_DIR);
        Layers::ResetNames();
        ProjectSettings::Reset();
    }
    // Searches the active scene only, by a path of names such as "A/A1/A1a", and gives null when
    // nothing matches. Survivors live in another scene and are not found this way.
    SceneObject* Find(const char* path) { return rt->ActiveScene().Find(path); }
    // Null for a missing object, as for a missing component.
    template <class T>
    T* Get(const char* path) {
        SceneObject* o = Find(path);
        return o ? o->GetComponent<T>() : nullptr;
    }
    // Position of the first event containing text, or -1.
    static int IndexOf(const std::string& text) {
        auto& e = Events();
        for (size_t i = 0; i < e.size(); ++i)
            if (e[i].find(text) != std::string::npos) return static_cast<int>(i);
        return -1;
    }
    // The same search from the end: position of the last event containing text, or -1.
    static int LastIndexOf(const std::string& text) {
        auto& e = Events();
        // The test compares before it decrements, so the unsigned index runs from size - 1 down to
        // 0 and stops without wrapping. An empty list skips the loop.
        for (size_t i = e.size(); i-- > 0;)
            if (e[i].find(text) != std::string::npos) return static_cast<int>(i);
        return -1;
    }
    std::unique_ptr<Runtime> rt;
};

}  // namespace scene_test

using namespace scene_test;

TEST_F(SceneTest, LoadingCreatesDepthFirstInFileOrder) {
    LogCapture cap;
    // LoadNow has the scene in place when it returns, so the checks below run without a frame.
    ASSERT_TRUE(SceneManager::LoadNow("scenes/order"));
    EXPECT_TRUE(cap.Errors().empty());
    // Object before children, components in order, each OnEnable right after its OnCreate; the
    // inactive A2 waits.
    EXPECT_THAT(Events(), ElementsAre("A.0 create", "A.0 enable", "A.1 create", "A.1 enable", "A1.0 create",
                                      "A1.0 enable", "A1a.0 create", "A1a.0 enable", "A3.0 create",
                                      "A3.0 enable", "B.0 create", "B.0 enable"));
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Order");
    EXPECT_EQ(SceneManager::ActiveScenePath(), "scenes/order");
    // A, A1, A1a, A2, A3 and B: the inactive A2 counts as an object although its component has not
    // been created yet.
    EXPECT_EQ(rt->ActiveScene().ObjectCount(), 6u);
    EXPECT_EQ(Get<Link>("B")->to.Get(), Find("A/A1")) << "references across roots resolve";
    EXPECT_EQ(Get<Rec>("A")->value, 1) << "fields are read before anything comes to life";

    Events().clear();
    // Activation makes the waiting calls at once, inside SetActive. OnStart is not among them,
    // since no frame runs here.
    Find("A/A2")->SetActive(true);
    EXPECT_THAT(Events(), ElementsAre("A2.0 create", "A2.0 enable"));
}

TEST_F(SceneTest, LoadedComponentsStartInTheFirstFrameSpawnedOnesInTheNext) {
    ASSERT_TRUE(SceneManager::LoadNow("scenes/order"));
    auto* b = Get<FrameRec>("B");
    const Template* shot = Assets::LoadTemplate("templates/shot");
    ASSERT_NE(shot, nullptr);
    FrameRec* spawned = nullptr;
    b->onFrame = [&](FrameRec& self) {
        // The hook runs in each of the three frames, but only the first may spawn.
        if (Time::FrameCount() != 1) return;
        SceneObject* s = Spawn(shot, Vec3(1, 0, 0), Quat(1, 0, 0, 0), &self.GetTransform());
        spawned = s->GetComponent<FrameRec>();
        // Inside the call: created and enabled, children too, not started.
        EXPECT_EQ(spawned->creates, 1);
        EXPECT_EQ(spawned->enables, 1);
        EXPECT_EQ(s->transform.Find("Trail")->Owner().GetComponent<Rec>()->creates, 1);
        EXPECT_EQ(spawned->starts, 0);
        EXPECT_EQ(spawned->value, 5) << "template fields are set before OnCreate";
        spawned->value = 6;  // the spawner's own setting, seen by OnStart
    };
    // The object spawned in frame 1 starts in frame 2 and then gets OnFrame in frames 2 and 3,
    // which is why its frame count below is 2.
    rt->RunFrames(3);
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(Get<Rec>("A")->startFrame, 1);
    EXPECT_EQ(b->startFrame, 1);
    EXPECT_EQ(b->firstFrame, 1);
    EXPECT_EQ(spawned->startFrame, 2);
    EXPECT_EQ(spawned->firstFrame, 2);
    EXPECT_EQ(spawned->valueAtStart, 6);
    EXPECT_EQ(spawned->frames, 2);
    // The function refers to locals of this test, so it is taken off before they go out of scope.
    b->onFrame = nullptr;
}

TEST_F(SceneTest, LoadSwitchesAtTheEndOfTheFrame) {
    ASSERT_TRUE(SceneManager::LoadNow("scenes/order"));
    rt->RunFrames(2);
    // A Ref turns false once its target is destroyed, so it can be asked after the switch, when a
    // plain pointer would dangle.
    Ref<SceneObject> oldA(Find("A")), oldLeaf(Find("A/A1/A1a"));
    Ref<Rec> oldRec(Get<Rec>("B"));
    auto* b = Get<FrameRec>("B");
    auto* late = Find("A")->AddComponent<LateHook>();
    bool checkedLate = false;
    // Two frames have run, so the next one is frame 3. The load is asked for in its OnFrame, and
    // the late hook then looks at the scene later in the same frame.
    b->onFrame = [&](FrameRec&) {
        if (Time::FrameCount() != 3) return;
        EXPECT_TRUE(SceneManager::Load("scenes/second"));
        EXPECT_EQ(SceneManager::ActiveSceneName(), "Order") << "nothing switches inside the frame";
    };
    late->fn = [&] {
        if (Time::FrameCount() != 3) return;
        // Shows that the late hook really ran; without it, the checks inside could be skipped
        // unnoticed.
        checkedLate = true;
        EXPECT_TRUE(oldA && oldLeaf && oldRec) << "the old scene lives to the end of the frame";
        EXPECT_EQ(Find("X"), nullptr);
    };
    // Drops the events of loading and of the first two frames, so the counts and positions below
    // cover the switching frame alone.
    Events().clear();
    rt->Frame(1 / 60.f);
    EXPECT_TRUE(checkedLate);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Second");
    EXPECT_EQ(SceneManager::ActiveScenePath(), "scenes/second");
    EXPECT_FALSE(oldA);
    EXPECT_FALSE(oldLeaf);
    EXPECT_FALSE(oldRec);
    ASSERT_NE(Find("X"), nullptr);
    // Each old component: disabled, then destroyed, once; then the new scene comes to life.
    for (const char* tag : {"A.0", "A.1", "A1.0", "A1a.0", "A3.0", "B.0"}) {
        SCOPED_TRACE(tag);
        EXPECT_EQ(EventsWith(std::string(tag) + " disable").size(), 1u);
        EXPECT_EQ(EventsWith(std::string(tag) + " destroy").size(), 1u);
    }
    EXPECT_THAT(EventsWith("A2.0"), IsEmpty()) << "never created: no calls";
    // The last destroy of the old scene has to come before the first create of the new one, so the
    // two scenes never overlap.
    EXPECT_GT(IndexOf("X.0 create"), LastIndexOf("destroy"));
    EXPECT_EQ(IndexOf("X.0 create") + 1, IndexOf("X.0 enable"));
    rt->Frame(1 / 60.f);
    // The switch came at the end of frame 3, so X gets its OnStart in frame 4, the first frame it
    // takes part in.
    EXPECT_EQ(Get<Rec>("X")->startFrame, 4);

    // A typed reference switches the same way.
    EXPECT_TRUE(SceneManager::Load(SceneRef("scenes/order")));
    rt->Frame(1 / 60.f);
    EXPECT_EQ(SceneManager::ActiveScenePath(), "scenes/order");
    // Goes back to a known scene without a frame, so the failed load below has something to keep.
    ASSERT_TRUE(SceneManager::LoadNow("scenes/second"));

    LogCapture cap;
    // A missing scene is refused at the call itself, with an error in the log.
    EXPECT_FALSE(SceneManager::Load("scenes/nowhere"));
    EXPECT_FALSE(cap.Errors().empty());
    // A switch would happen at the end of this frame; the name stays "Second", so the failed load
    // left nothing waiting.
    rt->Frame(1 / 60.f);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Second");
}

TEST_F(SceneTest, AsyncLoadProgressesOverFramesThenSwitches) {
    ASSERT_TRUE(SceneManager::LoadNow("scenes/second"));
    Ref<SceneObject> x(Find("X"));
    SceneManager::SetAsyncBudget(2);  // nodes per frame: one root with its child
    auto op = SceneManager::LoadAsync("scenes/big");
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->Progress(), 0.0f);
    EXPECT_FALSE(op->IsDone());
    std::vector<float> progress;
    // The limit of 20 frames makes a load that never finishes fail at the assertion below instead
    // of looping for ever.
    for (int frame = 0; frame < 20 && !op->IsDone(); ++frame) {
        EXPECT_TRUE(x) << "the old scene stays until the new one is ready";
        EXPECT_EQ(Find("R0"), nullptr);
        rt->Frame(1 / 60.f);
        progress.push_back(op->Progress());
    }
    ASSERT_TRUE(op->IsDone());
    EXPECT_GE(progress.size(), 4u) << "spread over several frames";
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.back(), 1.0f);
    // Only the last reading may be 1, so a full figure appears in the same frame as the switch and
    // not before it.
    for (size_t i = 0; i + 1 < progress.size(); ++i) EXPECT_LT(progress[i], 1.0f);
    EXPECT_FALSE(x);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Big");
    EXPECT_EQ(rt->ActiveScene().Roots().size(), 5u);
    EXPECT_EQ(Get<Link>("R4")->to.Get(), Find("R0/C")) << "references resolve across frames of building";
    // Building over several frames must still create each component once. OnStart waits for the
    // frame after the switch, which is run below.
    EXPECT_EQ(Get<Rec>("R3")->creates, 1);
    rt->Frame(1 / 60.f);
    EXPECT_EQ(Get<Rec>("R0")->starts, 1);
}

// A map is one root holding thousands of objects: the budget reaches inside it, so the
// load spreads over many frames with a rising figure, and nothing comes to life before the
// whole scene is there.
TEST_F(SceneTest, AsyncLoadOfOneBigRootRisesOverManyFrames) {
    // Makes children F0, F1 and so on, each with a Rec and one child G that has a Rec too. With
    // 300 rows that is 600 objects, and the root Yard makes 601. The function captures nothing, so
    // it can stay registered after the test ends.
    ContentGenerators::Register("SceneTestRow", [](const Json& params, Json& children, ReadContext&) {
        for (int i = 0; i < params["count"].get<int>(); ++i)
            children.push_back(
                {{"name", "F" + std::to_string(i)},
                 {"components", Json::array({{{"type", "Rec"}}})},
                 {"children",
                  Json::array({{{"name", "G"}, {"components", Json::array({{{"type", "Rec"}}})}}})}});
        return true;
    });
    ASSERT_TRUE(SceneManager::LoadNow("scenes/second"));
    // At 40 pieces a frame, 1803 pieces take at least 46 frames, a little above the 40 asked for
    // below. An even step is then about 40 / 1803 = 0.022, well under the 0.1 that counts as a
    // jump.
    SceneManager::SetAsyncBudget(40);  // 601 objects and 601 components to make, 601 to read
    auto op = SceneManager::LoadAsync("scenes/one_root");
    // The scene loaded first has left create events of its own, which would match the search
    // inside the loop.
    Events().clear();
    std::vector<float> progress;
    for (int frame = 0; frame < 200 && !op->IsDone(); ++frame) {
        rt->Frame(1 / 60.f);
        progress.push_back(op->Progress());
        // The frame that finishes the load also switches scenes, so create events are expected in
        // it and the check is skipped.
        if (!op->IsDone()) {
            EXPECT_EQ(IndexOf(" create"), -1) << "frame " << frame << ": created before the switch";
        }
    }
    ASSERT_TRUE(op->IsDone());
    EXPECT_FALSE(op->Failed());
    EXPECT_GE(progress.size(), 40u) << "1803 pieces of work at 40 a frame";
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.back(), 1.0f);
    // Sorted order alone would accept a figure that stands still, so each step must rise. The last
    // reading is left out because the final step to 1 may be of another size.
    for (size_t i = 1; i + 1 < progress.size(); ++i) {
        EXPECT_GT(progress[i], progress[i - 1]) << "frame " << i << " made no visible progress";
        EXPECT_LT(progress[i] - progress[i - 1], 0.1f) << "frame " << i << " jumped";
    }
    EXPECT_EQ(SceneManager::ActiveSceneName(), "One Root");
    ASSERT_NE(Find("Yard/F299/G"), nullptr);
    EXPECT_EQ(Get<Rec>("Yard/F299/G")->creates, 1);
    // The first event that names Yard is also the first create event, so no child came to life
    // before the root.
    EXPECT_EQ(IndexOf("Yard"), IndexOf(" create")) << "the root is created first, depth-first";
}

TEST_F(SceneTest, AsyncLoadOfAMissingSceneFailsAndKeepsTheCurrentOne) {
    ASSERT_TRUE(SceneManager::LoadNow("scenes/second"));
    LogCapture cap;
    auto op = SceneManager::LoadAsync("scenes/nowhere");
    // A failed load also counts as done, which ends this loop; Failed is what tells the two
    // outcomes apart.
    for (int frame = 0; frame < 5 && !op->IsDone(); ++frame) rt->Frame(1 / 60.f);
    ASSERT_TRUE(op->IsDone());
    EXPECT_TRUE(op->Failed());
    EXPECT_FALSE(cap.Errors().empty());
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Second");
}

TEST_F(SceneTest, SurvivorsOutliveSwitchesAndTheirRefsStayValid) {
    ASSERT_TRUE(SceneManager::LoadNow("scenes/order"));
    // A manager made from a built-in template, and an object moved out from under a parent.
    SceneObject* keeper = Spawn(Resources::FindTemplate("SYS Keeper"));
    ASSERT_NE(keeper, nullptr);
    // Starts as a child of A, which dies with the old scene. Marking it as a survivor has to
    // detach it from A, or it would be destroyed along with its parent.
    SceneObject* plucked = SceneObject::Create("Plucked", &Find("A")->transform);
    plucked->AddComponent<Rec>();
    SceneManager::MarkSurvivor(keeper);
    SceneManager::MarkSurvivor(plucked);
    EXPECT_EQ(plucked->transform.Parent(), nullptr);
    EXPECT_EQ(keeper->GetScene(), &rt->SurvivorScene());
    // Children move to the survivor scene together with the marked object.
    EXPECT_EQ(keeper->transform.Find("Part")->Owner().GetScene(), &rt->SurvivorScene());
    Ref<SceneObject> keeperRef(keeper), partRef(&keeper->transform.Find("Part")->Owner()),
        pluckedRef(plucked);
    Ref<Rec> keeperRec(keeper->GetComponent<Rec>());
    Ref<SceneObject> oldA(Find("A"));
    // Drops the create and enable events of the spawning above. No frame has run yet, so the start
    // events are still to come.
    Events().clear();

    // Leaves the first scene, comes back to it and leaves again, so a survivor that was started or
    // disabled at each switch would show up more than once in the events.
    for (const char* next : {"scenes/second", "scenes/order", "scenes/second"}) {
        SCOPED_TRACE(next);
        ASSERT_TRUE(SceneManager::Load(next));
        rt->Frame(1 / 60.f);
        EXPECT_TRUE(keeperRef && partRef && pluckedRef && keeperRec);
        EXPECT_TRUE(keeper->ActiveInHierarchy());
    }
    EXPECT_FALSE(oldA);
    EXPECT_THAT(EventsWith("SYS Keeper"), ElementsAre("SYS Keeper.0 start")) << "no disable, no destroy";
    EXPECT_THAT(EventsWith("Plucked"), ElementsAre("Plucked.0 start"));
    // Two roots, the keeper and the plucked object; Part sits below the keeper and does not count.
    EXPECT_EQ(rt->SurvivorScene().Roots().size(), 2u);
    EXPECT_EQ(SceneManager::ActiveScene().Find("SYS Keeper"), nullptr) << "not part of the active scene";
    EXPECT_EQ(keeperRec->starts, 1);
}
