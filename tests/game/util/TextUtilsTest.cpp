/*
 * Pins the exact text produced for numbers, durations and localized keys. The number tests are
 * tables of input and expected string, chosen around sign changes, unit borders and the ends of
 * the integer types. The localization test writes a small language file to a temporary directory,
 * loads it, and resets the loaded state before and after.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "engine/services/Localization.h"
#include "game/util/TextUtils.h"

using game::TextUtils;

namespace {

// The smallest int32 has no positive counterpart in 32 bits, so its row guards against getting the
// digits by negating in that type.
TEST(TextUtils, CommaGroupsThousands) {
    struct Case {
        int32_t num;
        const char* text;
    };
    const Case cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1,000"},
        {1234567, "1,234,567"},
        {100000, "100,000"},
        {-5, "-5"},
        {-1234, "-1,234"},
        {-999999, "-999,999"},
        {std::numeric_limits<int32_t>::max(), "2,147,483,647"},
        {std::numeric_limits<int32_t>::min(), "-2,147,483,648"},
    };
    for (const Case& c : cases) EXPECT_EQ(TextUtils::Comma(c.num), c.text) << c.num;
}

// The unit is picked from the unrounded number, which is why 999999 stays in K although it prints
// as 1000.0. T is the last unit, so larger values just grow in front of it. The largest int64 is
// an exception and keeps its plain digits, while one less is abbreviated.
TEST(TextUtils, ParseAbbreviates) {
    struct Case {
        int64_t num;
        const char* text;
    };
    const Case cases[] = {
        {0, "0"},
        {999, "999"},
        {-50, "-50"},
        {-5000000, "-5000000"},  // every negative number in plain digits
        {std::numeric_limits<int64_t>::min(), "-9223372036854775808"},
        {1000, "1.0K"},
        {1500, "1.5K"},
        {1250, "1.3K"},  // an exact half goes away from zero
        {12345, "12.3K"},
        {999999, "1000.0K"},  // rounded, not moved up to M
        {1000000, "1.0M"},
        {2500000, "2.5M"},
        {999999999, "1000.0M"},
        {1000000000, "1.0B"},
        {999999999999, "1000.0B"},
        {1000000000000, "1.0T"},
        {4500000000000000, "4500.0T"},
        {std::numeric_limits<int64_t>::max() - 1, "9223372.0T"},
        {std::numeric_limits<int64_t>::max(), "9223372036854775807"},
    };
    for (const Case& c : cases) EXPECT_EQ(TextUtils::Parse(c.num), c.text) << c.num;
}

// Minutes and seconds follow C++ division, which truncates toward zero, so both parts carry the
// sign: -75 splits into -1 and -15. For -5 the minutes are 0 and the sign shows on the seconds
// alone. Minutes are never carried into hours.
TEST(TextUtils, SecToTime) {
    struct Case {
        int32_t seconds;
        const char* text;
    };
    const Case cases[] = {
        {0, "0:00"},     {5, "0:05"},      {59, "0:59"},    {60, "1:00"},  {75, "1:15"},
        {3600, "60:00"}, {6000, "100:00"}, {-75, "-1:-15"}, {-5, "0:-05"},
    };
    for (const Case& c : cases) EXPECT_EQ(TextUtils::SecToTime(c.seconds), c.text) << c.seconds;
}

TEST(TextUtils, LocLooksUpTheCurrentLanguage) {
    std::string pattern = ::testing::TempDir() + "rubble-text-XXXXXX";
    // mkdtemp overwrites the X characters in place, so it needs the string's own buffer, and the
    // string holds the real path afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path dir = pattern;
    std::filesystem::create_directories(dir / "locale");
    // The stream is a temporary that closes at the end of this statement, so the file is fully
    // written before Load reads it.
    std::ofstream(dir / "locale" / "en.json")
        << R"({"ui_continue": "Continue", "ui_mixed": "Map 2 ready: ÿes"})";
    engine::Localization::Reset();
    ASSERT_TRUE(engine::Localization::Load(dir, "en"));
    EXPECT_EQ(TextUtils::Loc("ui_continue"), "Continue");
    EXPECT_EQ(TextUtils::LocUpper("ui_continue"), "CONTINUE");
    EXPECT_EQ(TextUtils::LocUpper("ui_mixed"), "MAP 2 READY: ÿES");  // other characters untouched
    // An unknown key comes back as its own text.
    EXPECT_EQ(TextUtils::Loc("missing_key"), "missing_key");
    engine::Localization::Reset();
    std::filesystem::remove_all(dir);
}

}  // namespace
