/*
 * Checks that camera rigs, brains and impulse sources can be filled from JSON and called by method
 * name through the type registry. ReadFields looks up each JSON key as a field of the object's
 * registered type and lets that field read its value, with LevelContext turning object paths into
 * scene objects. The results are then compared on the typed components, so a wrong field name,
 * enum name or reference shows up there.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "CameraFixture.h"
#include "engine/camera/ImpulseManager.h"
#include "engine/camera/ImpulseSource.h"
#include "engine/reflect/TypeRegistry.h"

namespace engine::test {
namespace {

using nlohmann::json;

// Resolves object paths from the scene root named "Level".
struct LevelContext : ReadContext {
    // Must be set before a reference is read, since ResolveObject searches from here.
    SceneObject* root = nullptr;
    SceneObject* ResolveObject(const std::string& path) override {
        // The search starts at the root's transform, so "Follow Target" names a child of the
        // level. A path that leads nowhere gives null.
        Transform* t = root->transform.Find(path);
        return t ? &t->Owner() : nullptr;
    }
    Object* LoadAsset(const std::string&, const TypeInfo*) override { return nullptr; }
    const Template* LoadTemplate(const std::string&) override { return nullptr; }
};

// Returns false when the type is not registered, a key has no field or a field refuses its value.
// A refused value does not stop the loop, so the remaining fields are still read.
bool ReadFields(Object& object, const json& fields, ReadContext& ctx) {
    const TypeInfo* info = TypeRegistry::Of(object);
    if (!info) return false;
    bool ok = true;
    for (const auto& [key, value] : fields.items()) {
        // Lives until the end of this pass, so it covers both the lookup and the read of this key.
        PathScope scope(ctx, key);
        const FieldInfo* field = info->FindField(key);
        // An unknown key ends the read at once; fields read before it keep their new values.
        if (!field) return false;
        ok &= field->read(info->Self(&object), value, ctx);
    }
    return ok;
}

using CameraContentTest = CameraFixture;

TEST_F(CameraContentTest, RigsBrainsAndSourcesReadFromContent) {
    SceneObject* level = SceneObject::Create("Level");
    SceneObject* target = SceneObject::Create("Follow Target", &level->transform);
    SceneObject* rigObject = SceneObject::Create("CM Game", &level->transform);
    auto* rig = rigObject->AddComponent<VirtualCamera>();
    LevelContext ctx;
    ctx.root = level;
    // References come in two spellings, a plain path and an object with "ref". Both must lead to
    // the same target.
    ASSERT_TRUE(ReadFields(*rig, json::parse(R"({"priority": 15, "follow": "Follow Target",
        "followOffset": [0, 12, -9], "followSpace": "TargetYaw", "followDamping": [1, 0.5, 1],
        "lookAt": {"ref": "Follow Target"}, "lookAtOffset": [0, 1, 0], "lookAtDamping": 0.3,
        "fieldOfView": 40})"),
                           ctx));
    // Checked besides the return value, so that an error noted in the context cannot go by unseen.
    EXPECT_EQ(ctx.ErrorCount(), 0);
    EXPECT_EQ(rig->priority, 15);
    EXPECT_EQ(rig->follow.Get(), target);
    EXPECT_EQ(rig->lookAt.Get(), target);
    EXPECT_EQ(rig->followSpace, VirtualCamera::FollowSpace::TargetYaw);
    EXPECT_EQ(rig->followDamping, Vec3(1, 0.5f, 1));
    EXPECT_FLOAT_EQ(rig->fieldOfView, 40.0f);

    // defaultBlend is a nested object with fields of its own, and its style is read from the enum
    // value's name.
    ASSERT_TRUE(ReadFields(*brain, json::parse(R"({"defaultBlend": {"style": "Linear", "time": 0.8},
        "ignoreTimeScale": true, "applyImpulses": false})"),
                           ctx));
    EXPECT_EQ(brain->defaultBlend.style, CameraBrain::BlendStyle::Linear);
    EXPECT_FLOAT_EQ(brain->defaultBlend.time, 0.8f);
    EXPECT_TRUE(brain->ignoreTimeScale);
    EXPECT_FALSE(brain->applyImpulses);

    auto* source = level->AddComponent<ImpulseSource>();
    ASSERT_TRUE(ReadFields(*source, json::parse(R"({"amplitude": 0.4, "rotationAmplitude": 3, "frequency": 8,
        "duration": 0.6, "decay": "Smooth", "defaultVelocity": [0, -2, 0], "dissipationDistance": 40})"),
                           ctx));
    EXPECT_EQ(source->decay, ImpulseSource::DecayShape::Smooth);
    EXPECT_EQ(source->defaultVelocity, Vec3(0, -2, 0));
    EXPECT_FLOAT_EQ(source->dissipationDistance, 40.0f);
}

// Calls go through the registry: the method is found by name and invoked on the pointer that Self
// returns, then the effect is read from the typed component.
TEST_F(CameraContentTest, DesignersCallRigAndImpulseMethods) {
    SceneObject* zone = SceneObject::Create("Zone");
    auto* rig = zone->AddComponent<VirtualCamera>();
    auto* source = zone->AddComponent<ImpulseSource>();
    SceneObject* vehicle = SceneObject::Create("Vehicle");

    const TypeInfo* rigType = TypeRegistry::Find("VirtualCamera");
    ASSERT_NE(rigType, nullptr);
    rigType->FindMethod("SetPriority")->invoke(rigType->Self(rig), MethodArg(25));
    EXPECT_EQ(rig->Priority(), 25);
    // The vehicle travels as a plain Object pointer and must arrive in lookAt as the same scene
    // object.
    rigType->FindMethod("SetLookAt")->invoke(rigType->Self(rig), MethodArg(static_cast<Object*>(vehicle)));
    EXPECT_EQ(rig->lookAt.Get(), vehicle);
    rigType->FindMethod("SetEnabled")->invoke(rigType->Self(rig), MethodArg(false));
    EXPECT_FALSE(rig->Enabled());

    const TypeInfo* sourceType = TypeRegistry::Find("ImpulseSource");
    ASSERT_NE(sourceType, nullptr);
    // Once without an argument and once with a force. No frame runs in between, so both impulses
    // are still counted below.
    sourceType->FindMethod("GenerateImpulse")->invoke(sourceType->Self(source), MethodArg());
    sourceType->FindMethod("GenerateImpulseWithForce")->invoke(sourceType->Self(source), MethodArg(2.0f));
    EXPECT_EQ(ImpulseManager::Get().ActiveCount(), 2u);

    for (const char* name : {"CameraBrain", "CameraBrain.Blend", "ImpulseSource", "VirtualCamera"})
        EXPECT_NE(TypeRegistry::Find(name), nullptr) << name;
    // Enums are looked up by their C++ type, unlike the classes above, which are found by
    // registered name.
    for (auto type : {std::type_index(typeid(CameraBrain::BlendStyle)),
                      std::type_index(typeid(ImpulseSource::DecayShape)),
                      std::type_index(typeid(VirtualCamera::FollowSpace))})
        EXPECT_NE(TypeRegistry::FindEnum(type), nullptr);
}

}  // namespace
}  // namespace engine::test
