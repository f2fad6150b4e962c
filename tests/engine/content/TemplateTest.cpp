// Template instances with overrides, generators, built-in resources, Spawn and Clone.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "TestTypes.h"
#include "engine/content/Generators.h"
#include "engine/content/Resources.h"
#include "engine/content/Spawn.h"
#include "engine/content/TreeBuilder.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"

using namespace engine;
using namespace content_test;
using ::testing::ElementsAre;

namespace {
class TemplateTest : public ContentFixture {
protected:
    TemplateTest() : ContentFixture("content") {}

    // Spawns an inline tree (written in "yard.json") and returns its root.
    SceneObject* SpawnInline(const char* json) {
        // The fixture owns the template, so it outlives this call. The next call replaces and
        // destroys it, so a test that needs two inline templates at once must hold one itself.
        // Malformed JSON throws from parse before the old template is let go.
        inline_ = std::make_unique<Template>("templates/yard", "yard.json", Json::parse(json));
        return Spawn(inline_.get());
    }
    // Takes a path such as "Lv0/Deep" relative to the object and gives null when nothing is there,
    // so a test can check for absence without touching Owner() on a null transform.
    static SceneObject* Child(SceneObject* o, const char* path) {
        Transform* t = o->transform.Find(path);
        return t ? &t->Owner() : nullptr;
    }
    std::unique_ptr<Template> inline_;
};

// Reduces the list to its layer numbers in order, so one matcher can check both the length and
// each entry.
std::vector<int> LayersOf(const Basket* b) {
    std::vector<int> out;
    for (auto& l : b->levelInfos) out.push_back(l.layer);
    return out;
}
}  // namespace

TEST_F(TemplateTest, InstanceOverridesReachChildComponentsListsAndNestedFields) {
    LogCapture cap;
    // In a "set" key, the part before the colon is the path to an object and an empty path means
    // the instance's root. After it comes either a component with a field path, as in
    // "Basket.levelInfos[1].layer", or a property of the object itself, such as "active" or
    // "position". The second child has no overrides and serves as the baseline for the first.
    SceneObject* yard = SpawnInline(R"({"name": "Yard", "children": [
        {"template": "templates/cart", "name": "Cart A", "position": [1, 2, 3], "layer": "Debris",
         "set": {"Lv0:Basket.levelInfos[1].layer": 7,
                 "Lv0/Deep:Basket.capacity": 4,
                 ":Basket.nested.inner.depth": 9,
                 ":Basket.capacity": 11,
                 "Lid:active": false,
                 "Lv0:position": [0, 5, 0]},
         "components": [{"type": "Gadget", "level": 3}],
         "children": [{"name": "Extra", "components": [{"type": "Gadget", "level": 4}]}]},
        {"template": "templates/cart"}
    ]})");
    ASSERT_NE(yard, nullptr);
    EXPECT_TRUE(cap.Errors().empty()) << cap.Errors()[0];

    SceneObject* a = Child(yard, "Cart A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->transform.LocalPosition(), Vec3(1, 2, 3));
    EXPECT_EQ(a->Layer(), Layers::NameToLayer("Debris"));
    auto* basket = a->GetComponent<Basket>();
    EXPECT_EQ(basket->capacity, 11);
    EXPECT_EQ(basket->nested.inner.depth, 9);
    // This is the root's own list. The override of levelInfos[1] was aimed at Lv0, so a builder
    // that ignored the object path would show a 7 here.
    EXPECT_THAT(LayersOf(basket), ElementsAre(1, 2)) << "untouched entries keep the template's values";
    auto* lv0 = Child(a, "Lv0")->GetComponent<Basket>();
    EXPECT_THAT(LayersOf(lv0), ElementsAre(0, 7));
    EXPECT_EQ(lv0->levelInfos[1].capacity, 2) << "only the named field of the entry changes";
    EXPECT_EQ(lv0->capacity, 3);
    EXPECT_EQ(Child(a, "Lv0")->transform.LocalPosition(), Vec3(0, 5, 0));
    EXPECT_EQ(Child(a, "Lv0/Deep")->GetComponent<Basket>()->capacity, 4);
    EXPECT_FALSE(Child(a, "Lid")->ActiveSelf());
    EXPECT_FALSE(Child(a, "Lid")->GetComponent<Gadget>()->IsCreated()) << "inactive: not created yet";
    // Extra components go after the template's, extra children after its children.
    ASSERT_EQ(a->Components().size(), 2u);
    EXPECT_EQ(a->GetComponent<Gadget>()->level, 3);
    // The template brings two children, as the second instance shows further down, so the extra
    // one is third, at index 2.
    ASSERT_EQ(a->transform.ChildCount(), 3);
    EXPECT_EQ(a->transform.GetChild(2)->Owner().name, "Extra");

    // The second instance and the template itself are untouched.
    SceneObject* b = Child(yard, "Cart");
    // An instance without a "name" takes the name of the template's root. The lookup cannot hit
    // the first instance, which is called "Cart A".
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Layer(), Layers::NameToLayer("Cart"));
    EXPECT_EQ(b->GetComponent<Basket>()->capacity, 10);
    EXPECT_THAT(LayersOf(Child(b, "Lv0")->GetComponent<Basket>()), ElementsAre(0, 0));
    EXPECT_TRUE(Child(b, "Lid")->ActiveSelf());
    EXPECT_EQ(b->transform.ChildCount(), 2);
    // Spawning from the loaded asset again would expose an override written into the shared
    // template: depth would be 9 instead of 1.
    SceneObject* fresh = Spawn(Assets::LoadTemplate("templates/cart"));
    EXPECT_EQ(fresh->GetComponent<Basket>()->nested.inner.depth, 1);
}

// An override key that cannot be applied, with a part of the error text it must produce.
struct BadOverrideCase {
    const char* key;
    const char* message;
};

TEST_F(TemplateTest, BadOverridesAreReportedAtTheirKey) {
    // The rows fail at successive stages: finding the child, finding the component, indexing the
    // list, and parsing the key itself. In the last row the missing colon makes the whole key
    // unreadable, although Lv0 does exist.
    const BadOverrideCase cases[] = {
        {"Nope:Basket.capacity", "no child \"Nope\""},
        {"Lv0:Gadget.level", "no Gadget component at \"Lv0\""},
        {"Lv0:Basket.levelInfos[9].layer", "index 9 is past the end"},
        {"Lv0:Basket.levelInfos[x].layer", "bad index"},
        {"Lv0:Basket.levelInfos[1", "unclosed ["},
        {"Lv0:Basket", "names no field"},
        {"Lv0", "override key must look like"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        Json node =
            Json::parse(R"({"name": "Yard", "children": [{"template": "templates/cart", "set": {}}]})");
        // The value is the same whole number for every row, so the key alone causes the error.
        // Assigning it here also lets the key be any text, without escaping it inside the JSON
        // literal.
        node["children"][0]["set"][c.key] = 1;
        LogCapture cap;
        Template tpl("templates/yard", "yard.json", node);
        SceneObject* yard = Spawn(&tpl);
        ASSERT_NE(yard, nullptr);
        // One bad key must give exactly one line. This is an ASSERT because the next statement
        // indexes the list.
        ASSERT_EQ(cap.Errors().size(), 1u);
        const std::string line = cap.Errors()[0];
        EXPECT_EQ(line.rfind("yard.json: /children/0/set/" + std::string(c.key) + ": ", 0), 0u) << line;
        EXPECT_NE(line.find(c.message), std::string::npos) << line;
        EXPECT_NE(Child(yard, "Cart"), nullptr) << "the instance is still built";
    }
}

TEST_F(TemplateTest, ProblemsInAnInstanceAreReportedWhereTheyAreWritten) {
    LogCapture cap;
    // One tree with many mistakes shows that an error does not end the build: the unknown
    // component at index 0 is reported, and the Gadget after it is still read as index 1.
    SpawnInline(R"({"name": "Yard", "children": [
        {"template": "templates/cart", "position": "oops",
         "set": {"Lv0:Basket.capacity": "big"},
         "components": [{"type": "Nope"}, {"type": "Gadget", "lvl": 2}],
         "children": [{"name": "E", "components": [{"type": "Gadget", "level": "x"}]}]},
        {"template": "templates/wagon"}
    ]})");
    // The wagon is loaded from its own file, so its error must start with that file's name and not
    // with "yard.json", even though the yard is what is being spawned.
    const std::string wagon = FileOf("templates/wagon");
    std::vector<std::string> expected = {
        "yard.json: /children/0/position: expected an array of 3 numbers, got \"oops\"",
        "yard.json: /children/0/components/0/type: unknown component type \"Nope\"",
        "yard.json: /children/0/set/Lv0:Basket.capacity: expected a whole number, got \"big\"",
        "yard.json: /children/0/components/1/lvl: Gadget has no field \"lvl\"",
        "yard.json: /children/0/children/0/components/0/level: expected a whole number, got \"x\"",
        // Nested instances: the wagon's own override is the wagon's problem.
        wagon + ": /children/0/set/Lv0:Basket.capacity: expected a whole number, got \"lots\"",
    };
    auto errors = cap.Errors();
    // Both lists are sorted before comparing, so the test fixes which errors appear and how often,
    // but not the order in which the builder finds them.
    std::sort(errors.begin(), errors.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(errors, expected);
}

// A vehicle built from part templates: "set" keys run on through the objects of an instance
// inside the template, and each override is reported where it is written.
TEST_F(TemplateTest, OverridesReachIntoInstancesInsideTheTemplate) {
    LogCapture cap;
    SceneObject* yard = SpawnInline(R"({"name": "Yard", "children": [
        {"template": "templates/train",
         "set": {"Front/Lv0:Basket.capacity": 21,
                 "Front/Lv0:Basket.levelInfos[1].layer": 7,
                 "Front:Basket.capacity": 30,
                 "Back/Lid:active": false,
                 "Back/Lv0/Deep:Basket.capacity": 4,
                 "Back:position": [0, 0, -5]}}
    ]})");
    ASSERT_NE(yard, nullptr);
    EXPECT_TRUE(cap.Errors().empty()) << cap.Errors()[0];
    // The train instance has no name of its own, so it appears under the yard as "Train". The
    // override keys leave that name out, since they start at the instance's root.
    SceneObject* front = Child(yard, "Train/Front");
    SceneObject* back = Child(yard, "Train/Back");
    ASSERT_NE(front, nullptr);
    ASSERT_NE(back, nullptr);
    // The train itself sets this capacity to 6, as the untouched spawn further down shows, and the
    // part's own value is 3. Seeing 21 means the outermost override was applied last.
    EXPECT_EQ(Child(front, "Lv0")->GetComponent<Basket>()->capacity, 21)
        << "the outer override wins over the train's";
    EXPECT_THAT(LayersOf(Child(front, "Lv0")->GetComponent<Basket>()), ElementsAre(0, 7));
    EXPECT_EQ(front->GetComponent<Basket>()->capacity, 30)
        << "a component the part template puts on its root";
    EXPECT_FALSE(Child(back, "Lid")->ActiveSelf());
    EXPECT_EQ(Child(back, "Lv0/Deep")->GetComponent<Basket>()->capacity, 4);
    EXPECT_EQ(back->transform.LocalPosition(), Vec3(0, 0, -5));
    EXPECT_EQ(Child(back, "Lv0")->GetComponent<Basket>()->capacity, 3)
        << "the other car keeps the part's values";

    // The templates themselves are untouched.
    SceneObject* train = Spawn(Assets::LoadTemplate("templates/train"));
    EXPECT_EQ(Child(train, "Front/Lv0")->GetComponent<Basket>()->capacity, 6);
    EXPECT_EQ(Child(train, "Front")->GetComponent<Basket>()->capacity, 10);
    EXPECT_TRUE(Child(train, "Back/Lid")->ActiveSelf());

    // A key that goes wrong inside the inner instance is still the outer file's problem.
    struct Bad {
        const char* key;
        Json value;
        const char* message;
    };
    // The rows fail on the child, the component and the value in turn. In the second, the message
    // names "Lv0" and not "Back/Lv0": the path is relative to the inner instance by then, while
    // the start of the line still gives the full key.
    const Bad bad[] = {
        {"Back/Nope:Basket.capacity", 1, "no child \"Nope\""},
        {"Back/Lv0:Gadget.level", 1, "no Gadget component at \"Lv0\""},
        {"Front/Lv0:Basket.capacity", "many", "expected a whole number, got \"many\""},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.key);
        Json node =
            Json::parse(R"({"name": "Yard", "children": [{"template": "templates/train", "set": {}}]})");
        node["children"][0]["set"][b.key] = b.value;
        Template tpl("templates/yard", "yard.json", node);
        // The same capture has been running since the start of the test, so errors from the row
        // before would spoil the count of one.
        cap.Clear();
        ASSERT_NE(Spawn(&tpl), nullptr);
        ASSERT_EQ(cap.Errors().size(), 1u);
        const std::string line = cap.Errors()[0];
        // The key appears in the error path as it was written: its own slashes stay plain and are
        // not escaped as ~1, as a strict JSON Pointer would have them.
        EXPECT_EQ(line.rfind("yard.json: /children/0/set/" + std::string(b.key) + ": ", 0), 0u) << line;
        EXPECT_NE(line.find(b.message), std::string::npos) << line;
    }
}

TEST_F(TemplateTest, GeneratorsExpandNodesAtLoad) {
    // The generator gets the node's "generate" object and appends ordinary child nodes, which are
    // then built like written ones. It reports bad parameters through the context and returns
    // false.
    ContentGenerators::Register("TestRow", [](const Json& params, Json& children, ReadContext& ctx) {
        if (!params.contains("count") || !params["count"].is_number_integer()) {
            // Adds "count" to the context's path for as long as `s` lives, which is why the error
            // below is expected at /generate/count. It has to be a named variable declared before
            // the Error call; an unnamed temporary would end at once.
            PathScope s(ctx, "count");
            ctx.Error("expected a whole number");
            return false;
        }
        // Name, x position and level all come from i, so a count of 3 gives "Brick 0" to "Brick
        // 2". The extra braces around the component make "components" a list holding one object
        // instead of the object itself.
        for (int i = 0; i < params["count"].get<int>(); ++i)
            children.push_back({{"name", "Brick " + std::to_string(i)},
                                {"position", {i, 0, 0}},
                                {"components", {{{"type", "Gadget"}, {"level", i}}}}});
        return true;
    });
    LogCapture cap;
    SceneObject* wall = SpawnInline(R"({"name": "Wall", "children": [{"name": "Door"}],
                                        "generate": {"kind": "TestRow", "count": 3}})");
    // One written child plus three generated ones. The written child keeps index 0, so the last
    // brick, with i = 2, is at index 3.
    ASSERT_EQ(wall->transform.ChildCount(), 4);
    EXPECT_EQ(wall->transform.GetChild(0)->Owner().name, "Door");
    EXPECT_EQ(wall->transform.GetChild(3)->Owner().name, "Brick 2");
    EXPECT_EQ(wall->transform.GetChild(3)->LocalPosition(), Vec3(2, 0, 0));
    EXPECT_EQ(wall->transform.GetChild(3)->Owner().GetComponent<Gadget>()->level, 2);
    EXPECT_TRUE(cap.Errors().empty());

    SpawnInline(R"({"name": "Wall", "generate": {"kind": "TestRow", "count": "many"}})");
    // The capture also covers the first wall, which was just checked to have logged nothing, so
    // this one error belongs to the second.
    ASSERT_EQ(cap.Errors().size(), 1u);
    EXPECT_EQ(cap.Errors()[0], "yard.json: /generate/count: expected a whole number");
}

TEST_F(TemplateTest, ResourcesFindBuiltInTemplatesByName) {
    const Template* t = Resources::FindTemplate("SYS Test Manager");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Name(), "SYS Test Manager");
    // Comparing pointers shows that the second lookup returns the template already loaded, not an
    // equal copy.
    EXPECT_EQ(t, Resources::FindTemplate("SYS Test Manager")) << "loaded once";
    EXPECT_EQ(Spawn(t)->GetComponent<Gadget>()->level, 7);
    LogCapture cap;
    // A name that climbs out of the folder finds nothing, although templates/cart can be loaded
    // through Assets.
    EXPECT_EQ(Resources::FindTemplate("../templates/cart"), nullptr);
    EXPECT_EQ(Resources::FindTemplate(""), nullptr);
}

TEST_F(TemplateTest, SpawnPlacesTheTreeBeforeItComesToLife) {
    SceneObject* parent = SceneObject::Create("Parent");
    // The parent is moved and turned so that world and local poses differ. If Spawn took its pose
    // as local, the object under this parent would face 135 degrees (90 + 45) instead of 45.
    parent->transform.SetPosition(Vec3(10, 0, 0));
    parent->transform.SetRotation(Mathf::Euler(0, 90, 0));
    const Template* part = Assets::LoadTemplate("templates/part");
    inline_ = std::make_unique<Template>("templates/p", "p.json",
                                         Json::parse(R"({"name": "P", "position": [9, 9, 9],
                                                         "components": [{"type": "PoseProbe"}]})"));
    struct Case {
        const char* name;
        Transform* parent;
    };
    for (const Case& c :
         {Case{"at the scene root", nullptr}, Case{"under a turned parent", &parent->transform}}) {
        SCOPED_TRACE(c.name);
        // The pose passed in replaces the template's own position of (9, 9, 9) and is a world pose
        // with or without a parent. PoseProbe keeps what it saw in OnCreate, so placing the object
        // only after creation would fail the checks below even if it ended up in the right place.
        SceneObject* o = Spawn(inline_.get(), Vec3(1, 2, 3), Mathf::Euler(0, 45, 0), c.parent);
        ASSERT_NE(o, nullptr);
        auto* probe = o->GetComponent<PoseProbe>();
        EXPECT_LT(glm::length(probe->positionAtCreate - Vec3(1, 2, 3)), 1e-4f)
            << "OnCreate sees the final pose";
        EXPECT_LT(Mathf::Angle(probe->rotationAtCreate, Mathf::Euler(0, 45, 0)), 1e-2f);
        EXPECT_LT(glm::length(o->transform.Position() - Vec3(1, 2, 3)), 1e-4f);
        EXPECT_EQ(o->transform.Parent(), c.parent);
    }
    // The plain spawn keeps the template's own position, under the parent.
    SceneObject* plain = Spawn(part, &parent->transform);
    EXPECT_EQ(plain->transform.Parent(), &parent->transform);
    EXPECT_EQ(plain->GetComponent<Gadget>()->level, 1);
    LogCapture cap;
    // A null template is reported with one error and gives null, so callers have to check the
    // result.
    EXPECT_EQ(Spawn(nullptr), nullptr);
    EXPECT_EQ(cap.Errors().size(), 1u);
}

TEST_F(TemplateTest, CloneRemapsReferencesInsideTheTreeAndKeepsOthers) {
    SceneObject* rig = Spawn(Assets::LoadTemplate("templates/rig"));
    ASSERT_NE(rig, nullptr);
    SceneObject* elsewhere = SceneObject::Create("Elsewhere");
    auto* probe = rig->GetComponent<Probe>();
    // These links are made on the live object after the spawn, so the clone has to copy the
    // component's current state and not the template's data.
    probe->outside = elsewhere;
    probe->power = Assets::Load<Power>("data/power");
    auto* outsideGadget = elsewhere->AddComponent<Gadget>();
    // Appended after the bindings that come from the rig template. Its target lies outside the
    // rig, so cloning must keep it while remapping the others.
    probe->onUse.AddBinding({Ref<Object>(outsideGadget),
                             TypeRegistry::Find("Gadget"),
                             TypeRegistry::Find("Gadget")->FindMethod("Toggle"),
                             {},
                             false});
    rig->transform.SetLocalScale(Vec3(2));

    SceneObject* copy = Clone(*rig);
    ASSERT_NE(copy, nullptr);
    auto* p2 = copy->GetComponent<Probe>();
    SceneObject* arm2 = Child(copy, "Arm");
    SceneObject* hand2 = Child(copy, "Arm/Hand");
    ASSERT_TRUE(p2 && arm2 && hand2);
    EXPECT_EQ(copy->GetScene(), rig->GetScene());
    EXPECT_EQ(p2->inside.Get(), arm2);
    EXPECT_EQ(p2->gadget.Get(), hand2->GetComponent<TurboGadget>());
    // The entries cover two cases inside a list: one refers to a descendant and the other to the
    // root itself, which must become the copy's root.
    EXPECT_EQ(p2->parts[0].at.Get(), hand2);
    EXPECT_EQ(p2->parts[1].at.Get(), copy);
    EXPECT_EQ(p2->outside.Get(), elsewhere) << "a reference out of the tree keeps its target";
    EXPECT_EQ(p2->power, probe->power);
    // Hand is inactive in the template: still inactive, its component copied field by field.
    EXPECT_FALSE(hand2->ActiveSelf());
    EXPECT_EQ(hand2->GetComponent<TurboGadget>()->level, 2);
    EXPECT_EQ(hand2->GetComponent<TurboGadget>()->boost, 1.5f);
    // Same world pose.
    EXPECT_LT(glm::length(copy->transform.Position() - rig->transform.Position()), 1e-5f);
    EXPECT_LT(Mathf::Angle(copy->transform.Rotation(), rig->transform.Rotation()), 1e-3f);
    EXPECT_LT(glm::length(copy->transform.LossyScale() - Vec3(2)), 1e-5f);

    // Event bindings call into the copy; the outside one still reaches the outside object.
    p2->onUse.Invoke();
    EXPECT_THAT(hand2->GetComponent<TurboGadget>()->calls, ElementsAre("Add 5"));
    EXPECT_TRUE(rig->transform.Find("Arm/Hand")->Owner().GetComponent<TurboGadget>()->calls.empty());
    EXPECT_FALSE(arm2->ActiveSelf());
    EXPECT_TRUE(Child(rig, "Arm")->ActiveSelf());
    EXPECT_THAT(outsideGadget->calls, ElementsAre("Toggle"));

    // A clone under a parent keeps its world pose too, and comes to life as it is attached.
    SceneObject* holder = SceneObject::Create("Holder");
    // With the holder at height 3, keeping the world position (4, 0, 0) means the copy's local
    // position has to become (4, -3, 0). Carrying the local position over unchanged would put it
    // at (4, 3, 0).
    holder->transform.SetPosition(Vec3(0, 3, 0));
    inline_ = std::make_unique<Template>("templates/p", "p.json",
                                         Json::parse(R"({"name": "P", "position": [4, 0, 0],
                                                         "components": [{"type": "PoseProbe"}]})"));
    SceneObject* posed = Spawn(inline_.get());
    SceneObject* posedCopy = Clone(*posed, &holder->transform);
    EXPECT_EQ(posedCopy->transform.Parent(), &holder->transform);
    EXPECT_LT(glm::length(posedCopy->transform.Position() - Vec3(4, 0, 0)), 1e-5f);
    EXPECT_LT(glm::length(posedCopy->GetComponent<PoseProbe>()->positionAtCreate - Vec3(4, 0, 0)), 1e-5f)
        << "OnCreate of the copy sees its final pose";
}

// A template is built once; each later spawn copies that dormant tree. Every spawn is a tree
// of its own with the template's values, its references inside itself, and changes to one
// reach no other; a template that runs a generator is built afresh each time.
TEST_F(TemplateTest, LaterSpawnsCopyTheFirstBuildAndStandAlone) {
    const Template* tpl = Assets::LoadTemplate("templates/rig");
    SceneObject* first = Spawn(tpl);
    ASSERT_NE(first, nullptr);
    // Changes a list entry and a component on a child right after the first build. If the first
    // spawn shared its tree with the stored one, both changes would show up in the spawns below.
    first->GetComponent<Probe>()->parts[0].label = "changed";
    Child(first, "Arm/Hand")->GetComponent<TurboGadget>()->level = 99;
    // Two rounds, because the first copy is changed too, by its event; the second round shows that
    // this did not reach the stored tree either.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        SceneObject* again = Spawn(tpl);
        ASSERT_NE(again, nullptr);
        ASSERT_NE(again, first);
        auto* probe = again->GetComponent<Probe>();
        SceneObject* hand = Child(again, "Arm/Hand");
        ASSERT_TRUE(probe && hand);
        EXPECT_EQ(again->transform.LocalPosition(), Vec3(5, 0, 0));
        EXPECT_FALSE(hand->ActiveSelf());
        EXPECT_EQ(hand->GetComponent<TurboGadget>()->level, 2) << "the first spawn's change stays in it";
        EXPECT_EQ(probe->parts[0].label, "hand");
        EXPECT_EQ(probe->inside.Get(), Child(again, "Arm")) << "references point into this spawn";
        EXPECT_EQ(probe->gadget.Get(), hand->GetComponent<TurboGadget>());
        EXPECT_EQ(probe->parts[1].at.Get(), again);
        // The event calls Add on this spawn's Hand and turns off its Arm. The call list must hold
        // one entry in each round, and the first spawn's Arm must stay on, so the bindings point
        // into the spawn they belong to.
        probe->onUse.Invoke();
        EXPECT_THAT(hand->GetComponent<TurboGadget>()->calls, ElementsAre("Add 5"));
        EXPECT_FALSE(Child(again, "Arm")->ActiveSelf());
        EXPECT_TRUE(Child(first, "Arm")->ActiveSelf());
        EXPECT_TRUE(probe->IsCreated()) << "each spawn comes to life in the call";
    }

    // Counts generator calls, and the count goes into the child's name, so a tree shows which run
    // produced it.
    int runs = 0;
    ContentGenerators::Register("CountingRow", [&runs](const Json&, Json& children, ReadContext&) {
        children.push_back({{"name", "Run " + std::to_string(++runs)}});
        return true;
    });
    Template generated("templates/generated", "generated.json",
                       Json::parse(R"({"name": "Row", "generate": {"kind": "CountingRow"}})"));
    // Both spawns use the same Template object. A second spawn copied from the first build would
    // hold "Run 1" again, and the lookup of "Run 2" would give null.
    EXPECT_NE(Child(Spawn(&generated), "Run 1"), nullptr);
    EXPECT_NE(Child(Spawn(&generated), "Run 2"), nullptr) << "the generator runs at every spawn";
}
