// The game playing itself with a chosen vehicle (`--vehicle NAME`): the Excavator and the Tank
// each clear map 1, and the save keeps the vehicle equipped for the next run.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/services/SaveStore.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

class AutoplayRun : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "rubble-autoplay-vehicle-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        engine::SaveStore::Reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Runs the executable headless for `seconds` with the extra arguments; the report, and the
    // log in `log`.
    json Play(float seconds, const std::string& args, std::string& log) {
        const fs::path report = dir / "report.json";
        const fs::path out = dir / "run.log";
        const std::string command = "./rubble --headless --autoplay --quiet --seconds " +
                                    std::to_string(seconds) + " --save-dir '" + (dir / "save").string() +
                                    "' --report '" + report.string() + "' " + args + " > '" + out.string() +
                                    "' 2>&1";
        const int status = std::system(command.c_str());
        std::ifstream logIn(out);
        log.assign(std::istreambuf_iterator<char>(logIn), {});
        EXPECT_EQ(status, 0) << command << "\n" << log;
        std::ifstream in(report);
        if (!in) {
            ADD_FAILURE() << "no report at " << report;
            return json::object();
        }
        return json::parse(in);
    }
    json Save() {
        engine::SaveStore::SetDirectory(dir / "save");
        auto doc = engine::SaveStore::Load("Player Data");
        return doc ? *doc : json::object();
    }
    fs::path dir;
};

class AutoplayVehicleTest : public AutoplayRun, public ::testing::WithParamInterface<const char*> {};

TEST_P(AutoplayVehicleTest, ClearsMapOneWithinTenMinutes) {
    const std::string vehicle = GetParam();
    std::string log;
    const json r = Play(600, "--vehicle " + vehicle, log);
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r["vehicle"], vehicle);
    // Cleared, and (as the game goes on to the next map) perhaps continued already.
    EXPECT_EQ(r["mapsCleared"], "Map 1") << log;
    const double clear = r["clearSeconds"].get<double>();
    EXPECT_GT(clear, 0);
    EXPECT_LE(clear, 600);
    std::printf("%s cleared map 1 after %.1f simulated seconds\n", vehicle.c_str(), clear);
    EXPECT_GT(r["resourcesSold"].get<int>(), 0);
    EXPECT_GT(r["coinsPaid"].get<int>(), 0);
    // Given to the save and equipped.
    const json save = Save();
    const int index = save.value("vehicleIndex", -1);
    ASSERT_GE(index, 0);
    ASSERT_LT(index, static_cast<int>(save["vehicles"].size()));
    EXPECT_EQ(save["vehicles"][static_cast<size_t>(index)]["name"], vehicle);
}

INSTANTIATE_TEST_SUITE_P(Vehicles, AutoplayVehicleTest, ::testing::Values("Excavator", "Tank"));

TEST_F(AutoplayRun, AnUnknownVehicleIsReportedAndTheSavedOneDrives) {
    std::string log;
    const json r = Play(2, "--vehicle Bulldozer", log);
    EXPECT_EQ(r["vehicle"], "Roller");
    EXPECT_NE(log.find("no vehicle named \"Bulldozer\" (it has Roller, Excavator, Tank)"), std::string::npos)
        << log;
}

}  // namespace
