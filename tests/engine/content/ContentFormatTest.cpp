/*
 * Checks FormatContentFile against real files in the test temp folder: a test writes text, runs
 * the formatter, then reads the file back. One test covers a rewrite followed by a second pass
 * that must change nothing; the other covers input that must be refused with a logged reason and
 * left as it was. The fixture gives each test its own path and deletes that file afterwards.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/content/ContentFormat.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

std::string Read(const std::string& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void Write(const std::string& file, const std::string& text) {
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // formatter opens the file.
    std::ofstream(file, std::ios::trunc) << text;
}

class ContentFormat : public ::testing::Test {
protected:
    // One file per test and process: ctest runs the tests side by side.
    std::string file_ = ::testing::TempDir() + "/format_" +
                        ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                        std::to_string(::getpid()) + ".json";
    void TearDown() override { std::filesystem::remove(file_); }
};

TEST_F(ContentFormat, RewritesAFileInTheHouseLayoutKeepingItsKeyOrder) {
    Write(
        file_,
        "{\n  \"name\": \"Crate\",\n  \"position\": [\n    1,\n    2,\n    3\n  ],\n  \"active\": true\n}\n");
    bool changed = false;
    ASSERT_TRUE(FormatContentFile(file_, &changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(Read(file_), "{\n  \"name\": \"Crate\",\n  \"position\": [1, 2, 3],\n  \"active\": true\n}\n");
    // `changed` still holds true from the first pass, so the check below also proves that the call
    // writes false.
    ASSERT_TRUE(FormatContentFile(file_, &changed));
    EXPECT_FALSE(changed) << "a formatted file is left alone";
    EXPECT_FALSE(std::filesystem::exists(file_ + ".format-tmp"));
}

TEST_F(ContentFormat, LeavesFilesItCannotRewriteFaithfully) {
    const struct {
        const char* what;
        const char* text;
        const char* message;
    } cases[] = {
        {"comments would be lost", "{\n  // the crate\n  \"name\": \"Crate\"\n}\n", "holds comments"},
        {"not JSON", "{ \"name\": }", "not valid JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Write(file_, c.text);
        LogCapture cap;
        // Starts as true so that a refusal has to reset it.
        bool changed = true;
        EXPECT_FALSE(FormatContentFile(file_, &changed));
        EXPECT_FALSE(changed);
        EXPECT_TRUE(cap.Contains(c.message));
        EXPECT_EQ(Read(file_), c.text);
    }
    LogCapture cap;
    EXPECT_FALSE(FormatContentFile(file_ + ".missing"));
    EXPECT_TRUE(cap.Contains("cannot open"));
}

}  // namespace
