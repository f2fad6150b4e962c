// The player save taken from a stored document: whatever the document, the loaded object keeps
// the data model's promises, and what it saves loads back unchanged and without complaint.

#include <cmath>
#include <cstdint>
#include <set>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/services/DocumentFile.h"
#include "game/core/PlayerData.h"
#include "game/core/UpgradeData.h"
#include "game/core/VehicleCategory.h"
#include "game/core/VehicleData.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

engine::Runtime* g_runtime = nullptr;
// Loaded once in LLVMFuzzerInitialize and shared by every input after that. A failed load aborts
// there, so inputs run with a real catalogue.
const game::VehicleCategory* g_catalogue = nullptr;

// Puts a player in a fixed, valid state before FromJson runs on it. Both players of an input start
// from here, so a difference between their saves cannot come from different starting values.
void Deliver(game::PlayerData& p) {
    p.vehicles = {{"Roller", {{"Speed", 2}}}};
    p.maps = {{"Map 1", 0.5f}};
    p.levelName = "Map 1";
}

// Aborts on the first broken rule, so a later check can rely on the earlier ones: the index test
// knows that the list has at least one record.
void CheckPromises(const game::PlayerData& p) {
    using fuzz_support::Broken;
    if (p.vehicles.empty()) Broken("no vehicle after a load");
    if (p.vehicleIndex < 0 || static_cast<std::size_t>(p.vehicleIndex) >= p.vehicles.size())
        Broken("vehicleIndex names no record");
    std::set<std::string> vehicleNames, mapNames;
    for (const auto& v : p.vehicles) {
        if (!vehicleNames.insert(v.name).second) Broken("two records of vehicle " + v.name);
        std::set<std::string> upgradeNames;
        // A vehicle name the catalogue does not know gives null. Its upgrades are then held only
        // to unique names and a level of at least 1, as there is no price list to compare with.
        const game::VehicleData* data = g_catalogue ? g_catalogue->Item(v.name) : nullptr;
        for (const auto& u : v.upgrades) {
            if (!upgradeNames.insert(u.name).second) Broken("two records of upgrade " + u.name);
            if (u.level < 1) Broken("an upgrade level below 1");
            if (!data) continue;
            // Levels count from 1 and each has a price, so the number of prices is the highest
            // level: with three prices, level 3 passes and level 4 breaks the promise.
            for (const auto& info : data->upgrades)
                if (info.data && info.data->name == u.name &&
                    static_cast<std::size_t>(u.level) > info.prices.size())
                    Broken("an upgrade level above the catalogue's highest");
        }
    }
    for (const auto& m : p.maps) {
        if (!mapNames.insert(m.name).second) Broken("two records of map " + m.name);
        // NaN compares false with both bounds and would slip through them, so finiteness is tested
        // on its own.
        if (!std::isfinite(m.progress) || m.progress < 0 || m.progress > 1) Broken("a progress outside 0..1");
    }
}

}  // namespace

// Start comes first because the catalogue load needs the registered types and the content root it
// sets.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::Start();
    g_runtime = new engine::Runtime();  // lives for the process, as the game's does
    engine::LogCapture quiet;
    g_catalogue = engine::Assets::Load<game::VehicleCategory>("data/vehicles/vehicle_category");
    if (!g_catalogue) fuzz_support::Broken("no vehicle catalogue in the shipped content");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::LogCapture quiet;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // A stored file (header and all) or the document alone.
    nlohmann::json doc;
    std::string reason;
    // Bytes that are neither a stored file nor JSON are dropped here; any JSON value goes on,
    // whatever its shape.
    if (!engine::DocumentFile::Decode(bytes, doc, reason)) {
        doc = nlohmann::json::parse(bytes, nullptr, /*allow_exceptions=*/false);
        if (doc.is_discarded()) return 0;
    }
    game::PlayerData p;
    Deliver(p);
    // The result is ignored on purpose: a damaged document may be complained about, and only the
    // state it leaves behind is judged. The second load below must succeed.
    p.FromJson(doc, g_catalogue);
    CheckPromises(p);

    // What a load gives, saved and loaded again, is taken whole and unchanged.
    const nlohmann::json saved = p.ToJson();
    game::PlayerData again;
    Deliver(again);
    // Drops the lines of the first load, so that the message quoted on a failure comes from the
    // second.
    quiet.Clear();
    if (!again.FromJson(saved, g_catalogue))
        fuzz_support::Broken("a saved player does not load cleanly: " +
                             (quiet.Lines().empty() ? std::string("?") : quiet.Lines()[0].text));
    if (again.ToJson() != saved) fuzz_support::Broken("a saved player loads back different");
    if (!engine::SaveStore::Save(game::PlayerData::SAVE_KEY, saved))
        fuzz_support::Broken("the store refuses what a load gave");
    return 0;
}
