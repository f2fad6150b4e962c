// The project's "application" object: who the program is, read from project.json.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "engine/content/Assets.h"
#include "engine/content/ProjectLoader.h"
#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Gives each test an empty temporary folder as content root, where LoadWith writes the
// project.json to load. Content root and settings are shared by the whole program, so TearDown
// puts both back.
class ApplicationSettings : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "rubble-project-XXXXXX";
        // mkdtemp replaces the X's inside the string itself, so pattern holds the real folder name
        // afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        Assets::Clear();
        Assets::SetContentRoot(dir.string());
    }
    void TearDown() override {
        Assets::Clear();
        Assets::SetContentRoot(RUBBLE_CONTENT_DIR);
        ProjectSettings::Reset();
        std::error_code ec;
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not fail the test.
        fs::remove_all(dir, ec);
    }
    // Loads a project.json whose "application" is `application` (nothing when empty).
    bool LoadWith(const std::string& application) {
        // Drops what an earlier load kept, so that the file written next is read anew.
        Assets::Clear();
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before Load reads it. The text goes in unquoted, which lets a case pass
        // something other than an object.
        std::ofstream(dir / "project.json")
            << (application.empty() ? "{}" : "{\"application\": " + application + "}");
        return ProjectLoader::Load();
    }
    fs::path dir;
};

TEST_F(ApplicationSettings, DefaultsAreTheValuesBeforeProjectsNamedThemselves) {
    // The file is just {}, so a project without an "application" object must still load.
    ASSERT_TRUE(LoadWith(""));
    const auto& a = ProjectSettings::Get().application;
    EXPECT_EQ(a.dataFolder, "rubble");
    EXPECT_EQ(a.saveMagic, "#rubble-doc");
    EXPECT_EQ(a.title, "Rubble");
    EXPECT_EQ(a.name, "Rubble");
}

// The first row sets all four keys; each other row holds one fault and must give exactly one error
// line. The expected text is either the JSON path or part of the reason.
TEST_F(ApplicationSettings, EachKeyIsTakenOrRefusedWithItsPath) {
    struct Case {
        const char* json;
        bool ok;
        const char* message;  // part of the one error line when refused
    };
    const Case cases[] = {
        {R"({"name": "Smash", "title": "Smash!", "dataFolder": "smash", "saveMagic": "#smash-save"})", true,
         ""},
        {R"({"dataFolder": "../escape"})", false, "/application/dataFolder"},
        {R"({"dataFolder": "a/b"})", false, "one folder name"},
        {R"({"dataFolder": ".."})", false, "one folder name"},
        {R"({"dataFolder": ""})", false, "one folder name"},
        {R"({"saveMagic": "no-hash"})", false, "/application/saveMagic"},
        {R"({"saveMagic": "#two words"})", false, "starting with '#'"},
        {R"({"saveMagic": 5})", false, "expected a string"},
        {R"({"name": ""})", false, "/application/name"},
        {R"({"colour": "red"})", false, "unknown key"},
        {R"("Smash")", false, "expected {"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // The accepted first case changes the settings, and without a reset its values would fail
        // the default checks of the refused cases.
        ProjectSettings::Reset();
        // A new capture for each case, so errors of earlier cases are not counted.
        LogCapture cap;
        EXPECT_EQ(LoadWith(c.json), c.ok);
        const auto& a = ProjectSettings::Get().application;
        if (c.ok) {
            EXPECT_TRUE(cap.Errors().empty());
            EXPECT_EQ(a.name, "Smash");
            EXPECT_EQ(a.title, "Smash!");
            EXPECT_EQ(a.dataFolder, "smash");
            EXPECT_EQ(a.saveMagic, "#smash-save");
        } else {
            // An ASSERT, because the next line reads the first error and needs it to exist.
            ASSERT_EQ(cap.Errors().size(), 1u);
            EXPECT_NE(cap.Errors()[0].find(c.message), std::string::npos) << cap.Errors()[0];
            // A refused value leaves the default in place.
            EXPECT_EQ(a.dataFolder, "rubble");
            EXPECT_EQ(a.saveMagic, "#rubble-doc");
        }
    }
}

// Found by the content fuzz target: the second parse that finds the fault's position threw
// out_of_range for a number past a double's range, which nothing caught.
TEST_F(ApplicationSettings, AContentFileWithANumberTooLargeIsAnErrorNotACrash) {
    Assets::Clear();
    // A double ends near 1.8e308, so 1e400 is well-formed JSON that cannot be stored.
    std::ofstream(dir / "project.json") << R"({"fixedStep": 1e400})";
    LogCapture cap;
    EXPECT_FALSE(ProjectLoader::Load());
    ASSERT_EQ(cap.Errors().size(), 1u);
    // The one error line must name both the file and the reason.
    EXPECT_NE(cap.Errors()[0].find("project.json"), std::string::npos) << cap.Errors()[0];
    EXPECT_NE(cap.Errors()[0].find("number overflow"), std::string::npos) << cap.Errors()[0];
}

TEST_F(ApplicationSettings, TheShippedProjectNamesItself) {
    // Leaves the temporary folder for the real content. Nothing has been loaded since SetUp
    // cleared the assets, so the load reads the shipped file.
    Assets::SetContentRoot(RUBBLE_CONTENT_DIR);
    ASSERT_TRUE(ProjectLoader::Load());
    const auto& a = ProjectSettings::Get().application;
    EXPECT_EQ(a.dataFolder, "rubble");
    EXPECT_EQ(a.saveMagic, "#rubble-doc");
    EXPECT_EQ(a.title, "Rubble");
}

}  // namespace
