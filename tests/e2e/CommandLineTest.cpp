// The game's command line, through the real executable: a bad option or a place the run cannot
// write to gets one clear line and a non-zero exit before anything runs.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/e2e/ProcessSupport.h"

namespace fs = std::filesystem;

namespace {

// Gives each test a temporary folder and a save path inside it that is not created here, so a test
// can tell from its existence whether the game got as far as making it.
class CommandLine : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "rubble-cli-XXXXXX";
        // mkdtemp replaces the trailing X's in the string's own buffer, so pattern holds the real
        // folder name only after this call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        saves = (dir / "saves").string();
    }
    void TearDown() override {
        // With an error code passed in, a failed removal is ignored instead of throwing out of the
        // teardown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
    std::string saves;
};

// Counts non-empty lines, so "a\n\nb" gives 2: blank lines are skipped and a last line without a
// newline still counts.
int LineCount(const std::string& text) {
    int n = 0;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) n += !line.empty();
    return n;
}

TEST_F(CommandLine, BadOptionsGetOneClearLineAndStopBeforeAnythingRuns) {
    struct Case {
        std::vector<std::string> args;
        // Only a part of the expected output, so a case can leave out the text around it.
        std::string message;
    };
    // A file where a folder is wanted and a folder where a file is wanted, for the path options
    // below.
    const std::string file = (dir / "a-file").string();
    std::ofstream(file) << "not a folder";
    const std::string folder = (dir / "a-folder").string();
    fs::create_directories(folder);
    // Several values sit just past a limit: 18446744073709551616 is 2^64, one more than a 64-bit
    // seed can hold. 1e999 is too large for a double, so it is expected to be reported as not
    // finite rather than out of range.
    const Case cases[] = {
        {{"--delta", "nan"}, "--delta: \"nan\" is not a finite number"},
        {{"--delta", "inf"}, "--delta: \"inf\" is not a finite number"},
        {{"--seconds", "nan"}, "--seconds: \"nan\" is not a finite number"},
        {{"--seconds", "-1"}, "--seconds: \"-1\" is out of range (0 to 1000000000)"},
        {{"--delta", "0"}, "--delta: \"0\" is out of range (0.0001 to 1)"},
        {{"--delta", "1e999"}, "--delta: \"1e999\" is not a finite number"},
        {{"--frames", "abc"}, "--frames: \"abc\" is not a whole number"},
        {{"--frames", "-5"}, "--frames: \"-5\" is out of range (0 to 2147483647)"},
        {{"--frames", "1.5"}, "--frames: \"1.5\" is not a whole number"},
        {{"--frames", "99999999999"}, "--frames: \"99999999999\" is out of range (0 to 2147483647)"},
        {{"--seed", "-1"}, "--seed: \"-1\" is out of range (0 to 18446744073709551615)"},
        {{"--seed", "18446744073709551616"}, "--seed: \"18446744073709551616\" is out of range"},
        {{"--seed", "12abc"}, "--seed: \"12abc\" is not a whole number"},
        {{"--quality", "4"}, "--quality: \"4\" is out of range (0 to 3)"},
        {{"--width", "0"}, "--width: \"0\" is out of range (1 to 16384)"},
        {{"--no-such-option"}, "--no-such-option"},
        {{"--save-dir", file}, "--save-dir: '" + file + "' is not a folder"},
        {{"--save-dir", (dir / "unmounted" / "saves").string()},
         "does not exist (a drive that is not mounted?)"},
        {{"--audio-out", (dir / "missing" / "out.wav").string()}, "--audio-out: '"},
        {{"--audio-out", folder}, "is a folder"},
        {{"--screenshot", folder}, "--screenshot: '" + folder + "' is a folder"},
        {{"--report", (dir / "missing" / "r.json").string()}, "--report: '"},
        {{"--content", file}, "--content: '" + file + "' is not a folder"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--headless", "--quiet"};
        // A run that would end by itself, unless the case gives the option itself.
        for (const auto& [option, value] :
             {std::pair<std::string, std::string>{"--frames", "1"}, {"--save-dir", saves}})
            if (c.args[0] != option) args.insert(args.end(), {option, value});
        // The case's own option comes last and appears once, because the loop above left out its
        // default. For "--frames abc" the run gets --headless, --quiet, the save folder and then
        // --frames abc.
        args.insert(args.end(), c.args.begin(), c.args.end());
        // An option without a value, such as --no-such-option, has no second argument to show.
        SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
        const e2e::ProcessResult r = e2e::RunGame(args);
        EXPECT_EQ(r.status, 2) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
        // Finding the message is not enough: usage text or a second error printed beside it would
        // fail here.
        EXPECT_EQ(LineCount(r.output), 1) << r.output;
        // Nothing ran: no save folder was made (except the case that names another one).
        if (c.args[0] != "--save-dir") {
            // The cases share this path, so a folder made by one of them would fail the later ones
            // too.
            EXPECT_FALSE(fs::exists(saves)) << r.output;
        }
    }
}

// The counterpart of the refused options: the seed is the largest one accepted, and the run must
// leave both the save folder and the report behind.
TEST_F(CommandLine, GoodOptionsRun) {
    const std::string report = (dir / "report.json").string();
    const e2e::ProcessResult r =
        e2e::RunGame({"--headless", "--quiet", "--frames", "3", "--seed", "18446744073709551615", "--delta",
                      "0.02", "--save-dir", saves, "--report", report});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(fs::is_directory(saves));
    EXPECT_TRUE(fs::exists(report));
}

// A map applies the saved options as it starts; a level named on the command line still holds
// for the run. Without one, a headless run plays at the level software GL starts at.
TEST_F(CommandLine, TheQualityLevelOfTheCommandLineHoldsInAMap) {
    // The level is both the name expected in the report and the report's file name, so no run
    // reads the report of another.
    struct Case {
        std::vector<std::string> quality;
        const char* level;
    } cases[] = {{{"--quality", "3"}, "Ultra"}, {{"--quality", "0"}, "Low"}, {{}, "Medium"}};
    // The runs share one save folder and the case without an option comes last, so a level carried
    // over from the "Low" run before it would show up instead of "Medium".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        const std::string report = (dir / (std::string(c.level) + ".json")).string();
        std::vector<std::string> args = {"--headless", "--quiet", "--scene", "scenes/map_1", "--frames", "3",
                                         "--save-dir", saves, "--report", report};
        args.insert(args.end(), c.quality.begin(), c.quality.end());
        const e2e::ProcessResult r = e2e::RunGame(args);
        ASSERT_EQ(r.status, 0) << r.output;
        std::ifstream in(report);
        // Passing false turns parse exceptions off: an empty or broken report gives a discarded
        // value, which the next check turns into a test failure.
        const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
        ASSERT_TRUE(doc.is_object());
        EXPECT_EQ(doc.value("quality", ""), c.level);
    }
}

TEST_F(CommandLine, AReadOnlySaveFolderIsRefusedAtTheStart) {
    // The folder must exist beforehand, since the refusal wanted here is about creating files in
    // it, not about a missing path.
    fs::create_directories(saves);
    e2e::ProcessResult r;
    // Permission bits are enough for an ordinary user, so the mount is needed only for root.
    if (::geteuid() != 0) {
        ::chmod(saves.c_str(), 0555);
        r = e2e::RunGame({"--headless", "--quiet", "--frames", "1", "--save-dir", saves});
        ::chmod(saves.c_str(), 0755);
    } else {
        // Root writes wherever the permission bits say no; a read-only mount stops it too. The
        // game runs in a mount namespace of its own (util-linux unshare) over a read-only tmpfs.
        if (std::system("unshare --mount --propagation private true >/dev/null 2>&1") != 0)
            GTEST_SKIP()
                << "running as root (which ignores permission bits) and cannot make a mount namespace";
        // After sh -c and its script, the next two arguments become $0 and $1: the save folder,
        // which the tmpfs covers, and the executable. exec replaces the shell with the game, so
        // the status checked below is the game's own.
        r = e2e::RunCommand({"unshare", "--mount", "--propagation", "private", "sh", "-c",
                             "mount -t tmpfs -o ro,size=64k tmpfs \"$0\" && exec \"$1\" --headless --quiet "
                             "--frames 1 --save-dir \"$0\"",
                             saves, RUBBLE_EXE});
    }
    // Both ways of making the folder read-only must end in the same refusal: status 2 and a single
    // line.
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find("does not take new files"), std::string::npos) << r.output;
    EXPECT_EQ(LineCount(r.output), 1) << r.output;
}

}  // namespace
