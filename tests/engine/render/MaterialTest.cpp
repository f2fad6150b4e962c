/*
 * Checks where a renderer's material values come from: first its own property block, then the
 * material it holds, then fixed defaults of white and zero. The fixture puts two renderers on one
 * shared material, so a change made through the left one can be checked against both the right one
 * and the material. A block only overlays values, while asking for an instance clones the material
 * and puts the clone in the renderer's slot until another material is assigned. The tests without
 * the fixture cover a material alone: defaults, cloning, and reading from content with its error
 * messages.
 */
#include <gtest/gtest.h>

#include "RenderTestUtil.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/MeshRenderer.h"

using namespace engine;

namespace {

class MaterialTest : public ::testing::Test {
protected:
    // Runs before every test in the fixture, so each starts from the same material values and two
    // renderers with neither a block nor an instance.
    void SetUp() override {
        track.name = "Track";
        track.shader = Material::Shader::Scrolling;
        track.color = Color(0.2f, 0.2f, 0.2f);
        track.SetFloat(Material::OFFSET, 0.0f);
        // Black is chosen against the default: a colour missing from a material reads as white, so
        // reading black later proves that the value came from this table.
        track.SetColor("_Emission", Color(0, 0, 0));
        left = MakeRenderer("Left");
        right = MakeRenderer("Right");
    }
    // Returns a plain pointer that the tests do not delete. Both renderers are given the address
    // of the one fixture material, not copies of it.
    MeshRenderer* MakeRenderer(const char* name) {
        auto* r = SceneObject::Create(name)->AddComponent<MeshRenderer>();
        r->SetMeshName("cube");
        r->SetSharedMaterial(&track);
        return r;
    }

    // Members are built in this order and destroyed in reverse, so the runtime exists before SetUp
    // creates scene objects and is still there while the material is destroyed.
    Runtime rt;
    Material track;
    MeshRenderer* left = nullptr;
    MeshRenderer* right = nullptr;
};

}  // namespace

TEST_F(MaterialTest, PropertyBlockOverridesOneRendererOnly) {
    MaterialPropertyBlock block;
    left->GetPropertyBlock(block);
    // A renderer without overrides hands back an empty block, so callers can read, change and
    // apply without first asking whether one exists.
    EXPECT_TRUE(block.IsEmpty());
    block.SetFloat(Material::OFFSET, -1.5f);
    block.SetColor(Material::COLOR, Color::Red());
    // Nothing set on the block reaches the renderer until this call.
    left->SetPropertyBlock(block);

    EXPECT_FLOAT_EQ(left->ResolvedFloat(Material::OFFSET), -1.5f);
    EXPECT_EQ(left->ResolvedMainColor(), Color::Red());
    // The shared material and the other renderer see none of it.
    EXPECT_FLOAT_EQ(track.GetFloat(Material::OFFSET), 0.0f);
    EXPECT_EQ(track.color, Color(0.2f, 0.2f, 0.2f));
    EXPECT_FLOAT_EQ(right->ResolvedFloat(Material::OFFSET), 0.0f);
    EXPECT_EQ(right->ResolvedMainColor(), Color(0.2f, 0.2f, 0.2f));
    EXPECT_EQ(left->SharedMaterial(), &track);
    // Overrides must not clone the material: the renderer still points at the shared one and only
    // its resolved values differ.
    EXPECT_FALSE(left->HasMaterialInstance());

    // The renderer kept a copy: changing the caller's block later changes nothing.
    block.SetFloat(Material::OFFSET, 9);
    EXPECT_FLOAT_EQ(left->ResolvedFloat(Material::OFFSET), -1.5f);
    // Reading it back gives the overrides, ready to change and apply again.
    MaterialPropertyBlock readBack;
    left->GetPropertyBlock(readBack);
    EXPECT_FLOAT_EQ(readBack.GetFloat(Material::OFFSET), -1.5f);
    // The main colour was stored as an override and comes back as one, although on a material it
    // lives in a member of its own.
    EXPECT_TRUE(readBack.HasColor(Material::COLOR));

    // Values the block leaves alone come from the material.
    EXPECT_EQ(left->ResolvedColor("_Emission"), Color(0, 0, 0));
    // Applying an empty block is how overrides are removed. It counts as having none, not as a
    // block that overrides nothing.
    left->SetPropertyBlock(MaterialPropertyBlock());
    EXPECT_FALSE(left->HasPropertyBlock());
    EXPECT_FLOAT_EQ(left->ResolvedFloat(Material::OFFSET), 0.0f);
}

TEST_F(MaterialTest, MaterialAccessMakesAnInstanceForThatRendererOnly) {
    // The first call clones the material and installs the clone, which is why SharedMaterial
    // returns the clone from then on. Calling this merely to read a value therefore also ends the
    // sharing.
    Material* own = left->InstanceMaterial();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, &track);
    EXPECT_TRUE(left->HasMaterialInstance());
    EXPECT_EQ(left->SharedMaterial(), own);
    EXPECT_EQ(left->InstanceMaterial(), own);  // made once
    EXPECT_EQ(own->name, "Track (Instance)");
    EXPECT_EQ(own->shader, Material::Shader::Scrolling);
    EXPECT_FLOAT_EQ(own->GetFloat(Material::OFFSET), 0.0f);

    own->color = Color::Red();
    own->SetFloat(Material::OFFSET, 3);
    // Edits to the instance show at once, with no call to apply them, because the renderer holds
    // this very object.
    EXPECT_EQ(left->ResolvedMainColor(), Color::Red());
    EXPECT_EQ(track.color, Color(0.2f, 0.2f, 0.2f));
    EXPECT_FLOAT_EQ(track.GetFloat(Material::OFFSET), 0.0f);
    EXPECT_EQ(right->SharedMaterial(), &track);

    // Giving the renderer a material again drops its copy; the next access copies anew.
    Ref<Material> oldInstance(own);
    left->SetSharedMaterial(&track);
    EXPECT_FALSE(oldInstance);
    EXPECT_EQ(left->SharedMaterial(), &track);
    Material* fresh = left->InstanceMaterial();
    EXPECT_NE(fresh, &track);
    // The new copy starts from the shared material at 0.2 grey. The red painted on the previous
    // instance went away with it.
    EXPECT_EQ(fresh->color, track.color);
}

TEST_F(MaterialTest, MaterialWithoutSharedMaterialIsAFreshWhiteOne) {
    auto* bare = SceneObject::Create("Bare")->AddComponent<MeshRenderer>();
    EXPECT_EQ(bare->SharedMaterial(), nullptr);
    EXPECT_EQ(bare->ResolvedMainColor(), Color::White());
    EXPECT_FLOAT_EQ(bare->ResolvedFloat("_Anything"), 0.0f);
    // With nothing to clone, a new material is made and installed, so this call gives a usable
    // pointer even for a bare renderer.
    Material* m = bare->InstanceMaterial();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->color, Color::White());
    EXPECT_EQ(bare->SharedMaterial(), m);
}

TEST_F(MaterialTest, SharedMaterialThatDiesReadsAsNone) {
    auto doomed = std::make_unique<Material>();
    left->SetSharedMaterial(doomed.get());
    // Destroys the material while the renderer still refers to it. The renderer must notice by
    // itself, since nobody tells it to let go.
    doomed.reset();
    EXPECT_EQ(left->SharedMaterial(), nullptr);
    EXPECT_EQ(left->ResolvedMainColor(), Color::White());
}

TEST(Material, ValuesAndDefaults) {
    Material m;
    EXPECT_FLOAT_EQ(m.GetFloat("_Missing"), 0);
    // Missing floats read as 0 but missing colours as white, which leaves a tint unchanged when
    // multiplied in.
    EXPECT_EQ(m.GetColor("_Missing"), Color::White());
    EXPECT_TRUE(m.HasColor(Material::COLOR));
    // Setting the main colour by its property name is routed to the color member, so the two ways
    // of writing it cannot disagree.
    m.SetColor(Material::COLOR, Color(0, 1, 0));
    EXPECT_EQ(m.color, Color(0, 1, 0));
    EXPECT_TRUE(m.colors.empty());  // the main colour is not duplicated in the table
    EXPECT_FALSE(m.IsTransparent());
    // The queue alone is enough here: the separate transparent flag was never set.
    m.renderQueue = Material::QUEUE_TRANSPARENT;
    EXPECT_TRUE(m.IsTransparent());
    EXPECT_EQ(m.MainTexture(), nullptr);
}

TEST(Material, CloneCopiesEveryValue) {
    // Values are set before cloning because a field left at its default would match even if Clone
    // skipped it.
    Material m;
    m.name = "Brick";
    m.color = Color(0.5f, 0.25f, 0, 1);
    m.texture = "textures/brick.png";
    m.shader = Material::Shader::Unlit;
    m.floats = {{"_Glossiness", 0.3f}};
    m.colors = {{"_Emission", Color(1, 0, 0)}};
    m.renderQueue = 2500;
    m.transparent = true;
    auto c = m.Clone();
    EXPECT_EQ(c->name, "Brick (Instance)");
    EXPECT_EQ(c->color, m.color);
    EXPECT_EQ(c->texture, m.texture);
    EXPECT_EQ(c->shader, m.shader);
    EXPECT_EQ(c->floats, m.floats);
    EXPECT_EQ(c->colors, m.colors);
    EXPECT_EQ(c->renderQueue, 2500);
    EXPECT_TRUE(c->transparent);
    EXPECT_EQ(c->AssetPath(), "");
}

TEST(Material, ReadsFromContentFields) {
    // Reading from content finds fields through the registered type, so registration is checked
    // first.
    ASSERT_NE(TypeRegistry::Find("Material"), nullptr);
    Material m;
    rendertest::FieldReader reader;
    ASSERT_TRUE(reader.Read(m, {{"name", "Track"},
                                {"color", "#FF000080"},
                                {"shader", "Scrolling"},
                                {"texture", "textures/track.png"},
                                {"floats", {{"_Offset", 0.25}, {"_Glossiness", 1}}},
                                {"colors", {{"_Emission", {0, 0, 1}}}},
                                {"renderQueue", 3000},
                                {"transparent", true}}));
    EXPECT_EQ(m.name, "Track");
    EXPECT_FLOAT_EQ(m.color.r, 1);
    // The last two hex digits are alpha: 80 is 128 of 255, about 0.502.
    EXPECT_NEAR(m.color.a, 128 / 255.0f, 1e-6f);
    EXPECT_EQ(m.shader, Material::Shader::Scrolling);
    EXPECT_FLOAT_EQ(m.GetFloat("_Offset"), 0.25f);
    // Content gave the whole number 1, so integers are accepted where a float is stored.
    EXPECT_FLOAT_EQ(m.GetFloat("_Glossiness"), 1);
    EXPECT_EQ(m.GetColor("_Emission"), Color(0, 0, 1));
    EXPECT_TRUE(m.IsTransparent());
}

TEST(Material, ContentErrorsNameTheValueAndItsPath) {
    struct Case {
        const char* label;
        nlohmann::json fields;
        // The text expected straight after the file name: the path to the value, then all or part
        // of the complaint.
        const char* message;
    };
    const Case cases[] = {
        {"float table not an object", {{"floats", {1, 2}}}, "/floats: expected an object of named values"},
        {"float value not a number",
         {{"floats", {{"_Offset", "fast"}}}},
         "/floats/_Offset: expected a number"},
        {"colour value not a colour", {{"colors", {{"_Emission", true}}}}, "/colors/_Emission"},
        {"unknown shader", {{"shader", "Toon"}}, "/shader: expected one of Material.Shader"},
    };
    for (const Case& c : cases) {
        Material m;
        rendertest::FieldReader reader;
        // Names the file the errors should quote. It has to be set before reading, as it becomes
        // the prefix matched below.
        reader.SetFile("data/materials/track.json");
        engine::LogCapture cap;
        EXPECT_FALSE(reader.Read(m, c.fields)) << c.label;
        EXPECT_TRUE(cap.Contains(std::string("data/materials/track.json: ") + c.message)) << c.label;
    }
}
