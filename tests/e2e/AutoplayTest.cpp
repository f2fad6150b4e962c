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

// The game as a player starts it, headless, playing itself from a save folder of its own.
class AutoplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "rubble-autoplay-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        engine::SaveStore::Reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Runs the executable for `seconds` of game time and returns its report.
    json Play(float seconds, const std::string& report) {
        const fs::path file = dir / report;
        const std::string command = "./rubble --headless --autoplay --quiet --seconds " +
                                    std::to_string(seconds) + " --save-dir '" + (dir / "save").string() +
                                    "' --report '" + file.string() + "' > '" +
                                    (dir / (report + ".log")).string() + "' 2>&1";
        const int status = std::system(command.c_str());
        EXPECT_EQ(status, 0) << command << "\n" << Log(report);
        std::ifstream in(file);
        if (!in) {
            ADD_FAILURE() << "no report at " << file;
            return json::object();
        }
        return json::parse(in);
    }
    std::string Log(const std::string& report) const {
        std::ifstream in(dir / (report + ".log"));
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The save as the next run reads it.
    json Save() {
        engine::SaveStore::SetDirectory(dir / "save");
        auto doc = engine::SaveStore::Load("Player Data");
        return doc ? *doc : json::object();
    }
    static bool HasMap(const json& save, const std::string& name) {
        for (const json& m : save.value("maps", json::array()))
            if (m.value("name", "") == name) return true;
        return false;
    }

    // Every coin of money is accounted for: sold money goes into coins or waits for the next
    // one, thrown money reaches the counter or is still on its way, and the counter holds what
    // the run started with plus what reached it. A run that left a map lost what was still
    // waiting or flying there.
    static void ExpectMoneyBalances(const json& r, bool leftAMap = false) {
        const int sold = r["moneySold"].get<int>(), coins = r["coinMoney"].get<int>(),
                  accum = r["moneyAccum"].get<int>();
        const int reached = r["moneyCredited"].get<int>() + r["moneyUncollected"].get<int>(),
                  thrown = coins + r["rewardMoney"].get<int>();
        if (leftAMap) {
            EXPECT_GE(sold, coins + accum);
            EXPECT_LE(reached, thrown);
        } else {
            EXPECT_EQ(sold, coins + accum);
            EXPECT_EQ(reached, thrown);
        }
        EXPECT_LT(accum, 100) << "less than one coin waits";
        EXPECT_EQ(r["money"].get<int>(),
                  r["startMoney"].get<int>() + r["moneyCredited"].get<int>() - r["moneySpent"].get<int>());
        EXPECT_LE(r["resourcesSold"].get<int>(), r["resourcesCollected"].get<int>());
        EXPECT_LE(r["resourcesCollected"].get<int>(), r["resourcesDropped"].get<int>());
    }

    fs::path dir;
};

TEST_F(AutoplayTest, FromANewSaveItClearsMapOneWithUpgradesAndContinuesToMapTwo) {
    const json first = Play(420, "first.json");
    ASSERT_FALSE(first.empty());
    // The game starts in the menu, which loads the saved map: map 1 on a new save.
    EXPECT_EQ(first["scenesVisited"], "scenes/menu,scenes/map_1,scenes/map_2");
    EXPECT_EQ(first["startMoney"], 0);
    EXPECT_EQ(first["mapsCleared"], "Map 1");
    const double clear = first["clearSeconds"].get<double>();
    EXPECT_GT(clear, 0);
    EXPECT_LE(clear, 400);
    ::testing::Test::RecordProperty("clearSeconds", std::to_string(clear));
    std::printf("map 1 cleared after %.1f simulated seconds\n", clear);
    // Upgrades bought by taps on the upgrade screen, and the continue button tapped.
    EXPECT_GE(first["upgradesBought"].get<int>(), 1);
    EXPECT_GE(first["screenVisits"].get<int>(), 1);
    EXPECT_GE(first["screenTaps"].get<int>(), first["upgradesBought"].get<int>());
    EXPECT_EQ(first["continueTaps"], 1);
    EXPECT_GT(first["moneySpent"].get<int>(), 0);
    EXPECT_EQ(first["scene"], "scenes/map_2");
    EXPECT_EQ(first["vehicle"], "Roller");
    // The road of the resources: every counted fragment drops one, and money came of them.
    EXPECT_GT(first["resourcesSold"].get<int>(), 0);
    EXPECT_GT(first["coinsPaid"].get<int>(), 0);
    ExpectMoneyBalances(first, /*leftAMap=*/true);

    // The save holds all of it.
    const json save = Save();
    EXPECT_EQ(save["levelName"], "Map 2");
    EXPECT_TRUE(HasMap(save, "Map 2")) << save.dump();
    for (const json& m : save["maps"]) {
        if (m["name"] == "Map 1") {
            EXPECT_GE(m["progress"].get<double>(), 0.35) << "left with its progress";
        }
    }
    EXPECT_EQ(save["money"], first["money"]) << "saved on quit";
    ASSERT_EQ(save["vehicles"].size(), 1u);
    EXPECT_EQ(save["vehicles"][0]["name"], "Roller");
    int levels = 0;
    for (const json& u : save["vehicles"][0]["upgrades"]) levels += u["level"].get<int>();
    EXPECT_EQ(levels, first["upgradesBought"].get<int>()) << "every level bought is saved";

    // The next run starts where the save left off: the menu loads map 2 with the money.
    const json second = Play(40, "second.json");
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(second["scenesVisited"], "scenes/menu,scenes/map_2");
    EXPECT_EQ(second["startMoney"], first["money"]);
    EXPECT_GT(second["fragmentsBroken"].get<int>(), 0) << "map 2 is being played";
    ExpectMoneyBalances(second);
    const json saved = Save();
    EXPECT_EQ(saved["levelName"], "Map 2");
}

}  // namespace
