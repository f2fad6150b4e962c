// The same seed gives the same game across processes: two separate headless runs of the real
// executable leave the same report, down to a checksum of every scene object's pose.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "tests/e2e/ProcessSupport.h"

namespace fs = std::filesystem;

namespace {

nlohmann::json Play(const fs::path& dir, const std::string& name, const std::string& seed,
                    const std::string& frames) {
    const fs::path report = dir / (name + ".json");
    const e2e::ProcessResult r =
        e2e::RunGame({"--headless", "--quiet", "--seed", seed, "--frames", frames, "--save-dir",
                      (dir / ("saves-" + name)).string(), "--report", report.string()});
    EXPECT_EQ(r.status, 0) << r.output;
    std::ifstream in(report);
    return nlohmann::json::parse(std::string(std::istreambuf_iterator<char>(in), {}), nullptr, false);
}

TEST(ProcessRepeatability, TwoProcessesWithOneSeedPlayTheSameGame) {
    std::string pattern = ::testing::TempDir() + "rubble-repeat-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    const nlohmann::json first = Play(dir, "first", "7", "240");
    const nlohmann::json second = Play(dir, "second", "7", "240");
    ASSERT_TRUE(first.is_object()) << first.dump();
    EXPECT_EQ(first["application"], "Rubble");
    for (const char* key : {"scene", "frames", "seconds", "poseChecksum", "seed", "objects"})
        EXPECT_TRUE(first.contains(key)) << key;
    EXPECT_EQ(first["frames"], 240);
    EXPECT_NEAR(first["seconds"].get<double>(), 4.0, 1e-3);
    EXPECT_EQ(first, second);
    // The checksum sees the game move: fewer frames end elsewhere.
    const nlohmann::json shorter = Play(dir, "shorter", "7", "60");
    EXPECT_NE(shorter["poseChecksum"], first["poseChecksum"]);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
