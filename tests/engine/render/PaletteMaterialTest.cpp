// Colours by name from the project's palette, and materials written in place in content:
// equal ones are one material, so renderers that look alike still batch.

#include <gtest/gtest.h>

#include "engine/content/Assets.h"
#include "engine/content/TreeBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/Palette.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/Codec.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

using namespace engine;

namespace {

// Registers a palette with two colours and one red material as assets and points the project
// settings at that palette. Tests pass JSON through Build or MaterialOf and look at the components
// that come out. Assets and settings are global, so TearDown has to undo both for the next test.
class PaletteMaterialTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto palette = std::make_unique<Palette>();
        palette->colors = {{"brick", Color(0.7f, 0.33f, 0.23f)}, {"glass", Color(0.5f, 0.8f, 1, 0.4f)}};
        Assets::AddAsset("data/test_palette", std::move(palette));
        auto red = std::make_unique<Material>();
        red->color = Color(1, 0, 0);
        Assets::AddAsset("data/materials/test_red", std::move(red));
        ProjectSettings::Get().palette = "data/test_palette";
    }
    void TearDown() override {
        // Objects go first: their renderers hold pointers to materials, and the asset store is
        // emptied last.
        for (SceneObject* r : roots_) delete r;
        ProjectSettings::Reset();
        Assets::Clear();
    }

    // The objects a list of nodes becomes, read as a scene file is; the problems are in `cap`.
    std::vector<SceneObject*> Build(const Json& objects, int* errors = nullptr) {
        // Problems are counted after Finish, so those found while references are resolved are
        // included. The roots are noted in roots_, which deletes them in TearDown; callers must
        // not delete them.
        TreeBuilder b;
        const Json scene = {{"objects", objects}};  // read until Finish
        auto roots = b.BuildScene(scene, "scenes/test.json");
        b.Finish();
        if (errors) *errors = b.Errors();
        roots_.insert(roots_.end(), roots.begin(), roots.end());
        return roots;
    }
    // Wraps the value in a scene of one object with one component, which is why the reported paths
    // begin with /objects/0/components/0/sharedMaterial. The result is null when no object was
    // built or when the renderer ended up without a material. Objects from earlier calls live
    // until TearDown, so pointers from several calls can be compared within a test.
    Material* MaterialOf(const Json& value, int* errors = nullptr) {
        auto roots = Build(
            Json::array({{{"name", "Box"},
                          {"components",
                           {{{"type", "MeshRenderer"}, {"mesh", "cube"}, {"sharedMaterial", value}}}}}}),
            errors);
        return roots.empty() ? nullptr : roots[0]->GetComponent<MeshRenderer>()->SharedMaterial();
    }

    Runtime rt_;
    std::vector<SceneObject*> roots_;
};

}  // namespace

TEST_F(PaletteMaterialTest, ColourFieldsTakeNamesFromThePalette) {
    auto roots =
        Build(Json::parse(R"([{"name": "Sun", "components": [{"type": "Light", "color": "brick"}]}])"));
    // Stops the test before roots[0] is read from an empty list.
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(roots[0]->GetComponent<Light>()->color, Color(0.7f, 0.33f, 0.23f));
}

TEST_F(PaletteMaterialTest, EqualMaterialsWrittenInPlaceAreOneMaterial) {
    Material* longhand = MaterialOf(Json::parse(R"({"color": "#E8483B"})"));
    ASSERT_NE(longhand, nullptr);
    // Inline marks a material written in place, as opposed to one loaded from an asset path.
    EXPECT_TRUE(longhand->IsInline());
    EXPECT_EQ(MaterialOf("#E8483B"), longhand) << "a colour alone is the material of that colour";
    // The numbers are the hex bytes divided by 255: E8 is 232, and 232 / 255 = 0.9098. The name
    // takes no part in the comparison.
    EXPECT_EQ(
        MaterialOf(Json::parse(
            R"({"color": [0.9098039215686274, 0.2823529411764706, 0.23137254901960785, 1], "name": "Red"})")),
        longhand)
        << "the same values however written, whatever the name";
    // A different shader is enough to make a different material, even with the same colour.
    EXPECT_NE(MaterialOf(Json::parse(R"({"color": "#E8483B", "shader": "Unlit"})")), longhand);

    Material* brick = MaterialOf("palette:brick");
    ASSERT_NE(brick, nullptr);
    EXPECT_EQ(brick->color, Color(0.7f, 0.33f, 0.23f));
    // The short "palette:" form and a named colour field lead to the same values, so they must
    // give the same pointer.
    EXPECT_EQ(MaterialOf(Json::parse(R"({"color": "brick"})")), brick);
    Material* glass = MaterialOf(Json::parse(R"({"color": "glass", "transparent": true})"));
    ASSERT_NE(glass, nullptr);
    EXPECT_TRUE(glass->IsTransparent());
    // The 0.4 comes from the palette entry: a colour name brings its alpha along.
    EXPECT_FLOAT_EQ(glass->color.a, 0.4f);

    // Renderers of one look share the material, so the backend draws them together.
    auto roots = Build(Json::parse(R"([
        {"name": "A", "components": [{"type": "MeshRenderer", "mesh": "cube", "sharedMaterial": "palette:brick"}]},
        {"name": "B", "components": [{"type": "MeshRenderer", "mesh": "cube", "sharedMaterial": {"color": "brick"}}]}])"));
    // Guards the two index reads below.
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_EQ(roots[0]->GetComponent<MeshRenderer>()->SharedMaterial(),
              roots[1]->GetComponent<MeshRenderer>()->SharedMaterial());
    // Asset paths still name assets.
    EXPECT_EQ(MaterialOf("data/materials/test_red"), Assets::LoadAsset("data/materials/test_red"));
}

TEST_F(PaletteMaterialTest, MaterialsWriteBackAsAssetPathsOrAsWritten) {
    Material* inlined = MaterialOf(Json::parse(R"({"color": "#123456", "shader": "Unlit"})"));
    ASSERT_NE(inlined, nullptr);
    // The material goes back out as its fields, with the colour as hex text and nothing added for
    // fields left at their defaults.
    EXPECT_EQ(Codec<Material*>::Write(inlined, WriteContext()),
              Json::parse(R"({"color": "#123456", "shader": "Unlit"})"));
    Material* asset = MaterialOf("data/materials/test_red");
    // A material that came from an asset is written as its path, so saving does not copy its
    // values into the scene.
    EXPECT_EQ(Codec<Material*>::Write(asset, WriteContext()), Json("data/materials/test_red"));
    // A Ref and a plain pointer have separate codecs, which must agree on the output.
    EXPECT_EQ(Codec<Ref<Material>>::Write(Ref<Material>(inlined), WriteContext()),
              Codec<Material*>::Write(inlined, WriteContext()));
}

TEST_F(PaletteMaterialTest, BadColoursAndMaterialsAreReportedWhereWritten) {
    // Each message is a fragment to be found in the log. The first spells out the scene file and
    // the whole path to the field; the others give as much as shows the place. For the short form
    // the path ends at sharedMaterial, because there is no color field inside it to point at.
    const struct {
        const char* what;
        Json value;
        const char* message;
    } cases[] = {
        {"unknown field", Json::parse(R"({"colour": "#FFFFFF"})"),
         "scenes/test.json: /objects/0/components/0/sharedMaterial/colour: a material has no \"colour\""},
        {"unknown palette colour", Json::parse(R"({"color": "bricc"})"),
         "/sharedMaterial/color: no colour named \"bricc\" in the palette data/test_palette (it has brick, "
         "glass)"},
        {"unknown palette colour, short form", "palette:bricc",
         "/objects/0/components/0/sharedMaterial: no colour named \"bricc\""},
        {"bad hex", "#12345", "/sharedMaterial: expected a colour \"#RRGGBB\""},
        {"missing asset", "data/materials/none",
         "/sharedMaterial: no usable data asset at \"data/materials/none\""},
        {"not a material", "data/test_palette", "is a Palette, not"},
        {"not a material at all", 5, "/sharedMaterial: expected a data asset path"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new capture for each case, so a message from an earlier case cannot satisfy this one.
        LogCapture cap;
        int errors = 0;
        // A value that cannot be read leaves the renderer without a material; nothing is put in
        // its place.
        EXPECT_EQ(MaterialOf(c.value, &errors), nullptr);
        EXPECT_GE(errors, 1);
        EXPECT_TRUE(cap.Contains(c.message)) << (cap.Errors().empty() ? "no error" : cap.Errors().back());
    }
}

TEST_F(PaletteMaterialTest, ColourNamesNeedAPalette) {
    // With no palette named in the settings, the word cannot be looked up, and the message has to
    // say so besides giving the expected format.
    ProjectSettings::Get().palette.clear();
    LogCapture cap;
    int errors = 0;
    Build(Json::parse(R"([{"name": "Sun", "components": [{"type": "Light", "color": "brick"}]}])"), &errors);
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(
        cap.Contains("/objects/0/components/0/color: \"brick\" is not a colour \"#RRGGBB\", and the project "
                     "names no palette"));
    // Now a palette is named but does not exist, which is a different error from having none.
    ProjectSettings::Get().palette = "data/no_such_palette";
    // Drops the messages of the first part, so the check below sees only what the second Build
    // logs.
    cap.Clear();
    Build(Json::parse(R"([{"name": "Sun", "components": [{"type": "Light", "color": "brick"}]}])"), &errors);
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(cap.Contains("no usable data asset at \"data/no_such_palette\""));
}
