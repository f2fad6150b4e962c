/*
 * Checks text lookup in JSON language tables: Load reads a table from a content folder and makes
 * it current, and later Translate calls answer from it. The tables and parameters sit behind
 * static calls, so the order of Load, SetParameter and Translate within a test matters. Tests use
 * either the shipped content or small tables written under the fixture's root, and capture the log
 * where silence or an error line is part of the result.
 */
#include "ServicesFixture.h"
#include "engine/core/Log.h"

namespace services_test {
namespace {

using engine::Localization;
using engine::LogCapture;

class LocalizationTest : public ServicesFixture {
protected:
    fs::path content;
    void SetUp() override {
        ServicesFixture::SetUp();
        content = root / "content";
        // Tests write their tables straight into this folder, so it has to exist before the test
        // body runs.
        fs::create_directories(content / "locale");
    }
};

TEST_F(LocalizationTest, ShippedEnglishTableTranslates) {
    LogCapture cap;
    ASSERT_TRUE(Localization::Load(RUBBLE_CONTENT_DIR, "en"));
    EXPECT_EQ(Localization::CurrentLanguage(), "en");
    EXPECT_EQ(Localization::Translate("loading"), "Loading");
    // The game's own lookups.
    EXPECT_EQ(Localization::Translate("continue", true, 0, true, false), "Continue");
    EXPECT_TRUE(cap.Lines().empty());
}

TEST_F(LocalizationTest, MissingKeyComesBackAsItselfSilently) {
    LogCapture cap;
    EXPECT_EQ(Localization::Translate("loading"), "loading");  // nothing loaded yet
    ASSERT_TRUE(Localization::Load(RUBBLE_CONTENT_DIR, "en"));
    EXPECT_EQ(Localization::Translate("no_such_key"), "no_such_key");
    EXPECT_EQ(Localization::Translate(""), "");
    EXPECT_TRUE(cap.Lines().empty());
}

TEST_F(LocalizationTest, RightToLeftFlagsDoNotChangeLeftToRightText) {
    WriteBytes(content / "locale" / "en.json", R"({"long": "A long text with 12 numbers, 3 words"})");
    ASSERT_TRUE(Localization::Load(content, "en"));
    const std::string expected = "A long text with 12 numbers, 3 words";
    // Covers all eight flag combinations. A maxLine of 5 is far shorter than the text, yet no line
    // break may appear.
    for (bool fix : {false, true})
        for (int maxLine : {0, 5})
            for (bool ignoreNumbers : {false, true})
                EXPECT_EQ(Localization::Translate("long", fix, maxLine, ignoreNumbers), expected);
}

TEST_F(LocalizationTest, ParametersOnlyWhenAsked) {
    WriteBytes(content / "locale" / "en.json",
               R"({"hello": "Hi {[NAME]}, map {[MAP]} of {[MAX]}", "open": "{[NAME"})");
    ASSERT_TRUE(Localization::Load(content, "en"));
    // The value is itself a marker. It must come out literally, which shows that substituted text
    // is not scanned again.
    Localization::SetParameter("NAME", "{[MAP]}");
    Localization::SetParameter("MAP", "3");
    EXPECT_EQ(Localization::Translate("hello"), "Hi {[MAP]}, map 3 of {[MAX]}");
    // The fifth argument switches substitution off, so even markers with a set parameter stay.
    EXPECT_EQ(Localization::Translate("hello", true, 0, true, false), "Hi {[NAME]}, map {[MAP]} of {[MAX]}");
    EXPECT_EQ(Localization::Translate("open"), "{[NAME");
}

TEST_F(LocalizationTest, LanguagesSwitchAndOverride) {
    WriteBytes(content / "locale" / "en.json", R"({"yes": "Yes", "only_en": "English"})");
    WriteBytes(content / "locale" / "de.json", R"({"yes": "Ja"})");
    ASSERT_TRUE(Localization::Load(content, "en"));
    ASSERT_TRUE(Localization::Load(content, "de"));
    EXPECT_EQ(Localization::CurrentLanguage(), "de");
    EXPECT_EQ(Localization::Translate("yes"), "Ja");
    EXPECT_EQ(Localization::Translate("yes", true, 0, false, true, "en"), "Yes");
    EXPECT_EQ(Localization::Translate("yes", true, 0, false, true, "fr"), "Ja");  // not loaded
    // The English table is still loaded, but a key missing from the current language does not fall
    // back to it.
    EXPECT_EQ(Localization::Translate("only_en"), "only_en");
}

TEST_F(LocalizationTest, BadTablesAreReported) {
    WriteBytes(content / "locale" / "list.json", R"(["not", "an", "object"])");
    WriteBytes(content / "locale" / "mixed.json", R"({"ok": "Fine", "count": 3})");
    struct Case {
        const char* language;
        bool loads;
        const char* error;
    };
    // The "mixed" row must stay last: it is the one that loads, and the lookups after the loop
    // read its table.
    const Case cases[] = {
        {"xx", false, "cannot open"},
        {"list", false, "expected a JSON object"},
        {"../locale/en", false, "not a language code"},
        {"mixed", true, "/count: expected a string"},
    };
    for (const Case& c : cases) {
        // A fresh capture per row keeps the count of one error from including earlier rows.
        LogCapture cap;
        EXPECT_EQ(Localization::Load(content, c.language), c.loads) << c.language;
        EXPECT_EQ(cap.Errors().size(), 1u) << c.language;
        EXPECT_TRUE(cap.Contains(c.error)) << c.language;
    }
    EXPECT_EQ(Localization::Translate("ok"), "Fine");
    // The number entry is dropped while its neighbour survives, so its key comes back unchanged.
    EXPECT_EQ(Localization::Translate("count"), "count");
}

}  // namespace
}  // namespace services_test
