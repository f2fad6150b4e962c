// The content check tells the truth: every problem met while content loads, whichever room's
// reader finds it (a mesh by name, a sprite, a map's scene, a quality level, a number too
// large), is an error line naming the file and JSON path, and makes the check fail; the
// shipped content has none. Fixture: tests/fixtures/content_check, one problem per place.

#include <gtest/gtest.h>

#include <string>

#include "engine/content/Assets.h"
#include "engine/content/ContentCheck.h"
#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Runtime.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Sprite.h"

using namespace engine;

namespace {
class ContentCheck : public ::testing::Test {
protected:
    void SetUp() override {
        Assets::Clear();
        Sprite::ClearCache();
        rt = std::make_unique<Runtime>();
    }
    void TearDown() override {
        rt.reset();
        Assets::Clear();
        Assets::ResetErrorCount();
        Assets::SetContentRoot(RUBBLE_CONTENT_DIR);
        ProjectSettings::Reset();
        QualitySettings::Reset();
    }
    static std::string Fixture() { return std::string(RUBBLE_TEST_DIR) + "/fixtures/content_check"; }
    std::unique_ptr<Runtime> rt;
};

struct Expected {
    const char* file;     // inside the fixture folder
    const char* pointer;  // JSON path, or null for a fault of the whole file
    const char* message;  // part of the line
};
}  // namespace

TEST_F(ContentCheck, EveryLoadingProblemIsReportedAtItsPlaceAndFailsTheCheck) {
    const Expected expected[] = {
        {"data/maps/lost.json", "/scene", "no scene at \"scenes/map_9\""},
        {"data/maps/found.json", "/icon", "no built-in shape named \"nothing\""},
        {"data/overflow.json", nullptr, "number overflow parsing '1e999' (at line 1, column 44)"},
        {"project.json", "/quality/levels/0/renderScale", "expected a number, got \"big\""},
        {"scenes/bad_mesh.json", "/objects/0/children/0/components/0/mesh",
         "no built-in mesh named \"cubee\""},
        {"templates/bad_ref.json", "/components/0/sharedMaterial", "data/materials/none"},
        {"templates/bad_value.json", "/components/0/size", "expected an array of 3 numbers"},
        {"templates/bad_value.json", "/components/1/mass", "number 1e+300 is out of range"},
        // A setter's own check (a radius must not be negative) lands at the field too.
        {"templates/bad_value.json", "/components/2/radius",
         "SphereCollider on \"Crate\": radius -1 refused"},
    };
    Assets::SetContentRoot(Fixture());
    LogCapture cap;
    const int problems = CheckAllContent();
    const auto errors = cap.Errors();
    std::string all;
    for (const auto& e : errors) all += e + "\n";
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.file);
        const std::string where =
            Fixture() + "/" + e.file + ": " + (e.pointer ? std::string(e.pointer) + ": " : "");
        bool found = false;
        for (const auto& line : errors)
            found |= line.rfind(where, 0) == 0 && line.find(e.message) != std::string::npos;
        EXPECT_TRUE(found) << "wanted \"" << where << "..." << e.message << "\"; got:\n" << all;
    }
    // The missing material is also named as a file that cannot be opened: one more line.
    const int lines = static_cast<int>(std::size(expected)) + 1;
    EXPECT_EQ(problems, lines) << all;
    EXPECT_EQ(static_cast<int>(errors.size()), lines + 1)
        << "every problem a line of its own, plus the summary";
    EXPECT_TRUE(cap.Contains("content check: " + std::to_string(lines) + " problem(s)"));
}

TEST_F(ContentCheck, TheShippedContentHasNoProblems) {
    Assets::SetContentRoot(RUBBLE_CONTENT_DIR);
    LogCapture cap;
    EXPECT_EQ(CheckAllContent(), 0) << (cap.Errors().empty() ? std::string() : cap.Errors()[0]);
    EXPECT_TRUE(cap.Errors().empty());
}
