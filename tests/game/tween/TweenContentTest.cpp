// The tween components as designers write them: registered names and fields, eases and
// start states by name or number, completion event lists and duration bindings, clones.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/content/Spawn.h"
#include "engine/content/TreeBuilder.h"
#include "engine/core/Destroy.h"
#include "engine/core/Log.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/tween/Ease.h"
#include "engine/ui/CanvasGroup.h"
#include "game/tween/TweenAlpha.h"
#include "game/tween/TweenMPB.h"
#include "game/tween/TweenRotation.h"
#include "game/tween/TweenScale.h"
#include "tests/game/tween/TweenFixture.h"

namespace {

using engine::EaseKind;
using engine::SceneObject;
using engine::TypeRegistry;
using namespace tween_test;

// Content is checked from two sides: the registry is asked directly for names, fields, methods and
// enum numbers, and JSON trees are built to see what the components make of them. A tree is
// attached to the runtime only after it was built without problems, so the tests either get a live
// root or null with an error count.
class TweenContentTest : public TweenTest {
protected:
    // Builds a tree from JSON and brings it to life; null when it had problems.
    SceneObject* Build(const std::string& text, int* errors = nullptr) {
        const nlohmann::json node = nlohmann::json::parse(text);
        engine::TreeBuilder b;
        SceneObject* root = b.BuildTree(node, "tween.json");
        // Ends the build and tells whether it had problems. The count is read afterwards and
        // handed out on failure too, so a caller can check how many there were.
        const bool ok = b.Finish();
        if (errors) *errors = b.Errors();
        if (!ok) {
            // A failed tree was never attached, so no scene owns it and it is deleted directly.
            delete root;
            return nullptr;
        }
        rt.Attach(root, nullptr);
        return root;
    }
};

std::vector<std::string> OwnFields(const engine::TypeInfo& type) {
    std::vector<std::string> names;
    // The registered order is kept, because the comparison below depends on it.
    for (const engine::FieldInfo& f : type.fields) names.push_back(f.name);
    return names;
}

TEST_F(TweenContentTest, EveryMemberIsRegisteredWithItsFieldsInOrder) {
    // These eight fields stand together, in this order, in every type below except TweenMaterial.
    const std::vector<std::string> model = {"valueIn", "valueOut", "timeIn",  "timeOut",
                                            "easeIn",  "easeOut",  "delayIn", "delayOut"};
    // Builds head, model, tail. For TweenMPB that is valueType and valueName, then the eight
    // shared fields, then the rest.
    auto with = [&model](std::vector<std::string> tail, std::vector<std::string> head = {}) {
        head.insert(head.end(), model.begin(), model.end());
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    // One list serves three types, the two audio tweens and TweenPPVWeight, so changing a field in
    // just one of them breaks the comparison.
    const std::vector<std::string> audio = with(
        {"startState", "activeWhenIn", "destroyWhenOut", "disactiveWhenOut", "relative", "multiplier",
         "ignoreTimeScale", "onInComplete", "onOutComplete", "externalTimeIn", "externalTimeOut", "state"});
    struct Case {
        const char* type;
        const char* base;
        std::vector<std::string> fields;
    } cases[] = {
        {"TweenAlpha", "Tweenable",
         with({"multiplier", "startState", "activeWhenIn", "disactiveWhenOut", "triggerOutWhenInComplete",
               "destroyWhenOut", "ignoreTimeScale", "onInComplete", "onOutComplete", "state"})},
        {"TweenColor", "Tweenable",
         with({"startState", "activeWhenIn", "triggerOutWhenInComplete", "destroyWhenOut", "disactiveWhenOut",
               "ignoreTimeScale", "onInComplete", "onOutComplete", "state"})},
        {"TweenAudioPitch", "Component", audio},
        {"TweenAudioVolume", "Component", audio},
        {"TweenPPVWeight", "Component", audio},
        {"TweenMPB", "Component",
         with({"startState", "activeWhenIn", "destroyWhenOut", "disactiveWhenOut", "ignoreTimeScale",
               "triggerOutWhenInComplete", "onInComplete", "onOutComplete", "externalTimeIn",
               "externalTimeOut", "state"},
              {"valueType", "valueName"})},
        {"TweenMaterial", "Component", {"valueIn", "valueOut", "startState", "state"}},
        {"TweenOutlineWidth", "Component",
         with({"startState", "enableWhenIn", "disableWhenOut", "disactiveWhenOut", "triggerOutWhenInComplete",
               "onInComplete", "onOutComplete", "externalTimeIn", "externalTimeOut", "state"})},
        {"TweenPosition", "Component",
         with({"startState", "activeWhenIn", "disactiveWhenOut", "destroyWhenOut", "x", "y", "z", "relative",
               "ignoreTimeScale", "ignoreStartState", "triggerOutWhenInComplete", "onInComplete",
               "onOutComplete", "state"})},
        {"TweenRotation", "Component",
         with({"startState", "x", "y", "z", "relative", "ignoreTimeScale", "onInComplete", "onOutComplete",
               "externalTimeIn", "externalTimeOut", "state"})},
        {"TweenScale", "Tweenable",
         with({"startState", "x", "y", "z", "relative", "activeWhenIn", "disactiveWhenOut", "destroyWhenOut",
               "ignoreTimeScale", "triggerOutWhenInComplete", "onInComplete", "onOutComplete", "state"})},
        {"TweenSize", "Component",
         with({"startState", "activeWhenIn", "disactiveWhenOut", "destroyWhenOut", "x", "y", "relative",
               "ignoreTimeScale", "triggerOutWhenInComplete", "onInComplete", "onOutComplete", "state"})},
    };
    const engine::TypeInfo* tweenable = TypeRegistry::Find("Tweenable");
    ASSERT_NE(tweenable, nullptr);
    // With no factory it cannot be created from content, but it is still registered and can be
    // named as a component, as the event list of the scene test below does.
    EXPECT_FALSE(tweenable->factory);  // abstract
    EXPECT_TRUE(tweenable->fields.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const engine::TypeInfo* type = TypeRegistry::Find(c.type);
        ASSERT_NE(type, nullptr);
        ASSERT_NE(type->Base(), nullptr);
        // Separates the types that share the Tweenable operations from those that derive directly
        // from Component.
        EXPECT_EQ(type->Base()->name, c.base);
        EXPECT_TRUE(type->factory);
        // Comparing whole lists catches a missing, an added and a moved field alike.
        EXPECT_EQ(OwnFields(*type), c.fields);
        // Event lists call methods by name, so one that is not registered could not be bound in
        // content.
        for (const char* method : {"In", "Out", "ForceIn", "ForceOut", "SetState"})
            EXPECT_NE(type->FindMethod(method), nullptr) << method;
        EXPECT_NE(type->FindMethod("ForceSetState"), nullptr);
    }
    for (const char* type : {"TweenAlpha", "TweenColor", "TweenMaterial"})
        EXPECT_NE(TypeRegistry::Find(type)->FindMethod("Switch"), nullptr) << type;
}

TEST_F(TweenContentTest, EnumsKeepTheirNumbers) {
    const engine::EnumInfo* ease = TypeRegistry::FindEnum(typeid(EaseKind));
    ASSERT_NE(ease, nullptr);
    // Content can give an ease as a plain number, so inserting or reordering an entry would change
    // what existing data means. The 36 entries run from 0 for Unset to 35 for InOutFlash.
    ASSERT_EQ(ease->values.size(), 36u);
    const std::pair<const char*, long long> samples[] = {{"Unset", 0},    {"Linear", 1},
                                                         {"OutCubic", 9}, {"InOutElastic", 25},
                                                         {"OutBack", 27}, {"InOutFlash", 35}};
    for (auto [name, value] : samples) {
        // No sample has the value -1, so a lookup that leaves the output untouched is noticed.
        long long got = -1;
        EXPECT_TRUE(ease->ValueOf(name, got)) << name;
        EXPECT_EQ(got, value) << name;
    }
    struct Named {
        std::type_index type;
        std::vector<std::pair<std::string, long long>> values;
    } enums[] = {
        {typeid(game::Tweenable::StartStateType), {{"None", 0}, {"In", 1}, {"Out", 2}}},
        {typeid(game::TweenMPB::ValueType), {{"Float", 0}, {"Color", 1}, {"Vector", 2}}},
    };
    for (const Named& e : enums) {
        const engine::EnumInfo* info = TypeRegistry::FindEnum(e.type);
        ASSERT_NE(info, nullptr);
        // These enums are small enough to compare in full: names, numbers and order.
        EXPECT_EQ(info->values, e.values);
    }
}

TEST_F(TweenContentTest, ASceneSetUpDrivesTheComponents) {
    // The panel fades between 0.1 and 0.9 and starts out. Completing in calls In on the badge's
    // scale and triggers the panel's own out fade, whose completion sends the badge back with
    // SetState(false). The eases are written once by name and once by number.
    SceneObject* root = Build(R"({
      "name": "Panel",
      "components": [
        {"type": "CanvasGroup"},
        {"type": "TweenAlpha", "valueIn": 0.9, "valueOut": 0.1, "timeIn": 0.5, "timeOut": 0.5,
         "easeIn": "Linear", "easeOut": 1, "delayOut": 0.25, "startState": "Out",
         "triggerOutWhenInComplete": true, "disactiveWhenOut": true, "ignoreTimeScale": false,
         "onInComplete": [{"target": "Badge", "component": "TweenScale", "method": "In"}],
         "onOutComplete": [{"target": "Badge", "component": "Tweenable", "method": "SetState", "arg": false}]}
      ],
      "children": [
        {"name": "Badge", "components": [
          {"type": "TweenScale", "valueIn": [2, 2, 2], "valueOut": [1, 1, 1], "z": false}]},
        {"name": "Spinner", "components": [
          {"type": "CanvasGroup", "alpha": 0.25},
          {"type": "TweenRotation",
           "externalTimeOut": {"ref": "Spinner", "component": "CanvasGroup", "field": "alpha"}}]}
      ]})");
    ASSERT_NE(root, nullptr);
    auto* alpha = root->GetComponent<game::TweenAlpha>();
    auto* group = root->GetComponent<engine::CanvasGroup>();
    // A missing child gives null and stops at the assertion below instead of being dereferenced.
    SceneObject* badge = root->transform.Find("Badge") ? &root->transform.Find("Badge")->Owner() : nullptr;
    ASSERT_NE(badge, nullptr);
    auto* scale = badge->GetComponent<game::TweenScale>();
    // Found through the children, because the rotation sits on the Spinner and not on the root.
    auto* rotation = root->GetComponentInChildren<game::TweenRotation>();
    ASSERT_TRUE(alpha && group && scale && rotation);

    // Written as 1 in the JSON, which is the number of Linear.
    EXPECT_EQ(alpha->easeOut, EaseKind::Linear);
    EXPECT_FALSE(alpha->ignoreTimeScale);
    ASSERT_TRUE(rotation->externalTimeOut);
    // Calling the binding reads the bound field: 0.25 is the opacity of the Spinner's own group,
    // not of the panel's.
    EXPECT_FLOAT_EQ(rotation->externalTimeOut(), 0.25f);
    // The scale took its start state on creation: out, z left alone.
    EXPECT_FALSE(scale->State());
    EXPECT_FLOAT_EQ(badge->transform.LocalScale().x, 1.0f);

    // The panel's start state waits for the first frame; before it the group still has the opacity
    // it was built with.
    Frames(1);
    EXPECT_FLOAT_EQ(group->alpha, 0.1f);  // started out
    alpha->In();
    // The whole timeIn of 0.5 s, so the in completion and its event list have run by the next
    // line.
    Run(0.5f);
    EXPECT_FLOAT_EQ(group->alpha, 0.9f);
    EXPECT_TRUE(scale->State());  // the in event list reached the badge
    // The out delay of 0.25 s and the 0.5 s of timeOut make 0.75 s.
    Run(0.75f);
    // ... then the out tween after its delay, deactivating the panel and calling the badge out.
    EXPECT_FLOAT_EQ(group->alpha, 0.1f);
    EXPECT_FALSE(root->ActiveSelf());
    // The call names the component by its base, Tweenable, and still finds the TweenScale. It
    // takes effect although the badge now sits under an inactive panel.
    EXPECT_FALSE(scale->State());
}

TEST_F(TweenContentTest, BadDurationBindingsAreReported) {
    // The rows cover a path to no object, a misspelt field, a component the object lacks, and a
    // value that is no binding at all.
    struct Case {
        const char* binding;
        const char* message;
    } cases[] = {
        {R"({"ref": "Nowhere", "component": "CanvasGroup", "field": "alpha"})",
         "no object at path \"Nowhere\""},
        {R"({"ref": "", "component": "CanvasGroup", "field": "alpah"})", "has no field \"alpah\""},
        {R"({"ref": "", "component": "Image", "field": "alpha"})", "has no Image component"},
        {R"(3)", "expected a binding"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.binding);
        // A new capture for each row, so a message from an earlier row cannot satisfy the check.
        engine::LogCapture log;
        int errors = 0;
        SceneObject* root = Build(std::string(R"({"name": "Gauge", "components": [{"type": "CanvasGroup"},
            {"type": "TweenRotation", "externalTimeIn": )") +
                                      c.binding + "}]}",
                                  &errors);
        // One bad binding makes the whole build fail; there is no tree with just that field left
        // empty.
        EXPECT_EQ(root, nullptr);
        EXPECT_EQ(errors, 1);
        EXPECT_TRUE(log.Contains(c.message)) << (log.Errors().empty() ? "" : log.Errors().front());
        // The message also gives the place in the JSON: the rotation is the second component,
        // index 1, after the CanvasGroup.
        EXPECT_TRUE(log.Contains("/components/1/externalTimeIn"));
    }
    // null clears it.
    SceneObject* root =
        Build(R"({"name": "Gauge", "components": [{"type": "TweenRotation", "externalTimeIn": null}]})");
    // Unlike the rows above, an explicit null is accepted: the tree is built and the binding stays
    // empty.
    ASSERT_NE(root, nullptr);
    EXPECT_FALSE(root->GetComponent<game::TweenRotation>()->externalTimeIn);
}

TEST_F(TweenContentTest, ClonesKeepTheirDurationBindingsInsideTheCopy) {
    // The empty ref leads to the object that holds the component, so the rotation takes its
    // duration from the CanvasGroup beside it.
    SceneObject* root = Build(R"({"name": "Wheel", "components": [
        {"type": "CanvasGroup", "alpha": 0.5},
        {"type": "TweenRotation", "easeIn": "OutBack", "externalTimeIn": {"ref": "", "component": "CanvasGroup", "field": "alpha"}}]})");
    ASSERT_NE(root, nullptr);
    SceneObject* copy = engine::Clone(*root);
    ASSERT_NE(copy, nullptr);
    auto* rotation = copy->GetComponent<game::TweenRotation>();
    ASSERT_NE(rotation, nullptr);
    EXPECT_EQ(rotation->easeIn, EaseKind::OutBack);
    ASSERT_TRUE(rotation->externalTimeIn);
    // The binding must have been moved to the copy's own group; one copied as it stood would still
    // point into the original.
    EXPECT_EQ(rotation->externalTimeIn.Target(), copy->GetComponent<engine::CanvasGroup>());
    // Different values on the two groups tell the bindings apart: the copy must now read 2, while
    // the original still reads 0.5.
    copy->GetComponent<engine::CanvasGroup>()->alpha = 2.0f;
    EXPECT_FLOAT_EQ(rotation->externalTimeIn(), 2.0f);
    EXPECT_FLOAT_EQ(root->GetComponent<game::TweenRotation>()->externalTimeIn(), 0.5f);
}

}  // namespace
