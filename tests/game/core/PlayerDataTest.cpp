/*
 * Checks how a player record changes in memory, how it reaches the save store as JSON and how it
 * is read back, including from damaged documents and from another process. Most tests start from
 * the fixture's player, call one of its Save or Load methods, then compare its fields with the
 * stored document and with captured log lines. FillEveryField and ExpectEveryField form the pair
 * behind the round trips: one sets known values, the other expects exactly those. Tests that
 * depend on the real catalogue take their objects from DataManager instead. Several tests count on
 * an empty store when they begin, so those that need a stored document write it before calling
 * Load.
 */
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/services/DocumentFile.h"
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

// The two-process test copies this environment for its child and adds one variable to it.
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
    // Builds the player by writing its fields directly, with no Save call, so that a later Saved()
    // answers for the test's own calls. Definitions and records are tied by name alone: tank,
    // damage and map2 get a name but no record, which makes them the cases of something not owned
    // or not reached.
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
    // Reads the store again at each call. Without a save it gives a null document, so tests assert
    // Saved() first where a missing save would otherwise show up as a confusing value mismatch.
    nlohmann::json Stored() const {
        return engine::SaveStore::Load(PlayerData::SAVE_KEY).value_or(nlohmann::json());
    }

    PlayerData player;
    // These definitions carry little more than a name, so tests that need upgrade lists or prices
    // use the catalogue's vehicles.
    VehicleData roller, tank;
    UpgradeData speed, damage;
    MapData map1, map2;
};

// A new object is not yet a playable game: it has no vehicle and no map, and its camera mode is
// Base. Reset fills in the first vehicle and map and switches the mode to Game.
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
    // A progress of 0 is also what a reached map can hold, so only HasMap tells "never reached"
    // from "reached at 0".
    EXPECT_EQ(player.GetMapProgress(&map2), 0.0f);
    EXPECT_EQ(player.GetMapProgress(nullptr), 0.0f);

    struct Case {
        const VehicleData* vehicle;
        const UpgradeData* upgrade;
        int level;
    };
    // Level 0 stands for "not bought" in each case without a record, so callers need no ownership
    // check or null check before asking.
    const Case cases[] = {
        {&roller, &speed, 2},  {&roller, &damage, 0},  // owned, never bought
        {&roller, nullptr, 0},                         // no upgrade
        {&tank, &speed, 0},                            // not owned
        {nullptr, &speed, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(player.GetUpgradeLevel(c.vehicle, c.upgrade), c.level);
    // The queries above must not write anything to the store.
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
    // An assertion and not an expectation, because the next lines index the second record.
    ASSERT_EQ(player.vehicles.size(), 2u);
    EXPECT_EQ(player.vehicles[1].name, "Tank");
    EXPECT_TRUE(player.vehicles[1].upgrades.empty());
    EXPECT_EQ(player.vehicleIndex, 0);  // bought, not equipped
    // The payload is compared by address: listeners get the very object that was passed in, not an
    // equal one.
    EXPECT_EQ(heard, std::vector<VehicleData*>{&tank});
    ASSERT_TRUE(Saved());
    EXPECT_EQ(Stored()["vehicles"][1]["name"], "Tank");
}

// Buying twice must not add a second record, since records are found by name. The owned vehicle
// and the null one are both checked after the two calls, so either of them having an effect would
// fail the test.
TEST_F(PlayerDataTest, SaveVehicleOfAnOwnedVehicleDoesNothing) {
    int heard = 0;
    EventBus::Listen(Events::VEHICLE_PURCHASED, MakeOwner(), [&] { heard++; });
    player.SaveVehicle(&roller);
    player.SaveVehicle(nullptr);
    EXPECT_EQ(player.vehicles.size(), 1u);
    EXPECT_EQ(heard, 0);
    EXPECT_FALSE(Saved());
    // The event still has no payload, which shows that none was left behind for a later reader,
    // beyond the listener not having run.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(EventBus::GetPayload(Events::VEHICLE_PURCHASED)));
}

TEST_F(PlayerDataTest, SaveMapRecordsProgressAndSaves) {
    struct Case {
        const MapData* map;
        float progress;
        float expected;
        size_t records;
    };
    // The cases run in order on one player, so their effects add up. Map 1 has a record from the
    // start and the count stays 1 for three cases; the first Map 2 case adds the second record,
    // and the last one updates it.
    const Case cases[] = {
        {&map1, 0.3f, 0.3f, 1},                             // lower than before still replaces
        {&map1, 1.0f, 1.0f, 1},  {&map1, -1.0f, -1.0f, 1},  // an existing record takes the value as given
        {&map2, -1.0f, 0.0f, 2},                            // a new record is never below 0
        {&map2, 0.5f, 0.5f, 2},
    };
    for (const Case& c : cases) {
        // Clearing the store first makes Saved() below prove that this very call wrote, not an
        // earlier case.
        engine::SaveStore::Delete(PlayerData::SAVE_KEY);
        player.SaveMap(c.map, c.progress);
        EXPECT_FLOAT_EQ(player.GetMapProgress(c.map), c.expected);
        EXPECT_EQ(player.maps.size(), c.records);
        ASSERT_TRUE(Saved());
        // The record just written is the last one in each case: index 0 while only Map 1 exists,
        // index 1 once Map 2 has been added.
        EXPECT_FLOAT_EQ(Stored()["maps"][c.records - 1]["progress"].get<float>(),
                        player.maps[c.records - 1].progress);
    }
}

TEST_F(PlayerDataTest, SaveMapOfNoMapDoesNothing) {
    player.SaveMap(nullptr, 0.5f);
    EXPECT_EQ(player.maps.size(), 1u);
    EXPECT_FALSE(Saved());
}

// A known upgrade is changed in place, so Speed goes from 2 to 3 and the list keeps its size. An
// upgrade without a record is appended, so Damage lands at index 1.
TEST_F(PlayerDataTest, SaveVehicleUpgradeRecordsLevels) {
    player.SaveVehicleUpgrade(&roller, &speed, 3);
    EXPECT_EQ(player.GetUpgradeLevel(&roller, &speed), 3);
    EXPECT_EQ(player.vehicles[0].upgrades.size(), 1u);
    ASSERT_TRUE(Saved());
    EXPECT_EQ(Stored()["vehicles"][0]["upgrades"][0]["level"], 3);

    // Without this the second Saved() would be true because of the first call.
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
    // The four calls share one player and are checked together afterwards. The first would show as
    // Speed dropping from 2 to 0, a wrongly added record as a changed size, and a needless write
    // as Saved() being true.
    for (const Case& c : cases) player.SaveVehicleUpgrade(c.vehicle, c.upgrade, c.level);
    EXPECT_EQ(player.GetUpgradeLevel(&roller, &speed), 2);
    EXPECT_EQ(player.vehicles[0].upgrades.size(), 1u);
    EXPECT_FALSE(Saved());
}

// Gives each field a value different from a new object's, so a field that is not carried over
// cannot pass by keeping its default. The index of 1 points at the Excavator, whose upgrade list
// is empty on purpose. A new saved field needs a line here, one in ExpectEveryField and its key in
// SaveAndLoadCarryEveryField.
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

// A failed ASSERT in here leaves only this function; the calling test carries on with its next
// line. The size assertions come before the indexing that depends on them.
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
    // The names are checked one by one and the count after them, so a key that is missing, renamed
    // or added is noticed.
    for (const char* key : {"money", "diamond", "vehicles", "vehicleIndex", "maps", "levelName", "cameraMode",
                            "enableSound", "enableHaptic", "qualityLevel"})
        EXPECT_TRUE(doc.contains(key)) << key;
    EXPECT_EQ(doc.size(), 10u);  // the asset's own name is not part of a save
    // Enum values are stored by name and not by number, which keeps a save readable if the members
    // are reordered.
    EXPECT_EQ(doc["cameraMode"], "Game");
    EXPECT_EQ(doc["qualityLevel"], "Ultra");

    // Loading into a new object means each expected value must come from the store, as none of
    // them equals a default.
    PlayerData other;
    other.Load();
    ExpectEveryField(other);
}

// A missing save is an ordinary state: Load changes nothing and logs nothing at any level, not
// even a warning.
TEST_F(PlayerDataTest, LoadWithoutASaveLeavesEveryField) {
    FillEveryField(player);
    engine::LogCapture cap;
    player.Load();
    ExpectEveryField(player);
    EXPECT_TRUE(cap.Lines().empty());
}

// The target already holds the Roller and Map 1. Load has to replace those lists rather than
// append to them, which the size checks in ExpectEveryField would show, since both lists must end
// with two records.
TEST_F(PlayerDataTest, LoadReplacesTheFieldsOfTheSameObject) {
    PlayerData writer;
    FillEveryField(writer);
    writer.Save();
    PlayerData* before = &player;
    player.Load();
    EXPECT_EQ(&player, before);
    ExpectEveryField(player);
}

// The copies of the save set aside as unreadable, oldest first.
std::vector<fs::path> AsideCopies(const fs::path& folder) {
    // The number after the mark goes first in the pair, so copies sort by value: 10 comes after 9,
    // where sorting by file name would put it before.
    std::vector<std::pair<long, fs::path>> found;
    // With an error code the iterator does not throw for a folder that cannot be opened; the loop
    // then sees no entries and the result is empty.
    std::error_code ec;
    const std::string mark = ".unreadable-";
    for (const auto& e : fs::directory_iterator(folder, ec)) {
        const std::string name = e.path().filename().string();
        const std::size_t at = name.find(mark);
        // std::stol reads the leading digits and stops at whatever follows them. It throws if no
        // digit comes right after the mark.
        if (at != std::string::npos) found.emplace_back(std::stol(name.substr(at + mark.size())), e.path());
    }
    std::sort(found.begin(), found.end());
    std::vector<fs::path> out;
    for (auto& f : found) out.push_back(f.second);
    return out;
}

// Binary mode keeps line endings untouched, so two results are equal only if the files match byte
// for byte. A file that cannot be opened gives an empty string.
std::string FileBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A stored save with one bad value: every other value is taken, the bad one keeps the
// current value with one error line naming it, and the stored copy is kept aside before the
// next save can replace it.
TEST_F(PlayerDataTest, StoredSaveWithABadValueTakesEveryReadableOne) {
    // A filled object's own JSON is the base document, so each case differs from a readable save
    // in one place only.
    const nlohmann::json good = [] {
        PlayerData p;
        FillEveryField(p);
        return p.ToJson();
    }();
    struct Case {
        const char* what;
        const char* pointer;
        nlohmann::json value;
        // What the loaded object holds there instead (checked by the lambda).
        std::function<void(const PlayerData&)> expect;
    };
    // Each pointer names the place in the filled save that gets the bad value. The expected
    // results come from the object being loaded into, which the loop sets to money 5, Speed 1 and
    // map progress 0.1 and 0.6. For example, 4294967297 is 2^32 + 1 and would become 1 if cut to
    // 32 bits, so a result of 5 shows that it was refused and not narrowed.
    const Case cases[] = {
        {"money as text", "/money", "lots", [](const PlayerData& p) { EXPECT_EQ(p.money, 5); }},
        {"money past 32 bits", "/money", 4294967297LL, [](const PlayerData& p) { EXPECT_EQ(p.money, 5); }},
        {"a progress written as null", "/maps/1/progress", nullptr,
         [](const PlayerData& p) {
             ASSERT_EQ(p.maps.size(), 2u);
             EXPECT_EQ(p.maps[1].name, "Map 2");
             EXPECT_FLOAT_EQ(p.maps[1].progress, 0.6f);  // the current record of that name
         }},
        {"a level as text, no current record", "/vehicles/0/upgrades/1/level", "two",
         [](const PlayerData& p) {
             // The current Roller has only a Speed record, so there is no Damage level to fall
             // back on, and the record is dropped instead of getting an invented level.
             ASSERT_EQ(p.vehicles[0].upgrades.size(), 1u);  // the Damage record is left out
             EXPECT_EQ(p.vehicles[0].upgrades[0].level, 3);
         }},
        {"a level as text, a current record", "/vehicles/0/upgrades/0/level", "two",
         [](const PlayerData& p) {
             // The two levels of 1 have different sources: Speed keeps the current object's 1
             // because its stored level is bad, while Damage takes the 1 stored in the save.
             ASSERT_EQ(p.vehicles[0].upgrades.size(), 2u);
             EXPECT_EQ(p.vehicles[0].upgrades[0].level, 1);  // Speed stays at the current 1
             EXPECT_EQ(p.vehicles[0].upgrades[1].level, 1);
         }},
        {"maps not a list", "/maps", 5,
         [](const PlayerData& p) {
             // The save held 0.25 for Map 2, so 0.6 shows that the current list was kept as a
             // whole.
             ASSERT_EQ(p.maps.size(), 2u);
             EXPECT_EQ(p.maps[0].name, "Map 1");
             EXPECT_FLOAT_EQ(p.maps[1].progress, 0.6f);
         }},
        {"an unknown camera mode", "/cameraMode", "Orbit",
         [](const PlayerData& p) { EXPECT_EQ(p.cameraMode, game::CameraModeType::Base); }},
        {"a camera mode number that is no member", "/cameraMode", 7,
         [](const PlayerData& p) { EXPECT_EQ(p.cameraMode, game::CameraModeType::Base); }},
        {"an unknown quality name", "/qualityLevel", "Extreme",
         [](const PlayerData& p) { EXPECT_EQ(p.qualityLevel, Quality::Medium); }},
        {"a quality number that is no member", "/qualityLevel", 99,
         [](const PlayerData& p) { EXPECT_EQ(p.qualityLevel, Quality::Medium); }},
        {"sound as a string", "/enableSound", "yes", [](const PlayerData& p) { EXPECT_TRUE(p.enableSound); }},
        {"a vehicle record without its shape", "/vehicles/1", 3,
         [](const PlayerData& p) {
             // The stored index was 1, the place of the damaged record. With that record gone only
             // the Roller is left, so the index has to fall back to 0 to stay inside the list.
             // This still counts as one error line in the loop below.
             ASSERT_EQ(p.vehicles.size(), 1u);  // left out: no name to match it by
             EXPECT_EQ(p.vehicleIndex, 0);      // the equipped record went with it
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        nlohmann::json doc = good;
        doc[nlohmann::json::json_pointer(c.pointer)] = c.value;
        // Written through the store directly, because PlayerData's own Save would not produce such
        // a document.
        ASSERT_TRUE(engine::SaveStore::Save(PlayerData::SAVE_KEY, doc));
        // Taken before Load, since these are the bytes the copy set aside must match.
        const std::string storedBytes = FileBytes(engine::SaveStore::PathFor(PlayerData::SAVE_KEY));
        const auto asideBefore = AsideCopies(saves);
        // The current values differ from the saved ones and mostly from the defaults, so a result
        // shows where it came from: money is 5 if kept, 12345 if loaded and 0 if reset.
        PlayerData p;
        p.money = 5;
        p.vehicles = {{"Roller", {{"Speed", 1}}}};
        p.maps = {{"Map 1", 0.1f}, {"Map 2", 0.6f}};
        p.levelName = "Map 1";
        engine::LogCapture cap;
        p.Load();
        c.expect(p);
        // One line, naming where the bad value was.
        ASSERT_EQ(cap.Errors().size(), 1u) << (cap.Errors().empty() ? "" : cap.Errors()[0]);
        EXPECT_NE(cap.Errors()[0].find(c.pointer), std::string::npos) << cap.Errors()[0];
        // Everything else was taken.
        if (std::string(c.pointer) != "/money") {
            EXPECT_EQ(p.money, 12345);
        }
        EXPECT_EQ(p.diamond, 67);
        EXPECT_EQ(p.levelName, "Map 2");
        EXPECT_FALSE(p.enableHaptic);
        if (std::string(c.pointer) != "/enableSound") {
            EXPECT_FALSE(p.enableSound);
        }
        // The stored copy, byte for byte, is kept aside and survives the next save.
        const auto aside = AsideCopies(saves);
        ASSERT_FALSE(aside.empty());
        // The newest path is compared and not the number of copies, because once the limit is
        // reached a new copy pushes out an old one and the count stays the same.
        EXPECT_TRUE(asideBefore.empty() || aside.back() != asideBefore.back()) << "no new copy kept aside";
        EXPECT_LE(aside.size(), static_cast<std::size_t>(engine::DocumentFile::KEEP_ASIDE))
            << "older ones go";
        EXPECT_EQ(FileBytes(aside.back()), storedBytes);
        EXPECT_TRUE(cap.Contains(aside.back().filename().string(), engine::Log::Level::Info));
        // This save replaces the damaged document in the store, so from here on the copy set aside
        // is what still holds the player's original bytes.
        p.Save();
        EXPECT_EQ(FileBytes(aside.back()), storedBytes);
    }
}

// The fault that started it: a progress of 0/0 (an area without a counted fragment) became
// null in the store, and the next load refused the whole save, so the save after it wrote a
// new player over the real one.
TEST_F(PlayerDataTest, AProgressThatIsNoNumberNeverReachesTheStore) {
    player.money = 900;
    // Zero divided by zero gives NaN in floating point. Map 1 already has a record, so its 0.8 is
    // kept.
    player.SaveMap(&map1, 0.0f / 0.0f);
    EXPECT_FLOAT_EQ(player.GetMapProgress(&map1), 0.8f);  // the stored value stays
    // Map 2 has no record yet. The call still adds one, at 0, which is why two maps are expected
    // after the reload below.
    player.SaveMap(&map2, std::numeric_limits<float>::infinity());
    EXPECT_EQ(player.GetMapProgress(&map2), 0.0f);
    // Around SaveMap, straight into the field: caught when saving.
    player.maps[0].progress = std::numeric_limits<float>::quiet_NaN();
    // Capturing starts after the SaveMap calls, so the one error counted is the one from Save.
    engine::LogCapture cap;
    player.Save();
    EXPECT_EQ(cap.Errors().size(), 1u);
    const nlohmann::json stored = Stored();
    // The JSON library writes a NaN as null, so a value that slipped through would show here as
    // something that is not a number.
    for (const auto& m : stored["maps"]) EXPECT_TRUE(m["progress"].is_number()) << m.dump();
    PlayerData other;
    cap.Clear();
    // The repaired document must load without complaint, and with the money intact, which shows
    // that the save was not refused as a whole.
    other.Load();
    EXPECT_TRUE(cap.Errors().empty());
    EXPECT_EQ(other.money, 900);
    EXPECT_EQ(other.maps.size(), 2u);
    // The store refuses a document holding one, as the last guard.
    cap.Clear();
    // This goes past PlayerData straight to the store. The refusal has to come before anything is
    // written, as the last check shows by finding the earlier document unchanged.
    EXPECT_FALSE(engine::SaveStore::Save(PlayerData::SAVE_KEY,
                                         nlohmann::json{{"maps", {{{"progress", std::nan("")}}}}}));
    ASSERT_EQ(cap.Errors().size(), 1u);
    EXPECT_NE(cap.Errors()[0].find("/maps/0/progress"), std::string::npos) << cap.Errors()[0];
    EXPECT_EQ(Stored(), stored);
}

// Uses the delivered player and the real catalogue, because the upper limit of a level comes from
// the vehicle's price list. Out-of-range numbers are pulled to the nearest limit and reported,
// rather than replaced by the current value as unreadable ones are.
TEST_F(PlayerDataTest, LoadedValuesKeepTheRangesOfTheDataModel) {
    PlayerData* delivered = game::DataManager::PlayerData();
    ASSERT_NE(delivered, nullptr);
    auto* catalogue = game::DataManager::VehicleCategory();
    const VehicleData* rollerData = catalogue->Item("Roller");
    ASSERT_NE(rollerData, nullptr);
    const std::string speedName = rollerData->upgrades[0].data->name;
    // The top level equals the number of prices. The case with a vehicle stored twice expects
    // level 3 to survive, so the Roller's first upgrade needs at least three prices.
    const int speedTop = static_cast<int>(rollerData->upgrades[0].prices.size());
    struct Case {
        const char* what;
        nlohmann::json doc;
        std::function<void(const PlayerData&)> expect;
        // How many error lines Load must write. An upgrade the catalogue does not know has no
        // limit to break, so its level of 99 passes with none.
        std::size_t errors;
    };
    using nlohmann::json;
    const Case cases[] = {
        {"progress above 1", json{{"maps", {{{"name", "Map 1"}, {"progress", 1.5}}}}},
         [](const PlayerData& p) { EXPECT_EQ(p.maps[0].progress, 1.0f); }, 1},
        {"progress below 0", json{{"maps", {{{"name", "Map 1"}, {"progress", -0.5}}}}},
         [](const PlayerData& p) { EXPECT_EQ(p.maps[0].progress, 0.0f); }, 1},
        {"a level above what the catalogue offers",
         json{{"vehicles", {{{"name", "Roller"}, {"upgrades", {{{"name", speedName}, {"level", 99}}}}}}}},
         [&](const PlayerData& p) { EXPECT_EQ(p.vehicles[0].upgrades[0].level, speedTop); }, 1},
        {"a level of 0 is not bought",
         json{{"vehicles", {{{"name", "Roller"}, {"upgrades", {{{"name", speedName}, {"level", 0}}}}}}}},
         [](const PlayerData& p) { EXPECT_TRUE(p.vehicles[0].upgrades.empty()); }, 1},
        {"a level of an upgrade outside the catalogue stays",
         json{{"vehicles", {{{"name", "Roller"}, {"upgrades", {{{"name", "Jetpack"}, {"level", 99}}}}}}}},
         [](const PlayerData& p) { EXPECT_EQ(p.vehicles[0].upgrades[0].level, 99); }, 0},
        {"a vehicle twice keeps the higher levels of both",
         json{{"vehicles",
               {{{"name", "Roller"}, {"upgrades", {{{"name", speedName}, {"level", 1}}}}},
                {{"name", "Excavator"}, {"upgrades", json::array()}},
                {{"name", "Roller"}, {"upgrades", {{{"name", speedName}, {"level", 3}}}}}}},
              {"vehicleIndex", 2}},
         [](const PlayerData& p) {
             // Both Roller records merge into the first, which takes the higher level, 3 over 1.
             // The index of 2 named the second Roller record, so it moves to 0, where that vehicle
             // now is.
             ASSERT_EQ(p.vehicles.size(), 2u);
             EXPECT_EQ(p.vehicles[0].upgrades.size(), 1u);
             EXPECT_EQ(p.vehicles[0].upgrades[0].level, 3);
             EXPECT_EQ(p.vehicleIndex, 0);  // the third record was the Roller's
         },
         2},
        {"a map twice keeps the higher progress",
         json{{"maps", {{{"name", "Map 1"}, {"progress", 0.7}}, {{"name", "Map 1"}, {"progress", 0.2}}}}},
         [](const PlayerData& p) {
             // Here the higher value comes first, while in the vehicle case it comes last, so
             // neither "first wins" nor "last wins" would satisfy both.
             ASSERT_EQ(p.maps.size(), 1u);
             EXPECT_FLOAT_EQ(p.maps[0].progress, 0.7f);
         },
         1},
        {"vehicleIndex follows its record past one left out",
         json{{"vehicles", {json("junk"), {{"name", "Roller"}}, {{"name", "Excavator"}}}},
              {"vehicleIndex", 2}},
         [](const PlayerData& p) {
             // The unreadable first entry is left out, which moves the Excavator from place 2 to
             // place 1. The index must move with it: an unchanged 2 would be outside the two
             // records.
             ASSERT_EQ(p.vehicles.size(), 2u);
             EXPECT_EQ(p.vehicles[p.vehicleIndex].name, "Excavator");
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(engine::SaveStore::Save(PlayerData::SAVE_KEY, c.doc));
        // Most documents hold only one or two fields, so the rest stay as filled here. The index
        // is set to 0 because the filled value of 1 is also the result the last case expects, and
        // must come from Load there.
        FillEveryField(*delivered);
        delivered->vehicleIndex = 0;
        engine::LogCapture cap;
        delivered->Load();
        c.expect(*delivered);
        EXPECT_EQ(cap.Errors().size(), c.errors);
    }
}

TEST_F(PlayerDataTest, StoredSaveThatIsNoObjectIsNotTaken) {
    // These are well-formed JSON, so the store accepts them; it is Load that turns them down for
    // having no fields at the top level.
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

// A player must not end up with no vehicle, so an empty list is reported and the current one kept.
// Only that field is refused: the money from the same document is taken.
TEST_F(PlayerDataTest, StoredSaveWithoutVehiclesKeepsTheCurrentVehicles) {
    nlohmann::json doc = player.ToJson();
    doc["vehicles"] = nlohmann::json::array();
    doc["money"] = 99;
    ASSERT_TRUE(engine::SaveStore::Save(PlayerData::SAVE_KEY, doc));
    engine::LogCapture cap;
    player.Load();
    EXPECT_TRUE(cap.Contains("holds no vehicle"));
    EXPECT_EQ(cap.Errors().size(), 1u);
    EXPECT_EQ(player.money, 99);
    EXPECT_EQ(player.vehicles.size(), 1u);
}

TEST_F(PlayerDataTest, StoredVehicleIndexOutsideTheRecordsEquipsTheFirst) {
    // The player has one record, so 0 is the only valid index. The values cover one just beyond
    // the list, one below it and one far outside.
    for (int index : {2, -1, 1000}) {
        nlohmann::json doc = player.ToJson();
        doc["vehicleIndex"] = index;
        doc["money"] = 77;
        ASSERT_TRUE(engine::SaveStore::Save(PlayerData::SAVE_KEY, doc));
        player.vehicleIndex = 0;
        // Set back so that the 77 expected below can only come from this round's Load.
        player.money = 0;
        engine::LogCapture cap;
        player.Load();
        EXPECT_EQ(player.vehicleIndex, 0) << index;
        EXPECT_EQ(player.money, 77);
        EXPECT_TRUE(cap.Contains("names no vehicle record"));
    }
}

TEST_F(PlayerDataTest, StoredSaveMissingFieldsKeepsThemAndIgnoresUnknownOnes) {
    // Both values differ from a new object's, so keeping a field that the save lacks can be told
    // from resetting it to its default.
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
    // An unknown key is only a warning, unlike a bad value, which is an error.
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

// Reset is run on the delivered player after filling it, so each field has something to lose. The
// options go back to their defaults along with the progress.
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
    // The expected map is read from the catalogue, so the test follows a change in map order or
    // name. The first vehicle is expected by its fixed name.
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
    // Comparing whole documents shows that the save was made after the last field was reset, not
    // part of the way through.
    EXPECT_EQ(Stored(), delivered->ToJson());
}

// --- Two processes, one save folder ---------------------------------------------------------
//
// The test runs this binary again as a child with only the child test selected. The child
// checks what the parent saved, buys a level and a vehicle, and saves; the parent then reads
// the child's save. Without the environment variable the child test does nothing.

constexpr const char* CHILD_ENV = "RUBBLE_PLAYER_DATA_CHILD_DIR";

// Has no fixture, so it prepares the store folder, content root, project and runtime itself before
// asking DataManager for anything. Each check is an ASSERT: a mismatch ends the test before it
// writes, and the failed run gives the exit status the parent looks at.
TEST(PlayerDataChildProcess, ReadsAndWritesTheSharedSave) {
    const char* dir = std::getenv(CHILD_ENV);
    if (!dir) GTEST_SKIP() << "only run by PlayerDataTest.AnotherProcessReadsAndWritesTheSave";
    engine::SaveStore::SetDirectory(dir);
    engine::Assets::SetContentRoot(RUBBLE_CONTENT_DIR);
    engine::ProjectLoader::Load();
    {
        // Lives in its own block so that the runtime is destroyed before the assets are cleared
        // below.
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
        // Set directly on the field, which stores nothing, so the Save after it is needed. The
        // parent knows this process's save by the 1.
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
    // Called last because it writes all the fields, including the four set just above it.
    mine->SaveVehicleUpgrade(roller, roller->upgrades[0].data, 2);  // saves

    // Linux keeps a link to the running binary here, so the child is the same build whatever path
    // the test was started with.
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::string filter = "--gtest_filter=PlayerDataChildProcess.*";
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.push_back(std::string(CHILD_ENV) + "=" + saves.string());
    // The pointers are collected only after the last string was added. Adding another later could
    // move the strings in memory and leave these pointing at nothing.
    std::vector<char*> envp;
    for (auto& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    // The list ends with a null pointer, as the environment list does, because posix_spawn takes
    // no lengths. The casts are there only because its parameters are not const.
    std::vector<char*> argv = {const_cast<char*>(self.c_str()), const_cast<char*>(filter.c_str()),
                               const_cast<char*>("--gtest_brief=1"), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(::posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv.data(), envp.data()), 0);
    int status = 0;
    // Blocks until the child has ended, so its save is complete before this process reads it.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // The exit status only means something after a normal exit, so a child ended by a signal fails
    // here first.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the child process failed; run it alone to see why";

    // This process still holds its own values until it loads.
    EXPECT_EQ(mine->money, 4321);
    mine->Load();
    EXPECT_EQ(mine->money, 1);
    EXPECT_EQ(mine->GetUpgradeLevel(roller, roller->upgrades[0].data), 3);
    EXPECT_TRUE(mine->HasVehicle(game::DataManager::VehicleCategory()->Item("Excavator")));
    // The child never touched these two fields, so they show that its save passed on what it had
    // loaded and not its own starting values.
    EXPECT_EQ(mine->levelName, "Map 2");
    EXPECT_EQ(mine->qualityLevel, Quality::High);
}

}  // namespace
