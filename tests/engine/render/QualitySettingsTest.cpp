/*
 * Checks the table of quality levels and the choice of the current one. Levels come from built-in
 * values overlaid with the project's JSON list, entry by entry, with bad or out-of-range values
 * put right on the way in. The current level starts at the project's default, may be moved by the
 * kind of renderer, and gives way to a level that was chosen or pinned. All of this is static
 * state shared through ProjectSettings and QualitySettings: a test writes the project settings
 * first and then calls Reload to bring them into effect.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/content/ProjectLoader.h"
#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Runtime.h"
#include "engine/render/QualitySettings.h"

using namespace engine;

namespace {

class QualityTest : public ::testing::Test {
protected:
    // Both classes hold static state that outlives a test, so it is reset before each test and
    // again after it, for the sake of whatever runs next in the same process.
    void SetUp() override {
        ProjectSettings::Reset();
        QualitySettings::Reset();
    }
    void TearDown() override {
        ProjectSettings::Reset();
        QualitySettings::Reset();
    }
    // The list has to be in the project settings before Reload, which builds the levels from it.
    void UseLevels(const nlohmann::json& levels) {
        ProjectSettings::Get().qualityLevels = std::make_shared<const nlohmann::json>(levels);
        QualitySettings::Reload();
    }
};

}  // namespace

TEST_F(QualityTest, BuiltInLevelsWhenTheProjectListsNone) {
    // An ASSERT, because the rows below index levels 0 to 3.
    ASSERT_EQ(QualitySettings::LevelCount(), 4);
    EXPECT_EQ(QualitySettings::Names(), (std::vector<std::string>{"Low", "Medium", "High", "Ultra"}));
    EXPECT_EQ(QualitySettings::GetQualityLevel(), ProjectSettings::Get().defaultQuality);
    struct Case {
        int level;
        bool shadows;
        int shadowResolution;
        int antiAliasing;
        float renderScale;
        bool postProcessing;
        bool softShadows;
    };
    // Low has shadows off but still carries a resolution of 512, which gives the rising check
    // further down a starting point.
    const Case cases[] = {
        {0, false, 512, 0, 0.75f, false, false},
        {1, true, 1024, 0, 1.0f, true, false},
        {2, true, 2048, 4, 1.0f, true, true},
        {3, true, 4096, 8, 1.0f, true, true},
    };
    for (const Case& c : cases) {
        const QualityLevel& l = QualitySettings::Level(c.level);
        SCOPED_TRACE(l.name);
        EXPECT_EQ(l.shadowsEnabled, c.shadows);
        EXPECT_EQ(l.shadowResolution, c.shadowResolution);
        EXPECT_EQ(l.antiAliasing, c.antiAliasing);
        EXPECT_FLOAT_EQ(l.renderScale, c.renderScale);
        EXPECT_EQ(l.postProcessing, c.postProcessing);
        EXPECT_EQ(l.softShadows, c.softShadows);
    }
    // Shadows get better with each level.
    for (int i = 1; i < 4; ++i)
        EXPECT_GT(QualitySettings::Level(i).shadowResolution, QualitySettings::Level(i - 1).shadowResolution);
}

// A missing value comes from the built-in level at the same position, whatever the entry is
// called: "Potato" is entry 0, so it gets Low's 512. The empty third entry ends up equal to
// built-in level 2, name included.
TEST_F(QualityTest, LevelsFromTheProjectWithMissingValuesFromTheBuiltIns) {
    UseLevels(nlohmann::json::parse(R"([
        {"name": "Potato", "shadowsEnabled": false, "renderScale": 0.5},
        {"name": "Fine", "shadowResolution": 3000, "antiAliasing": 2, "postProcessing": false, "softShadows": true},
        {}
    ])"));
    ASSERT_EQ(QualitySettings::LevelCount(), 3);
    EXPECT_EQ(QualitySettings::Names(), (std::vector<std::string>{"Potato", "Fine", "High"}));
    const QualityLevel& potato = QualitySettings::Level(0);
    EXPECT_FALSE(potato.shadowsEnabled);
    EXPECT_FLOAT_EQ(potato.renderScale, 0.5f);
    EXPECT_EQ(potato.shadowResolution, 512);  // Low's
    const QualityLevel& fine = QualitySettings::Level(1);
    // Kept as written, not rounded to a power of two.
    EXPECT_EQ(fine.shadowResolution, 3000);
    EXPECT_EQ(fine.antiAliasing, 2);
    EXPECT_FALSE(fine.postProcessing);
    EXPECT_TRUE(fine.shadowsEnabled);  // Medium's
    EXPECT_TRUE(fine.softShadows);
    EXPECT_FALSE(potato.softShadows);  // Low's
    EXPECT_EQ(QualitySettings::Level(2), QualitySettings::BuiltinLevel(2));
    // The default level (2) is in range and taken.
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
}

TEST_F(QualityTest, BadEntriesAreReportedAndKeepTheBuiltInValues) {
    struct Case {
        const char* label;
        const char* json;
        const char* message;
    };
    // The path in each message leads to the bad value by its position, so the 7 after a good entry
    // is reported at levels/1.
    const Case cases[] = {
        {"wrong kind of value", R"([{"shadowResolution": "big"}])",
         "project.json: /quality/levels/0/shadowResolution: expected a whole number"},
        {"entry not an object", R"([{}, 7])", "project.json: /quality/levels/1: expected an object"},
        {"not a list", R"({"Low": {}})", "project.json: /quality/levels: expected a list"},
        {"flag not a bool", R"([{"postProcessing": 1}])",
         "/quality/levels/0/postProcessing: expected true or false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new capture for each row, so a message logged by an earlier row cannot satisfy this
        // one.
        LogCapture cap;
        UseLevels(nlohmann::json::parse(c.json));
        EXPECT_TRUE(cap.Contains(c.message)) << (cap.Errors().empty() ? "" : cap.Errors()[0]);
        // 512 and false are Low's own values. The string "big" does not turn into 0, and the
        // number 1 is not taken as true.
        EXPECT_EQ(QualitySettings::Level(0).shadowResolution, 512);
        EXPECT_FALSE(QualitySettings::Level(0).postProcessing);
    }
}

TEST_F(QualityTest, OutOfRangeValuesAreClamped) {
    // One entry breaks three limits: scale 10 comes down to 2, while -4 samples and a resolution
    // of 0 come up to 0 and 16.
    UseLevels(nlohmann::json::parse(R"([{"renderScale": 10, "antiAliasing": -4, "shadowResolution": 0}])"));
    const QualityLevel& l = QualitySettings::Level(0);
    EXPECT_FLOAT_EQ(l.renderScale, 2);
    EXPECT_EQ(l.antiAliasing, 0);
    EXPECT_EQ(l.shadowResolution, 16);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);  // default 2 clamped into one level
}

TEST_F(QualityTest, SettingTheLevel) {
    uint32_t v = QualitySettings::Version();
    // With false as the second argument the level changes at once, but the expensive part is left
    // marked as pending until someone clears it. With true, as below, nothing is left pending.
    QualitySettings::SetQualityLevel(3, false);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 3);
    EXPECT_EQ(QualitySettings::Current().name, "Ultra");
    EXPECT_GT(QualitySettings::Version(), v);
    EXPECT_TRUE(QualitySettings::ExpensiveChangesPending());
    // Cleared by hand, so the check after the next change shows that change's own effect.
    QualitySettings::ClearExpensiveChangesPending();
    EXPECT_FALSE(QualitySettings::ExpensiveChangesPending());

    QualitySettings::SetQualityLevel(0, true);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    EXPECT_FALSE(QualitySettings::ExpensiveChangesPending());

    v = QualitySettings::Version();
    QualitySettings::SetQualityLevel(0);  // no change
    // The version moves only when the level really changes, so code that compares versions does no
    // work for a repeated choice.
    EXPECT_EQ(QualitySettings::Version(), v);

    // Levels are clamped to the list: -5 becomes 0 and, with four levels, 42 becomes 3.
    QualitySettings::SetQualityLevel(-5);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    QualitySettings::SetQualityLevel(42);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 3);
}

TEST_F(QualityTest, EachRuntimeStartsFromTheProjectsDefault) {
    {
        Runtime rt;
        QualitySettings::SetQualityLevel(0);
        EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    }
    // Set between the two runtimes, because the level is taken when a runtime starts. The value 1
    // differs both from the 0 chosen in the first runtime and from the usual default of 2, so
    // neither can pass for it.
    ProjectSettings::Get().defaultQuality = 1;
    Runtime rt;
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
}

// In the checks below, UseRendererDefault returns true when it moves the level, here from 2 to 1,
// and false when the level stays where it was. Reload between the steps forgets both the chosen
// level and the renderer, so each step starts again from the project's default.
TEST_F(QualityTest, TheRendererPicksTheFirstLevelUnlessOneWasChosen) {
    ProjectSettings::Get().defaultQuality = 2;
    ProjectSettings::Get().softwareDefaultQuality = 1;
    QualitySettings::Reload();
    ASSERT_EQ(QualitySettings::GetQualityLevel(), 2);
    EXPECT_FALSE(QualitySettings::LevelChosen());
    EXPECT_FALSE(QualitySettings::RendererKnown());
    // GL drawing in software starts at the level it keeps at speed...
    EXPECT_TRUE(QualitySettings::UseRendererDefault(true));
    EXPECT_TRUE(QualitySettings::RendererKnown());
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
    // ...a GPU at the project's default.
    QualitySettings::Reload();
    EXPECT_FALSE(QualitySettings::UseRendererDefault(false));
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
    // A level chosen first (the player's saved one) wins over either.
    QualitySettings::Reload();
    QualitySettings::SetQualityLevel(3, false);
    EXPECT_TRUE(QualitySettings::LevelChosen());
    EXPECT_FALSE(QualitySettings::UseRendererDefault(true));
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 3);
    // And one chosen after replaces it.
    QualitySettings::Reload();
    QualitySettings::UseRendererDefault(true);
    QualitySettings::SetQualityLevel(0);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    // Without a software level of its own, the project's default serves every renderer.
    ProjectSettings::Get().softwareDefaultQuality = -1;
    // Drops the 0 chosen above. A software level of -1 means none is set, so the level remains at
    // the default of 2.
    QualitySettings::Reload();
    EXPECT_FALSE(QualitySettings::UseRendererDefault(true));
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
}

// The command line's level: it is chosen (the renderer's first level does not replace it) and
// pinned until the next choice, which the options page makes.
TEST_F(QualityTest, APinnedLevelHoldsUntilTheNextChoice) {
    ProjectSettings::Get().defaultQuality = 2;
    ProjectSettings::Get().softwareDefaultQuality = 1;
    QualitySettings::Reload();
    EXPECT_FALSE(QualitySettings::QualityLevelPinned());
    QualitySettings::PinQualityLevel(3);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 3);
    EXPECT_TRUE(QualitySettings::QualityLevelPinned());
    // A pinned level counts as chosen, so the software default of 1 does not replace it.
    EXPECT_FALSE(QualitySettings::UseRendererDefault(true));
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 3);
    QualitySettings::SetQualityLevel(0);
    EXPECT_FALSE(QualitySettings::QualityLevelPinned());
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    QualitySettings::PinQualityLevel(1);
    // Reset must drop the pin too, or it would carry over into the next test.
    QualitySettings::Reset();
    EXPECT_FALSE(QualitySettings::QualityLevelPinned());
}

// The shipped levels: what each turns on, and which level each renderer starts at.
TEST_F(QualityTest, TheShippedLevelsAndTheirFirstLevels) {
    Runtime rt;
    ASSERT_TRUE(ProjectLoader::Load());
    // Loading fills in the project settings; the level list follows only with this Reload.
    QualitySettings::Reload();
    ASSERT_EQ(QualitySettings::Names(), (std::vector<std::string>{"Low", "Medium", "High", "Ultra"}));
    const QualityLevel &low = QualitySettings::Level(0), &medium = QualitySettings::Level(1),
                       &high = QualitySettings::Level(2), &ultra = QualitySettings::Level(3);
    EXPECT_FALSE(low.shadowsEnabled);
    EXPECT_LT(low.renderScale, 1.0f);
    EXPECT_TRUE(medium.shadowsEnabled);
    EXPECT_FALSE(medium.softShadows);
    EXPECT_EQ(medium.antiAliasing, 0);
    // Differs from the built-in Medium, which has post-processing on, so the project's own value
    // must have won.
    EXPECT_FALSE(medium.postProcessing) << "Medium draws straight to the screen";
    EXPECT_TRUE(high.softShadows);
    // A lower bound, like the comparisons around it, lets the shipped numbers be tuned as long as
    // the levels keep their order.
    EXPECT_GE(high.antiAliasing, 2);
    EXPECT_TRUE(high.postProcessing);
    EXPECT_GT(ultra.shadowResolution, high.shadowResolution);
    EXPECT_GT(ultra.antiAliasing, high.antiAliasing);
    EXPECT_EQ(ProjectSettings::Get().defaultQuality, 2) << "a GPU starts at High";
    EXPECT_EQ(ProjectSettings::Get().softwareDefaultQuality, 1) << "software GL starts at Medium";
}
