/*
 * Feeds JSON, as content would hold it, through the reflected fields of Animator, AimConstraint
 * and Rig, then checks the resulting members. ReadFields looks up each key in the type's
 * registered fields and lets the field read its value, while TreeContext turns the paths it meets
 * into scene objects or the one clip. Errors gather in the context and the log together with the
 * path where they arose. The last part calls methods through the registry by name.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/anim/AimConstraint.h"
#include "engine/anim/Animator.h"
#include "engine/anim/Rig.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/TypeRegistry.h"

namespace engine {
namespace {

using nlohmann::json;

// Resolves the paths a designer would write: objects under one root and one clip asset.
struct TreeContext : ReadContext {
    // Both pointers are borrowed and set by the test. root must be set before an object path is
    // read; clip may stay null when no clip is loaded.
    SceneObject* root = nullptr;
    AnimationClip* clip = nullptr;
    // An empty path or "." means the root itself; others are searched for from the root. An
    // unknown path gives null without an error from here.
    SceneObject* ResolveObject(const std::string& path) override {
        if (path.empty() || path == ".") return root;
        Transform* t = root->transform.Find(path);
        return t ? &t->Owner() : nullptr;
    }
    // One path is known. Another one is counted as an error as well as returning null, so
    // ErrorCount() shows it.
    Object* LoadAsset(const std::string& path, const TypeInfo*) override {
        if (path == "data/anim/dig") return clip;
        Error("no asset " + path);
        return nullptr;
    }
    const Template* LoadTemplate(const std::string&) override { return nullptr; }
};

// Returns false for an unregistered type, an unknown key or a value that fails to read. It goes on
// after a bad key, so one call reports the faults of the other fields too.
bool ReadFields(Object& object, const json& fields, ReadContext& ctx) {
    const TypeInfo* info = TypeRegistry::Of(object);
    if (!info) return false;
    bool ok = true;
    for (const auto& [key, value] : fields.items()) {
        // Adds the key to the path that errors carry, until the end of this pass.
        PathScope scope(ctx, key);
        const FieldInfo* field = info->FindField(key);
        if (!field) {
            ctx.Error(info->name + " has no field \"" + key + "\"");
            ok = false;
            continue;
        }
        // The read stands on the right of &=, which does not short-circuit, so it runs even after
        // an earlier field failed.
        ok &= field->read(info->Self(&object), value, ctx);
    }
    return ok;
}

TEST(AnimContentTest, AnimatorReadsParametersStatesAndClips) {
    // Declared before the runtime and so destroyed after it: the animator keeps this clip's
    // address in its states.
    AnimationClip dig;
    Runtime rt;
    SceneObject* vehicle = SceneObject::Create("Excavator");
    auto* animator = vehicle->AddComponent<Animator>();
    TreeContext ctx;
    ctx.root = vehicle;
    ctx.clip = &dig;
    ASSERT_TRUE(ReadFields(*animator, json::parse(R"({
        "enabled": true, "speed": 1.5, "speedParameter": "AnimSpeddMul", "crossfade": 0.2,
        "parameters": [{"name": "IsAttacking", "type": "Bool"},
                       {"name": "AnimSpeddMul", "type": "Float", "defaultValue": 1}],
        "states": [{"name": "Dig", "clip": "data/anim/dig", "parameter": "IsAttacking", "condition": "IsTrue"},
                   {"name": "Idle", "speed": 0.5}]})"),
                           ctx));
    EXPECT_EQ(ctx.ErrorCount(), 0);
    EXPECT_FLOAT_EQ(animator->speed, 1.5f);
    EXPECT_EQ(animator->speedParameter, "AnimSpeddMul");
    ASSERT_EQ(animator->parameters.size(), 2u);
    EXPECT_EQ(animator->parameters[0].type, Animator::ParameterType::Bool);
    // Nothing has set the parameter, so this value comes from its defaultValue.
    EXPECT_FLOAT_EQ(animator->GetFloat("AnimSpeddMul"), 1.0f);
    ASSERT_EQ(animator->states.size(), 2u);
    EXPECT_EQ(animator->states[0].clip, &dig);
    EXPECT_EQ(animator->states[0].condition, Animator::Condition::IsTrue);
    // The second state names neither clip nor condition, so it shows the defaults: no clip, and
    // Always.
    EXPECT_EQ(animator->states[1].clip, nullptr);
    EXPECT_EQ(animator->states[1].condition, Animator::Condition::Always);
    EXPECT_FLOAT_EQ(animator->states[1].speed, 0.5f);

    // A misspelt condition is reported where it stands.
    LogCapture cap;
    EXPECT_FALSE(ReadFields(*animator, json::parse(R"({"states": [{"condition": "IfTrue"}]})"), ctx));
    // The place is built from nested scopes: the field, the index in its list, then the field
    // inside that state.
    EXPECT_TRUE(cap.Contains("/states/0/condition: expected one of Animator.Condition"));
}

TEST(AnimContentTest, RigAndAimConstraintRegisterTheirFieldsAndSwitches) {
    Runtime rt;
    SceneObject* tank = SceneObject::Create("Tank");
    auto* rig = tank->AddComponent<Rig>();
    SceneObject* turret = SceneObject::Create("Turret", &tank->transform);
    SceneObject* aimPoint = SceneObject::Create("Aim", &tank->transform);
    // The constraint sits on the turret, a child of the object with the rig, so finding the rig
    // means looking up the hierarchy.
    auto* aim = turret->AddComponent<AimConstraint>();
    TreeContext ctx;
    ctx.root = tank;
    // Object references come in two forms here, a bare path and an object with "ref"; both must
    // resolve.
    ASSERT_TRUE(ReadFields(*aim, json::parse(R"({"target": "Aim", "constrainedObject": {"ref": "Turret"},
        "weight": 0.75, "aimAxis": [1, 0, 0], "upAxis": [0, 0, 1], "worldUp": [0, 1, 0]})"),
                           ctx));
    EXPECT_EQ(aim->target.Get(), aimPoint);
    EXPECT_EQ(aim->constrainedObject.Get(), turret);
    EXPECT_FLOAT_EQ(aim->weight, 0.75f);
    EXPECT_EQ(aim->aimAxis, Vec3(1, 0, 0));
    EXPECT_EQ(aim->upAxis, Vec3(0, 0, 1));
    // The JSON does not mention the rig; the constraint finds it by itself.
    EXPECT_EQ(aim->GetRig(), rig);

    const TypeInfo* rigType = TypeRegistry::Find("Rig");
    ASSERT_NE(rigType, nullptr);
    ASSERT_TRUE(ReadFields(*rig, json::parse(R"({"weight": 0.5})"), ctx));
    EXPECT_FLOAT_EQ(rig->EffectiveWeight(), 0.5f);
    // Effects switch the rig off by name, as they do any component.
    const MethodInfo* setEnabled = rigType->FindMethod("SetEnabled");
    ASSERT_NE(setEnabled, nullptr);
    // Self converts the component pointer into the one that the type's reflected methods expect,
    // so it must not be skipped.
    setEnabled->invoke(rigType->Self(rig), MethodArg(false));
    EXPECT_FALSE(rig->Enabled());
    // Disabling brings the effective weight to 0, whatever the weight field holds.
    EXPECT_FLOAT_EQ(rig->EffectiveWeight(), 0.0f);
    // The rig is still off here, yet the field takes the new weight.
    rigType->FindMethod("SetWeight")->invoke(rigType->Self(rig), MethodArg(0.25f));
    EXPECT_FLOAT_EQ(rig->weight, 0.25f);
}

}  // namespace
}  // namespace engine
