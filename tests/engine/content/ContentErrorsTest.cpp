// Content problems are reported with the file, the JSON path and what was wrong, and the
// content check finds every problem of a folder. Fixtures: tests/fixtures/content_errors,
// one problem per file.

#include <gtest/gtest.h>

#include "TestTypes.h"
#include "engine/content/ContentCheck.h"
#include "engine/content/Resources.h"
#include "engine/content/Spawn.h"
#include "engine/content/TreeBuilder.h"
#include "engine/core/Log.h"

using namespace engine;
using namespace content_test;

namespace {
class ContentErrors : public ContentFixture {
protected:
    ContentErrors() : ContentFixture("content_errors") {}
};

enum class Load { Template, Asset, Scene };

struct ErrorCase {
    const char* path;  // content path of the file at fault
    Load load;
    const char* pointer;  // JSON path of the fault, or null for a file-level problem
    const char* message;  // part of the error line
    int lines;            // error lines the load gives
};

// Loads one content file the way the game does.
void LoadOne(const std::string& path, Load load) {
    switch (load) {
        case Load::Template:
            if (const Template* t = Assets::LoadTemplate(path)) Spawn(t);
            break;
        case Load::Asset:
            Assets::LoadAsset(path);
            break;
        case Load::Scene:
            if (const Json* doc = Assets::ReadJson(path)) {
                TreeBuilder b;
                auto roots = b.BuildScene(*doc, Assets::FileOf(path));
                b.Finish();
                for (SceneObject* r : roots) delete r;
            }
            break;
    }
}

const ErrorCase CASES[] = {
    {"templates/unknown_component", Load::Template, "/components/1/type",
     "unknown component type \"Nonexistent\"", 1},
    {"templates/unknown_field", Load::Template, "/components/0/levle", "Gadget has no field \"levle\"", 1},
    {"templates/wrong_type", Load::Template, "/children/0/components/0/level",
     "expected a whole number, got \"high\"", 1},
    {"templates/bad_ref", Load::Template, "/components/0/inside", "no object at path \"Arm/Nowhere\"", 1},
    // The missing file is named too, on a line of its own.
    {"templates/missing_template", Load::Template, "/children/0/template",
     "no template at \"templates/not_there\"", 2},
    {"templates/missing_asset", Load::Template, "/components/0/power", "data/not_there", 2},
    {"templates/unknown_layer", Load::Template, "/layer", "no layer named \"Lava\"", 1},
    {"templates/bad_override", Load::Template, "/children/0/set/Nope:Gadget.level", "no child \"Nope\"", 1},
    {"templates/bad_generator", Load::Template, "/generate", "unknown generator \"NoSuchGenerator\"", 1},
    {"templates/loop", Load::Template, "/children/0/template", "instances itself", 1},
    {"templates/malformed", Load::Template, nullptr, "parse error at line 3, column 30", 1},
    {"data/unknown_type", Load::Asset, "/type", "unknown data asset type \"NoSuchAsset\"", 1},
    // A number too large for a double is an error of the file with its place, not an end.
    {"data/overflow", Load::Asset, nullptr, "number overflow parsing '1e999' (at line 2, column 20)", 1},
    {"templates/too_large", Load::Template, "/components/0/level",
     "expected a whole number from -2147483648 to 2147483647, got 1000000000000.0", 1},
    {"templates/missing_scene", Load::Template, "/components/0/scene", "no scene at \"scenes/not_there\"", 1},
    {"scenes/broken", Load::Scene, "/objects/1/components/0/level", "expected a whole number, got 1.5", 1},
    {"resources/SYS Broken", Load::Template, "/components/0/level", "expected a whole number, got true", 1},
};
}  // namespace

TEST_F(ContentErrors, EachProblemNamesItsFileAndJsonPath) {
    for (const ErrorCase& c : CASES) {
        SCOPED_TRACE(c.path);
        Assets::Clear();
        LogCapture cap;
        LoadOne(c.path, c.load);
        const auto errors = cap.Errors();
        EXPECT_EQ(static_cast<int>(errors.size()), c.lines);
        const std::string where = FileOf(c.path) + ": " + (c.pointer ? std::string(c.pointer) + ": " : "");
        bool found = false;
        for (const auto& line : errors)
            found |= line.rfind(where, 0) == 0 && line.find(c.message) != std::string::npos;
        EXPECT_TRUE(found) << "wanted \"" << where << "..." << c.message << "\"; got:\n"
                           << (errors.empty() ? std::string("(nothing)") : errors[0]) << "\n"
                           << (errors.size() > 1 ? errors[1] : std::string());
    }
}

TEST_F(ContentErrors, ProblemsOfOneFileAreReportedOnceHoweverOftenItIsUsed) {
    LogCapture cap;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Assets::LoadAsset("data/unknown_type"), nullptr);
        EXPECT_EQ(Assets::LoadTemplate("templates/malformed"), nullptr);
        EXPECT_EQ(Assets::LoadTemplate("templates/not_there"), nullptr);
    }
    EXPECT_EQ(cap.Errors().size(), 3u);
    // A reference to an asset of the wrong type is a problem of the referencing file.
    cap.Clear();
    Template t("templates/x", "x.json", Json::parse(R"({"name": "X", "components": [
        {"type": "Probe", "power": "data/good"}, {"type": "Probe", "power": "data/other"}]})"));
    Spawn(&t);
    ASSERT_EQ(cap.Errors().size(), 1u);
    EXPECT_EQ(cap.Errors()[0].rfind("x.json: /components/1/power: ", 0), 0u) << cap.Errors()[0];
    EXPECT_NE(cap.Errors()[0].find("Test.Other"), std::string::npos) << cap.Errors()[0];
    // Later spawns copy the first build, so its problems are not said again.
    Spawn(&t);
    EXPECT_EQ(cap.Errors().size(), 1u);
}

TEST_F(ContentErrors, CheckAllContentCountsEveryProblemOfTheFolder) {
    int expected = 0;
    for (const ErrorCase& c : CASES) expected += c.lines;
    LogCapture cap;
    const int found = CheckAllContent();
    EXPECT_EQ(found, expected);
    // Every problem is an error line of its own, plus the closing summary.
    EXPECT_EQ(static_cast<int>(cap.Errors().size()), found + 1);
    EXPECT_TRUE(cap.Contains("content check: " + std::to_string(found) + " problem(s)"));
    for (const ErrorCase& c : CASES) EXPECT_TRUE(cap.Contains(FileOf(c.path))) << c.path;
}
