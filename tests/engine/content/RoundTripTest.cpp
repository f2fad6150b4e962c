// Every field type read from content JSON, written back to the same JSON, and copied by Clone.

#include <gtest/gtest.h>

#include "TestTypes.h"
#include "engine/content/Spawn.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"

using namespace engine;
using namespace content_test;

namespace {
class RoundTrip : public ContentFixture {
protected:
    RoundTrip() : ContentFixture("content") {}
};

// Every field of Everything, as a designer would write it (and as Write gives it back).
const char* const EVERYTHING = R"({
    "enabled": true,
    "flag": true,
    "count": -3,
    "big": -9007199254740993,
    "ratio": 0.25,
    "label": "hi",
    "v2": [1.5, -2],
    "v3": [1, 2, 3],
    "v4": [1, 2, 3, 4],
    "turn": [30, 45, 10],
    "tint": [0.25, 0.5, 0.75, 1],
    "mood": "Angry",
    "mask": ["Default", "Debris"],
    "target": {"ref": "Arm"},
    "gadget": {"ref": "Arm/Hand", "component": "TurboGadget"},
    "power": "data/power",
    "powerRef": "data/spare",
    "spawn": "templates/part",
    "detail": {"label": "d", "count": 2, "at": {"ref": "Arm/Hand"}, "inner": {"depth": 4}},
    "details": [{"label": "a", "count": 1, "at": {"ref": "."}, "inner": {"depth": 0}},
                {"label": "b", "count": 0, "at": null, "inner": {"depth": 1}}],
    "ids": [3, 1, 2],
    "onUse": [{"target": "Arm/Hand", "component": "TurboGadget", "method": "Add", "arg": 2},
              {"target": "Arm", "method": "SetActive", "arg": false},
              {"target": "Arm/Hand", "component": "TurboGadget", "method": "Toggle"}]
})";

// Puts the fields on an Everything component at the root, above the objects that the reference
// paths in EVERYTHING name: "Arm" and "Arm/Hand", the latter with the TurboGadget that the gadget
// field and two of the event bindings ask for. Renaming an object here breaks those paths.
Json TreeWith(const Json& fields) {
    Json component = fields;
    component["type"] = "Everything";
    return Json{{"name", "Root"},
                {"components", Json::array({component})},
                {"children", Json::parse(R"([{"name": "Arm", "children": [
                    {"name": "Hand", "components": [{"type": "TurboGadget"}]}]}])")}};
}
}  // namespace

TEST_F(RoundTrip, EveryFieldTypeReadsAndWritesBackTheSameJson) {
    const Json fields = Json::parse(EVERYTHING);
    Template tpl("templates/inline", "inline.json", TreeWith(fields));
    LogCapture cap;
    SceneObject* root = Spawn(&tpl);
    ASSERT_NE(root, nullptr);
    // The streamed message is evaluated only when the check fails, so Errors()[0] is not read from
    // an empty list.
    EXPECT_TRUE(cap.Errors().empty()) << cap.Errors()[0];
    auto* e = root->GetComponent<Everything>();
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(JsonNear(WriteAll(*e, TreeWriter(root)), fields));

    // The values behind the JSON.
    SceneObject* arm = &root->transform.Find("Arm")->Owner();
    auto* hand = root->transform.Find("Arm/Hand")->Owner().GetComponent<TurboGadget>();
    // The value is -(2^53 + 1), the first whole number past the range a double holds exactly; a
    // trip through a double would give -9007199254740992.
    EXPECT_EQ(e->big, -9007199254740993LL) << "64-bit integers are not squeezed through a double";
    EXPECT_EQ(e->target.Get(), arm);
    EXPECT_EQ(e->gadget.Get(), hand);
    // The path "." stands for the root of the tree, while null in the second entry leaves the
    // reference unset.
    EXPECT_EQ(e->details[0].at.Get(), root);
    EXPECT_FALSE(e->details[1].at.IsSet());
    ASSERT_NE(e->power, nullptr);
    EXPECT_EQ(e->power, Assets::Load<Power>("data/power")) << "loaded once, shared";
    EXPECT_EQ(e->power->strength, 9);
    EXPECT_EQ(e->power->loadedCalls, 1);
    EXPECT_EQ(e->powerRef->backup, e->power) << "assets refer to other assets";
    ASSERT_NE(e->spawn, nullptr);
    EXPECT_EQ(e->spawn, Assets::LoadTemplate("templates/part"));
    // The mask is written as layer names and held as bits: "Default" is layer 0 and "Debris" layer
    // 8, so the value is 1 + 256 = 257.
    EXPECT_EQ(e->mask.value, (1u << 0) | (1u << 8));
    EXPECT_LT(Mathf::Angle(e->turn, Mathf::Euler(30, 45, 10)), 1e-3f);
    EXPECT_EQ(e->mood, Mood::Angry);

    // Runs all three bindings. The one that turns Arm off is listed before Toggle, yet Toggle must
    // still reach Hand's component below the inactive Arm.
    e->onUse.Invoke();
    EXPECT_EQ(hand->calls, (std::vector<std::string>{"Add 2", "Toggle"}));
    EXPECT_FALSE(arm->ActiveSelf());
}

TEST_F(RoundTrip, CloneCopiesEveryFieldAndRemapsIntoTheCopy) {
    const Json fields = Json::parse(EVERYTHING);
    Template tpl("templates/inline", "inline.json", TreeWith(fields));
    SceneObject* root = Spawn(&tpl);
    ASSERT_NE(root, nullptr);
    SceneObject* copy = Clone(*root);
    ASSERT_NE(copy, nullptr);
    auto* e = root->GetComponent<Everything>();
    auto* c = copy->GetComponent<Everything>();
    ASSERT_NE(c, nullptr);
    // Written relative to each root, original and copy read the same.
    EXPECT_TRUE(JsonNear(WriteAll(*c, TreeWriter(copy)), fields));
    // References into the tree must land on the copy's own objects, found here by walking the
    // copy, whereas the asset and template pointers further down stay shared with the original.
    EXPECT_EQ(c->target.Get(), &copy->transform.Find("Arm")->Owner());
    EXPECT_EQ(c->gadget.Get(), copy->transform.Find("Arm/Hand")->Owner().GetComponent<TurboGadget>());
    EXPECT_EQ(c->details[0].at.Get(), copy);
    EXPECT_EQ(c->power, e->power);
    EXPECT_EQ(c->spawn, e->spawn);
    EXPECT_EQ(c->onUse.Bindings()[0].target.Get(), c->gadget.Get());
    // Guards against a clone that kept the old pointer: the JSON comparison alone works with
    // paths, not with object identity.
    EXPECT_NE(c->gadget.Get(), e->gadget.Get());
}
