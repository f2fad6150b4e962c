/*
 * Checks that analytics events become one JSON line each in a file and one entry each in a sink in
 * memory, in the same order. The tests send events through static calls, then read the file back
 * and compare it with the sink. Rotation and clearing touch just one of the two: rotation splits
 * the file and leaves the sink whole, while ClearSink empties the sink and leaves the file. When
 * the folder cannot be written, the sink still gets the events.
 */
#include <cctype>
#include <sstream>

#include "ServicesFixture.h"
#include "engine/core/Log.h"

namespace services_test {
namespace {

using engine::Analytics;
using nlohmann::json;

// "2024-05-01T10:20:30.123Z": '9' stands for any digit.
bool IsIsoUtc(const std::string& text) {
    const std::string shape = "9999-99-99T99:99:99.999Z";
    // Has to come first, because the loop indexes text with positions taken from shape.
    if (text.size() != shape.size()) return false;
    for (std::size_t i = 0; i < shape.size(); ++i)
        if (shape[i] == '9' ? !std::isdigit(static_cast<unsigned char>(text[i])) : text[i] != shape[i])
            return false;
    return true;
}

class AnalyticsTest : public ServicesFixture {
protected:
    static std::vector<json> FileLines(const fs::path& file) {
        std::vector<json> out;
        std::istringstream in(ReadBytes(file));
        for (std::string line; std::getline(in, line);) {
            // The last argument turns exceptions off, so a broken line gives a discarded value. It
            // fails the test but is still added, which keeps the count equal to the number of
            // lines.
            json j = json::parse(line, nullptr, false);
            EXPECT_FALSE(j.is_discarded()) << line;
            out.push_back(j);
        }
        return out;
    }
};

TEST_F(AnalyticsTest, EventsBecomeJsonLinesAndSinkEntries) {
    Analytics::Initialize();
    Analytics::Initialize();  // both the menu and the game scene initialise it
    EXPECT_TRUE(Analytics::IsInitialized());
    Analytics::ProgressionEvent(Analytics::Status::Start, "Map 1");
    Analytics::DesignEvent("LevelMileStone", {{"code", 3}, {"share", 0.5f}, {"map", std::string("Map 1")}});
    Analytics::ProgressionEvent(Analytics::Status::Complete, "Map 1");

    const std::vector<json> lines = FileLines(Analytics::FilePath());
    // Three events, three lines: neither call of Initialize writes one.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(Analytics::Sink(), json(lines));

    EXPECT_EQ(lines[0]["type"], "progression");
    EXPECT_EQ(lines[0]["status"], "Start");
    EXPECT_EQ(lines[0]["progression"], "Map 1");
    EXPECT_EQ(lines[1]["type"], "design");
    EXPECT_EQ(lines[1]["event"], "LevelMileStone");
    EXPECT_EQ(lines[1]["fields"], (json{{"code", 3}, {"share", 0.5}, {"map", "Map 1"}}));
    // The JSON library treats 3 and 3.0 as equal, so the comparison above would not notice an
    // integer stored as a float.
    EXPECT_TRUE(lines[1]["fields"]["code"].is_number_integer());
    EXPECT_EQ(lines[2]["status"], "Complete");

    for (const json& l : lines) EXPECT_TRUE(IsIsoUtc(l["time"].get<std::string>())) << l;
    // Lines start with the time, for people reading the file.
    EXPECT_EQ(ReadBytes(Analytics::FilePath()).rfind("{\"time\":", 0), 0u);

    Analytics::ClearSink();
    EXPECT_EQ(Analytics::Sink(), json::array());
    EXPECT_EQ(FileLines(Analytics::FilePath()).size(), 3u);  // the file keeps them
}

TEST_F(AnalyticsTest, TimestampsAreUtc) {
    using namespace std::chrono;
    EXPECT_EQ(Analytics::Timestamp(system_clock::time_point{}), "1970-01-01T00:00:00.000Z");
    // 951782400 seconds is the start of 29 February 2000, a leap day in a century year, and the
    // remaining 123 are milliseconds.
    EXPECT_EQ(Analytics::Timestamp(system_clock::time_point{milliseconds(951782400123)}),
              "2000-02-29T00:00:00.123Z");
    // Times before 1970 must round down: -1 ms is second -1 plus 999 ms, not second 0 with a
    // negative rest.
    EXPECT_EQ(Analytics::Timestamp(system_clock::time_point{milliseconds(-1)}), "1969-12-31T23:59:59.999Z");
}

TEST_F(AnalyticsTest, FileRotatesAtTheSizeLimit) {
    Analytics::SetRotateBytes(1000);
    // Forty lines of more than 50 bytes each pass 2000 bytes, so the file rotates more than once.
    for (int i = 0; i < 40; ++i) Analytics::DesignEvent("Tick", {{"i", i}});
    EXPECT_LE(fs::file_size(Analytics::FilePath()), 1000u);
    EXPECT_LE(fs::file_size(Analytics::RotatedFilePath()), 1000u);
    const auto current = FileLines(Analytics::FilePath());
    const auto rotated = FileLines(Analytics::RotatedFilePath());
    ASSERT_FALSE(current.empty());
    ASSERT_FALSE(rotated.empty());
    // The newest events are in the current file, the ones before them in the rotated one.
    EXPECT_EQ(current.back()["fields"]["i"], 39);
    // The two files join without a gap or a repeat.
    EXPECT_EQ(rotated.back()["fields"]["i"].get<int>() + 1, current.front()["fields"]["i"].get<int>());
    EXPECT_EQ(Analytics::Sink().size(), 40u);
}

TEST_F(AnalyticsTest, UnwritableDirectoryKeepsEventsInMemoryAndWarnsOnce) {
    // A plain file stands where a parent folder is needed, so the data folder below it cannot be
    // made, whatever rights the user has.
    WriteBytes(root / "file", "x");
    engine::SaveStore::SetDirectory(root / "file" / "data");
    engine::LogCapture cap;
    Analytics::ProgressionEvent(Analytics::Status::Start, "Map 1");
    Analytics::ProgressionEvent(Analytics::Status::Complete, "Map 1");
    EXPECT_EQ(Analytics::Sink().size(), 2u);
    EXPECT_EQ(cap.Count(engine::Log::Level::Warning), 1);
    EXPECT_TRUE(cap.Errors().empty());
}

}  // namespace
}  // namespace services_test
