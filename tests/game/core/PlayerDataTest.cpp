#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/services/SaveStore.h"
#include "game/core/DataManager.h"
#include "game/core/EventBus.h"
#include "game/core/Events.h"
#include "game/core/MapCategory.h"
#include "game/core/PlayerData.h"
#include "game/core/UpgradeData.h"
#include "game/core/VehicleCategory.h"
#include "game/core/VehicleData.h"
#include "tests/game/core/CoreFixture.h"

extern char** environ;

using core_test::CoreFixture;
namespace fs = std::filesystem;
using game::EventBus;
using game::Events;
using game::MapData;
using game::PlayerData;
using game::UpgradeData;
using game::VehicleData;
using Quality = game::QualityData::QualityLevelType;

namespace {

// A player who owns the Roller (speed at level 2) and has reached Map 1 at 0.8.
class PlayerDataTest : public CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        roller.name = "Roller";
        tank.name = "Tank";
        speed.name = "Speed";
        damage.name = "Damage";
        map1.name = "Map 1";
        map2.name = "Map 2";
        PlayerData::VehicleSaveInfo owned;
        owned.name = "Roller";
        owned.upgrades.push_back({"Speed", 2});
        player.vehicles.push_back(owned);
        player.maps.push_back({"Map 1", 0.8f});
        player.levelName = "Map 1";
    }

    bool Saved() const { return engine::SaveStore::Has(PlayerData::SAVE_KEY); }
    nlohmann::json Stored() const {
        return engine::SaveStore::Load(PlayerData::SAVE_KEY).value_or(nlohmann::json());
    }

    PlayerData player;
    VehicleData roller, tank;
    UpgradeData speed, damage;
    MapData map1, map2;
};

TEST_F(PlayerDataTest, NewObjectDefaults) {
    PlayerData fresh;
    EXPECT_EQ(fresh.money, 0);
    EXPECT_EQ(fresh.diamond, 0);
    EXPECT_TRUE(fresh.vehicles.empty());
    EXPECT_EQ(fresh.vehicleIndex, 0);
    EXPECT_TRUE(fresh.maps.empty());
    EXPECT_EQ(fresh.levelName, "");
    EXPECT_EQ(fresh.cameraMode, game::CameraModeType::Base);
    EXPECT_TRUE(fresh.enableSound);
    EXPECT_TRUE(fresh.enableHaptic);
    EXPECT_EQ(fresh.qualityLevel, Quality::Medium);
}

TEST_F(PlayerDataTest, QueriesByName) {
    EXPECT_TRUE(player.HasVehicle(&roller));
    EXPECT_FALSE(player.HasVehicle(&tank));
    EXPECT_FALSE(player.HasVehicle(nullptr));
    EXPECT_TRUE(player.HasMap(&map1));
    EXPECT_FALSE(player.HasMap(&map2));
    EXPECT_FALSE(player.HasMap(nullptr));
    EXPECT_FLOAT_EQ(player.GetMapProgress(&map1), 0.8f);
    EXPECT_EQ(player.GetMapProgress(&map2), 0.0f);
    EXPECT_EQ(player.GetMapProgress(nullptr), 0.0f);

    struct Case {
        const VehicleData* vehicle;
        const UpgradeData* upgrade;
        int level;
    };
    const Case cases[] = {
        {&roller, &speed, 2},  {&roller, &damage, 0},  // owned, never bought
        {&roller, nullptr, 0},                         // no upgrade
        {&tank, &speed, 0},                            // not owned
        {nullptr, &speed, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(player.GetUpgradeLevel(c.vehicle, c.upgrade), c.level);
    EXPECT_FALSE(Saved());
}

TEST_F(PlayerDataTest, SaveVehicleAddsEmitsAndSaves) {
    std::vector<VehicleData*> heard;
    EventBus::Listen(Events::VEHICLE_PURCHASED, MakeOwner(), [&] {
        // The record exists by the time the listeners run.
        EXPECT_TRUE(player.HasVehicle(&tank));
        heard.push_back(EventBus::GetPayloadAsset<VehicleData>(Events::VEHICLE_PURCHASED));
    });
    player.SaveVehicle(&tank);
    ASSERT_EQ(player.vehicles.size(), 2u);
    EXPECT_EQ(player.vehicles[1].name, "Tank");
    EXPECT_TRUE(player.vehicles[1].upgrades.empty());
    EXPECT_EQ(player.vehicleIndex, 0);  // bought, not equipped
    EXPECT_EQ(heard, std::vector<VehicleData*>{&tank});
    ASSERT_TRUE(Saved());
    EXPECT_EQ(Stored()["vehicles"][1]["name"], "Tank");
}

TEST_F(PlayerDataTest, SaveVehicleOfAnOwnedVehicleDoesNothing) {
    int heard = 0;
    EventBus::Listen(Events::VEHICLE_PURCHASED, MakeOwner(), [&] { heard++; });
    player.SaveVehicle(&roller);
    player.SaveVehicle(nullptr);
    EXPECT_EQ(player.vehicles.size(), 1u);
    EXPECT_EQ(heard, 0);
    EXPECT_FALSE(Saved());
    EXPECT_TRUE(std::holds_alternative<std::monostate>(EventBus::GetPayload(Events::VEHICLE_PURCHASED)));
}

TEST_F(PlayerDataTest, SaveMapRecordsProgressAndSaves) {
    struct Case {
        const MapData* map;
        float progress;
        float expected;
        size_t records;
    };
    const Case cases[] = {
        {&map1, 0.3f, 0.3f, 1},                             // lower than before still replaces
        {&map1, 1.0f, 1.0f, 1},  {&map1, -1.0f, -1.0f, 1},  // an existing record takes the value as given
        {&map2, -1.0f, 0.0f, 2},                            // a new record is never below 0
        {&map2, 0.5f, 0.5f, 2},
    };
    for (const Case& c : cases) {
        engine::SaveStore::Delete(PlayerData::SAVE_KEY);
        player.SaveMap(c.map, c.progress);
        EXPECT_FLOAT_EQ(player.GetMapProgress(c.map), c.expected);
        EXPECT_EQ(player.maps.size(), c.records);
        ASSERT_TRUE(Saved());
        EXPECT_FLOAT_EQ(Stored()["maps"][c.records - 1]["progress"].get<float>(),
                        player.maps[c.records - 1].progress);
    }
}

TEST_F(PlayerDataTest, SaveMapOfNoMapDoesNothing) {
    player.SaveMap(nullptr, 0.5f);
    EXPECT_EQ(player.maps.size(), 1u);
    EXPECT_FALSE(Saved());
}

TEST_F(PlayerDataTest, SaveVehicleUpgradeRecordsLevels) {
    player.SaveVehicleUpgrade(&roller, &speed, 3);
    EXPECT_EQ(player.GetUpgradeLevel(&roller, &speed), 3);
    EXPECT_EQ(player.vehicles[0].upgrades.size(), 1u);
    ASSERT_TRUE(Saved());
    EXPECT_EQ(Stored()["vehicles"][0]["upgrades"][0]["level"], 3);

    engine::SaveStore::Delete(PlayerData::SAVE_KEY);
    player.SaveVehicleUpgrade(&roller, &damage, 1);
    EXPECT_EQ(player.GetUpgradeLevel(&roller, &damage), 1);
    ASSERT_EQ(player.vehicles[0].upgrades.size(), 2u);
    EXPECT_EQ(player.vehicles[0].upgrades[1].name, "Damage");
    EXPECT_TRUE(Saved());
}

TEST_F(PlayerDataTest, SaveVehicleUpgradeWithoutEffectDoesNotSave) {
    struct Case {
        const VehicleData* vehicle;
        const UpgradeData* upgrade;
        int level;
    };
    const Case cases[] = {
        {&roller, &speed, 0},   // level 0
        {&tank, &speed, 2},     // not owned
        {&roller, nullptr, 2},  // no upgrade
        {nullptr, &speed, 2},
    };
    for (const Case& c : cases) player.SaveVehicleUpgrade(c.vehicle, c.upgrade, c.level);
    EXPECT_EQ(player.GetUpgradeLevel(&roller, &speed), 2);
    EXPECT_EQ(player.vehicles[0].upgrades.size(), 1u);
    EXPECT_FALSE(Saved());
}

void FillEveryField(PlayerData& p) {
    p.money = 12345;
    p.diamond = 67;
    p.vehicles = {{"Roller", {{"Speed", 3}, {"Damage", 1}}}, {"Excavator", {}}};
    p.vehicleIndex = 1;
    p.maps = {{"Map 1", 1.0f}, {"Map 2", 0.25f}};
    p.levelName = "Map 2";
    p.cameraMode = game::CameraModeType::Game;
    p.enableSound = false;
    p.enableHaptic = false;
    p.qualityLevel = Quality::Ultra;
}

void ExpectEveryField(const PlayerData& p) {
    EXPECT_EQ(p.money, 12345);
    EXPECT_EQ(p.diamond, 67);
    ASSERT_EQ(p.vehicles.size(), 2u);
    EXPECT_EQ(p.vehicles[0].name, "Roller");
    ASSERT_EQ(p.vehicles[0].upgrades.size(), 2u);
    EXPECT_EQ(p.vehicles[0].upgrades[0].name, "Speed");
    EXPECT_EQ(p.vehicles[0].upgrades[0].level, 3);
    EXPECT_EQ(p.vehicles[0].upgrades[1].name, "Damage");
    EXPECT_EQ(p.vehicles[0].upgrades[1].level, 1);
    EXPECT_EQ(p.vehicles[1].name, "Excavator");
    EXPECT_TRUE(p.vehicles[1].upgrades.empty());
    EXPECT_EQ(p.vehicleIndex, 1);
    ASSERT_EQ(p.maps.size(), 2u);
    EXPECT_EQ(p.maps[0].name, "Map 1");
    EXPECT_FLOAT_EQ(p.maps[0].progress, 1.0f);
    EXPECT_EQ(p.maps[1].name, "Map 2");
    EXPECT_FLOAT_EQ(p.maps[1].progress, 0.25f);
    EXPECT_EQ(p.levelName, "Map 2");
    EXPECT_EQ(p.cameraMode, game::CameraModeType::Game);
    EXPECT_FALSE(p.enableSound);
    EXPECT_FALSE(p.enableHaptic);
    EXPECT_EQ(p.qualityLevel, Quality::Ultra);
}

TEST_F(PlayerDataTest, SaveAndLoadCarryEveryField) {
    FillEveryField(player);
    player.Save();
    const nlohmann::json doc = Stored();
    for (const char* key : {"money", "diamond", "vehicles", "vehicleIndex", "maps", "levelName", "cameraMode",
                            "enableSound", "enableHaptic", "qualityLevel"})
        EXPECT_TRUE(doc.contains(key)) << key;
    EXPECT_EQ(doc.size(), 10u);  // the asset's own name is not part of a save
    EXPECT_EQ(doc["cameraMode"], "Game");
    EXPECT_EQ(doc["qualityLevel"], "Ultra");

    PlayerData other;
    other.Load();
    ExpectEveryField(other);
}

TEST_F(PlayerDataTest, LoadWithoutASaveLeavesEveryField) {
    FillEveryField(player);
    engine::LogCapture cap;
    player.Load();
    ExpectEveryField(player);
    EXPECT_TRUE(cap.Lines().empty());
}

TEST_F(PlayerDataTest, LoadReplacesTheFieldsOfTheSameObject) {
    PlayerData writer;
    FillEveryField(writer);
    writer.Save();
    PlayerData* before = &player;
    player.Load();
    EXPECT_EQ(&player, before);
    ExpectEveryField(player);
}

TEST_F(PlayerDataTest, StoredSaveWithAnyBadFieldIsNotTakenAtAll) {
    const nlohmann::json good = [] {
        PlayerData p;
        FillEveryField(p);
        return p.ToJson();
    }();
    struct Case {
        const char* what;
        const char* pointer;
        nlohmann::json value;
    };
    const Case cases[] = {
        {"money as text", "/money", "lots"},
        {"a record's level as text", "/vehicles/0/upgrades/1/level", "two"},
        {"maps not a list", "/maps", 5},
        {"an unknown camera mode", "/cameraMode", "Orbit"},
        {"an unknown quality name", "/qualityLevel", "Extreme"},
        {"sound as a string", "/enableSound", "yes"},
        {"a vehicle record without its shape", "/vehicles/1", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        nlohmann::json doc = good;
        doc[nlohmann::json::json_pointer(c.pointer)] = c.value;
        ASSERT_TRUE(engine::SaveStore::Save(PlayerData::SAVE_KEY, doc));
        PlayerData p;
        p.money = 5;
        p.vehicles = {{"Roller", {}}};
        p.levelName = "Map 1";
        engine::LogCapture cap;
        p.Load();
        EXPECT_FALSE(cap.Errors().empty());
        EXPECT_TRUE(cap.Contains("keeping the current values"));
        EXPECT_EQ(p.money, 5);
        ASSERT_EQ(p.vehicles.size(), 1u);
        EXPECT_TRUE(p.vehicles[0].upgrades.empty());
        EXPECT_EQ(p.levelName, "Map 1");
        EXPECT_TRUE(p.enableSound);
        EXPECT_EQ(p.qualityLevel, Quality::Medium);
        EXPECT_EQ(p.cameraMode, game::CameraModeType::Base);
    }
}

TEST_F(PlayerDataTest, StoredSaveThatIsNoObjectIsNotTaken) {
    for (const nlohmann::json& doc :
         {nlohmann::json::array({1, 2}), nlohmann::json("text"), nlohmann::json(3)}) {
        ASSERT_TRUE(engine::SaveStore::Save(PlayerData::SAVE_KEY, doc));
        engine::LogCapture cap;
        player.Load();
        EXPECT_TRUE(cap.Contains("keeping the current values"));
        EXPECT_EQ(player.vehicles.size(), 1u);
        EXPECT_EQ(player.levelName, "Map 1");
    }
}

TEST_F(PlayerDataTest, StoredSaveWithoutVehiclesIsNotTaken) {
    nlohmann::json doc = player.ToJson();
    doc["vehicles"] = nlohmann::json::array();
    doc["money"] = 99;
    ASSERT_TRUE(engine::SaveStore::Save(PlayerData::SAVE_KEY, doc));
    engine::LogCapture cap;
    player.Load();
    EXPECT_TRUE(cap.Contains("holds no vehicle"));
    EXPECT_EQ(player.money, 0);
    EXPECT_EQ(player.vehicles.size(), 1u);
}

TEST_F(PlayerDataTest, StoredVehicleIndexOutsideTheRecordsEquipsTheFirst) {
    for (int index : {2, -1, 1000}) {
        nlohmann::json doc = player.ToJson();
        doc["vehicleIndex"] = index;
        doc["money"] = 77;
        ASSERT_TRUE(engine::SaveStore::Save(PlayerData::SAVE_KEY, doc));
        player.vehicleIndex = 0;
        player.money = 0;
        engine::LogCapture cap;
        player.Load();
        EXPECT_EQ(player.vehicleIndex, 0) << index;
        EXPECT_EQ(player.money, 77);
        EXPECT_TRUE(cap.Contains("names no vehicle record"));
    }
}

TEST_F(PlayerDataTest, StoredSaveMissingFieldsKeepsThemAndIgnoresUnknownOnes) {
    player.enableHaptic = false;
    player.diamond = 4;
    ASSERT_TRUE(engine::SaveStore::Save(PlayerData::SAVE_KEY,
                                        nlohmann::json{{"money", 250}, {"futureField", {1, 2}}}));
    engine::LogCapture cap;
    player.Load();
    EXPECT_EQ(player.money, 250);
    EXPECT_EQ(player.diamond, 4);
    EXPECT_FALSE(player.enableHaptic);
    EXPECT_EQ(player.vehicles.size(), 1u);
    EXPECT_TRUE(cap.Errors().empty());
    EXPECT_TRUE(cap.Contains("futureField", engine::Log::Level::Warning));
}

TEST_F(PlayerDataTest, OptionsAndMoneyReachTheStoreOnlyWithASave) {
    player.enableSound = false;
    player.qualityLevel = Quality::High;
    player.money = 500;
    EXPECT_FALSE(Saved());
    player.SaveMap(&map1, 0.9f);  // any save writes every field
    const nlohmann::json doc = Stored();
    EXPECT_EQ(doc["enableSound"], false);
    EXPECT_EQ(doc["qualityLevel"], "High");
    EXPECT_EQ(doc["money"], 500);
}

TEST_F(PlayerDataTest, ResetGivesANewGameAndSaves) {
    PlayerData* delivered = game::DataManager::PlayerData();
    ASSERT_NE(delivered, nullptr);
    FillEveryField(*delivered);
    delivered->Reset();
    EXPECT_EQ(delivered->money, 0);
    EXPECT_EQ(delivered->diamond, 0);
    ASSERT_EQ(delivered->vehicles.size(), 1u);
    EXPECT_EQ(delivered->vehicles[0].name, "Roller");
    EXPECT_TRUE(delivered->vehicles[0].upgrades.empty());
    EXPECT_EQ(delivered->vehicleIndex, 0);
    const MapData* first = game::DataManager::MapCategory()->First();
    ASSERT_EQ(delivered->maps.size(), 1u);
    EXPECT_EQ(delivered->maps[0].name, first->name);
    EXPECT_EQ(delivered->maps[0].progress, 0.0f);
    EXPECT_EQ(delivered->levelName, first->name);
    EXPECT_EQ(delivered->cameraMode, game::CameraModeType::Game);
    EXPECT_TRUE(delivered->enableSound);
    EXPECT_TRUE(delivered->enableHaptic);
    EXPECT_EQ(delivered->qualityLevel, Quality::Medium);
    ASSERT_TRUE(Saved());
    EXPECT_EQ(Stored(), delivered->ToJson());
}

// --- Two processes, one save folder ---------------------------------------------------------
//
// The test runs this binary again as a child with only the child test selected. The child
// checks what the parent saved, buys a level and a vehicle, and saves; the parent then reads
// the child's save. Without the environment variable the child test does nothing.

constexpr const char* CHILD_ENV = "RUBBLE_PLAYER_DATA_CHILD_DIR";

TEST(PlayerDataChildProcess, ReadsAndWritesTheSharedSave) {
    const char* dir = std::getenv(CHILD_ENV);
    if (!dir) GTEST_SKIP() << "only run by PlayerDataTest.AnotherProcessReadsAndWritesTheSave";
    engine::SaveStore::SetDirectory(dir);
    engine::Assets::SetContentRoot(RUBBLE_CONTENT_DIR);
    engine::ProjectLoader::Load();
    {
        engine::Runtime rt;
        PlayerData* player = game::DataManager::PlayerData();
        ASSERT_NE(player, nullptr);
        // Before loading, this process has the delivered values.
        ASSERT_EQ(player->money, 0);
        player->Load();
        ASSERT_EQ(player->money, 4321);
        ASSERT_EQ(player->levelName, "Map 2");
        ASSERT_EQ(player->qualityLevel, Quality::High);
        ASSERT_FALSE(player->enableHaptic);
        auto* roller = game::DataManager::VehicleCategory()->Item("Roller");
        auto* excavator = game::DataManager::VehicleCategory()->Item("Excavator");
        ASSERT_NE(roller, nullptr);
        ASSERT_NE(excavator, nullptr);
        ASSERT_EQ(player->GetUpgradeLevel(roller, roller->upgrades[0].data), 2);
        player->SaveVehicleUpgrade(roller, roller->upgrades[0].data, 3);
        player->SaveVehicle(excavator);
        player->money = 1;
        player->Save();
    }
    // The assets go before the process's object table does.
    engine::Assets::Clear();
}

TEST_F(PlayerDataTest, AnotherProcessReadsAndWritesTheSave) {
    PlayerData* mine = game::DataManager::PlayerData();
    ASSERT_NE(mine, nullptr);
    auto* roller = game::DataManager::VehicleCategory()->Item("Roller");
    ASSERT_NE(roller, nullptr);
    mine->money = 4321;
    mine->levelName = "Map 2";
    mine->qualityLevel = Quality::High;
    mine->enableHaptic = false;
    mine->SaveVehicleUpgrade(roller, roller->upgrades[0].data, 2);  // saves

    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::string filter = "--gtest_filter=PlayerDataChildProcess.*";
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.push_back(std::string(CHILD_ENV) + "=" + saves.string());
    std::vector<char*> envp;
    for (auto& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<char*> argv = {const_cast<char*>(self.c_str()), const_cast<char*>(filter.c_str()),
                               const_cast<char*>("--gtest_brief=1"), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(::posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv.data(), envp.data()), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the child process failed; run it alone to see why";

    // This process still holds its own values until it loads.
    EXPECT_EQ(mine->money, 4321);
    mine->Load();
    EXPECT_EQ(mine->money, 1);
    EXPECT_EQ(mine->GetUpgradeLevel(roller, roller->upgrades[0].data), 3);
    EXPECT_TRUE(mine->HasVehicle(game::DataManager::VehicleCategory()->Item("Excavator")));
    EXPECT_EQ(mine->levelName, "Map 2");
    EXPECT_EQ(mine->qualityLevel, Quality::High);
}

}  // namespace
