/*
 * Holds the player's progress and options and turns them into a JSON document and back. The field
 * list registered at the end drives writing, copying and lookup, so a field takes part in a save
 * only by being listed there. SaveVehicle, SaveMap, SaveVehicleUpgrade and Reset end in Save,
 * which hands the whole document to the store. Load goes the other way through FromJson, which
 * reads into a copy, merges duplicates, brings values into range, settles the equipped vehicle and
 * only then changes the object. A damaged entry thus costs that entry, not the whole save.
 */
#include "game/core/PlayerData.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>

#include "engine/core/Log.h"
#include "engine/reflect/Codec.h"
#include "engine/services/SaveStore.h"
#include "game/core/DataManager.h"
#include "game/core/EventBus.h"
#include "game/core/Events.h"
#include "game/core/MapCategory.h"
#include "game/core/MapData.h"
#include "game/core/UpgradeData.h"
#include "game/core/VehicleCategory.h"
#include "game/core/VehicleData.h"

namespace game {

namespace {

const std::string WHAT = std::string("save \"") + PlayerData::SAVE_KEY + "\"";

// Saves hold plain values only: no references to resolve. Each error line says what happens
// to the value that could not be read.
class SaveReadContext : public engine::ReadContext {
public:
    SaveReadContext() { SetFile(WHAT); }
    engine::SceneObject* ResolveObject(const std::string&) override { return nullptr; }
    engine::Object* LoadAsset(const std::string&, const engine::TypeInfo*) override { return nullptr; }
    const engine::Template* LoadTemplate(const std::string&) override { return nullptr; }
    // This default holds for values read outside a Consequence scope, such as the plain top-level
    // fields in FromJson.
    std::string consequence = "; keeping the current value";

protected:
    std::string Consequence() const override { return consequence; }
};

// Sets the consequence for the values read in a scope.
class Consequence {
public:
    // The old text is moved into before_ before the body sets the new one. Nested scopes unwind in
    // reverse order, so each error line gets the text of the innermost scope.
    Consequence(SaveReadContext& ctx, std::string text) : ctx_(ctx), before_(std::move(ctx.consequence)) {
        ctx_.consequence = std::move(text);
    }
    ~Consequence() { ctx_.consequence = std::move(before_); }
    // A copy would put the old text back twice, the second time over whatever had been set since.
    Consequence(const Consequence&) = delete;
    Consequence& operator=(const Consequence&) = delete;

private:
    SaveReadContext& ctx_;
    std::string before_;
};

// The lookup runs once and its pointer is kept, so PlayerData must be in the type registry before
// the first call.
const engine::TypeInfo& SavedType() {
    static const engine::TypeInfo* type = engine::TypeRegistry::Find(typeid(PlayerData));
    return *type;
}

// The saved fields: this class's own (the asset's name is not part of a save).
const engine::FieldInfo* OwnField(const std::string& name) {
    // The match is exact. Null tells FromJson that the key is no saved field, which it only warns
    // about.
    for (const engine::FieldInfo& f : SavedType().fields)
        if (f.name == name) return &f;
    return nullptr;
}

// Works from the registered list, so a member without a type.Field line is not carried over.
// FromJson relies on this both to make its working copy and to write the result back.
void CopyFields(const PlayerData& from, PlayerData& to) {
    engine::CloneContext ctx;
    const engine::TypeInfo& type = SavedType();
    for (const engine::FieldInfo& f : type.fields)
        f.copy(type.Self(const_cast<PlayerData*>(&from)), type.Self(&to), ctx);
}

// Serves vehicle, upgrade and map records alike, since it needs nothing but a name member. The
// result points into the vector and dies with its next reallocation.
template <class Record>
const Record* Named(const std::vector<Record>& records, const std::string& name) {
    for (const Record& r : records)
        if (r.name == name) return &r;
    return nullptr;
}

// The keys of a record other than the known ones are ignored, as at the top level.
void WarnUnknownKeys(const nlohmann::json& object, std::initializer_list<const char*> known,
                     engine::ReadContext& ctx) {
    // The caller must have established that the value is an object, which ReadName does. These are
    // warnings and add nothing to the error count, so an unknown key alone does not make FromJson
    // return false.
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool isKnown = false;
        for (const char* k : known) isKnown |= it.key() == k;
        if (!isKnown)
            engine::Log::Warning(WHAT, ": ", ctx.Pointer(), ": unknown field \"", it.key(), "\" ignored");
    }
}

// A record's name: the key that matches it to the current records. False (reported) when
// there is none, and the record is left out.
bool ReadName(const nlohmann::json& element, std::string& name, SaveReadContext& ctx) {
    // Covers the two checks below and also an error raised by the string codec, since all of them
    // end with the caller skipping the record.
    Consequence c(ctx, "; the record is left out");
    if (!element.is_object()) {
        ctx.Error("expected a record {\"name\", ...}, got " + engine::codec::Describe(element));
        return false;
    }
    // Indexing a const JSON object with a missing key is undefined in nlohmann::json, so presence
    // is tested before element["name"].
    if (!element.contains("name")) {
        ctx.Error("the record has no \"name\"");
        return false;
    }
    engine::PathScope scope(ctx, "name");
    return engine::Codec<std::string>::Read(element["name"], name, ctx);
}

// One vehicle record; `current` is this object's record of the same name, if any.
bool ReadVehicle(const nlohmann::json& element, const PlayerData::VehicleSaveInfo* current,
                 PlayerData::VehicleSaveInfo& out, SaveReadContext& ctx) {
    // Starting from the current record is what lets a stored record without "upgrades" keep the
    // upgrades already held. The name stays the same, as current was found by it.
    if (current) out = *current;
    if (!element.contains("upgrades")) return true;
    engine::PathScope scope(ctx, "upgrades");
    const nlohmann::json& list = element["upgrades"];
    if (!list.is_array()) {
        Consequence c(ctx, current ? "; keeping the current upgrades" : "; no upgrades taken");
        ctx.Error("expected a list, got " + engine::codec::Describe(list));
        return true;
    }
    // A readable list replaces the current upgrades instead of adding to them: with A at 3 and B
    // at 2 held, a stored list of only A at 4 leaves just A at 4. Duplicate names pass through
    // here and are merged in FromJson.
    std::vector<PlayerData::VehicleSaveInfo::UpgradeSaveInfo> upgrades;
    for (std::size_t j = 0; j < list.size(); ++j) {
        engine::PathScope at(ctx, j);
        PlayerData::VehicleSaveInfo::UpgradeSaveInfo u;
        if (!ReadName(list[j], u.name, ctx)) continue;
        WarnUnknownKeys(list[j], {"name", "level"}, ctx);
        const auto* had = current ? Named(current->upgrades, u.name) : nullptr;
        // The current level stands in when "level" is missing or unreadable. Without a current
        // record a missing level stays 0, which FromJson later reports and drops as not bought.
        if (had) u.level = had->level;
        if (list[j].contains("level")) {
            engine::PathScope lv(ctx, "level");
            Consequence c(ctx, had ? "; keeping the current level" : "; the record is left out");
            // A failed read drops the record only when there is no current level to fall back on.
            if (!engine::Codec<int>::Read(list[j]["level"], u.level, ctx) && !had) continue;
        }
        upgrades.push_back(std::move(u));
    }
    out.upgrades = std::move(upgrades);
    return true;
}

bool ReadMap(const nlohmann::json& element, const PlayerData::MapSaveInfo* current,
             PlayerData::MapSaveInfo& out, SaveReadContext& ctx) {
    // Only the progress is taken over, because the caller has already set the name. With no
    // current record, a missing or unreadable progress leaves 0.
    if (current) out.progress = current->progress;
    if (!element.contains("progress")) return true;
    engine::PathScope scope(ctx, "progress");
    Consequence c(ctx, current ? "; keeping the current progress" : "; taken as 0");
    engine::Codec<float>::Read(element["progress"], out.progress, ctx);
    return true;
}

}  // namespace

// The pointer leads into the vehicles vector, so it must not be used after a record is added or
// the list is replaced.
PlayerData::VehicleSaveInfo* PlayerData::FindVehicle(const std::string& vehicleName) {
    for (VehicleSaveInfo& v : vehicles)
        if (v.name == vehicleName) return &v;
    return nullptr;
}

const PlayerData::VehicleSaveInfo* PlayerData::FindVehicle(const std::string& vehicleName) const {
    // The mutable overload only searches, so sharing it through the cast changes nothing in a
    // const object.
    return const_cast<PlayerData*>(this)->FindVehicle(vehicleName);
}

PlayerData::MapSaveInfo* PlayerData::FindMap(const std::string& mapName) {
    for (MapSaveInfo& m : maps)
        if (m.name == mapName) return &m;
    return nullptr;
}

const PlayerData::MapSaveInfo* PlayerData::FindMap(const std::string& mapName) const {
    return const_cast<PlayerData*>(this)->FindMap(mapName);
}

bool PlayerData::HasVehicle(const VehicleData* vehicleData) const {
    // A null vehicle counts as not owned. Ownership is the existence of a record, whatever its
    // upgrades.
    return vehicleData && FindVehicle(vehicleData->name);
}

int PlayerData::GetUpgradeLevel(const VehicleData* vehicleData, const UpgradeData* upgradeData) const {
    if (!vehicleData || !upgradeData) return 0;
    const VehicleSaveInfo* v = FindVehicle(vehicleData->name);
    if (!v) return 0;
    for (const VehicleSaveInfo::UpgradeSaveInfo& u : v->upgrades)
        if (u.name == upgradeData->name) return u.level;
    return 0;
}

void PlayerData::SaveVehicle(VehicleData* vehicleData) {
    // An owned vehicle returns before the event and the save, which keeps one record per name and
    // announces a purchase once.
    if (!vehicleData || FindVehicle(vehicleData->name)) return;
    VehicleSaveInfo record;
    record.name = vehicleData->name;
    // The record goes in before the event, so a listener that calls HasVehicle already gets true.
    // vehicleIndex is not touched: buying does not equip.
    vehicles.push_back(std::move(record));
    // The payload has to be in place before Emit, as Emit itself is given only the event name.
    EventBus::SetPayload(Events::VEHICLE_PURCHASED, vehicleData);
    EventBus::Emit(Events::VEHICLE_PURCHASED);
    Save();
}

void PlayerData::SaveMap(const MapData* mapData, float progress) {
    // A scene that is no map of the list has no map to record.
    if (!mapData) return;
    // May be null for a map not reached before; the error path and the write below both handle
    // that.
    MapSaveInfo* m = FindMap(mapData->name);
    // A progress that is no number (an area without a counted fragment gives 0/0) would
    // reach the store as null and cost the whole save on the next load: the stored value stays.
    if (!std::isfinite(progress)) {
        engine::Log::Error(WHAT, ": the progress of map \"", mapData->name,
                           "\" is not a finite number; keeping ", m ? m->progress : 0.0f);
        // For example, a NaN on a map stored at 0.4 writes 0.4 again, while on a map without a
        // record it creates one at 0. The map is thus still marked as reached.
        progress = m ? m->progress : 0.0f;
    }
    if (m) {
        m->progress = progress;
    } else {
        MapSaveInfo record;
        record.name = mapData->name;
        // A first progress of -0.2 is recorded as 0.
        record.progress = std::max(0.0f, progress);
        maps.push_back(std::move(record));
    }
    Save();
}

bool PlayerData::HasMap(const MapData* mapData) const {
    return mapData && FindMap(mapData->name);
}

float PlayerData::GetMapProgress(const MapData* mapData) const {
    const MapSaveInfo* m = mapData ? FindMap(mapData->name) : nullptr;
    return m ? m->progress : 0.0f;
}

void PlayerData::SaveVehicleUpgrade(const VehicleData* vehicleData, const UpgradeData* upgradeData,
                                    int level) {
    // Level 0 means not bought, which is expressed by having no upgrade record, so it is not
    // written as one.
    if (level == 0 || !vehicleData || !upgradeData) return;
    VehicleSaveInfo* v = FindVehicle(vehicleData->name);
    if (!v) return;
    auto it =
        std::find_if(v->upgrades.begin(), v->upgrades.end(),
                     [&](const VehicleSaveInfo::UpgradeSaveInfo& u) { return u.name == upgradeData->name; });
    if (it != v->upgrades.end()) {
        // The new level replaces the old one even when it is lower; nothing here takes the
        // maximum.
        it->level = level;
    } else {
        VehicleSaveInfo::UpgradeSaveInfo record;
        record.name = upgradeData->name;
        record.level = level;
        v->upgrades.push_back(std::move(record));
    }
    Save();
}

void PlayerData::Save() {
    // Fields are public: a progress written around SaveMap is caught here, before the store.
    for (MapSaveInfo& m : maps) {
        if (std::isfinite(m.progress)) continue;
        // NaN compares false with 0, so both NaN and minus infinity become 0 and only plus
        // infinity becomes 1.
        const float fixed = m.progress > 0 ? 1.0f : 0.0f;
        engine::Log::Error(WHAT, ": the progress of map \"", m.name, "\" is not a finite number; saved as ",
                           fixed);
        // The repair is made in the object and not just in the document, so GetMapProgress agrees
        // with what was stored.
        m.progress = fixed;
    }
    engine::SaveStore::Save(SAVE_KEY, ToJson());
}

void PlayerData::Load() {
    std::optional<nlohmann::json> doc = engine::SaveStore::Load(SAVE_KEY);
    // With nothing stored the fields stay as they are; this does not start a new game, which is
    // what Reset does.
    if (!doc) return;
    // The catalogue bounds the upgrade levels; it is only asked for when the manager lives,
    // so loading never makes one.
    const game::VehicleCategory* catalogue =
        DataManager::instance.Get() ? DataManager::VehicleCategory() : nullptr;
    // False does not mean the document was refused: whatever was usable has already been taken
    // into this object. True means the stored copy holds nothing that would be lost by overwriting
    // it, apart from unknown fields.
    if (FromJson(*doc, catalogue)) return;
    // The next save writes what was taken over the stored copy: keep that copy first.
    const std::filesystem::path aside = engine::SaveStore::KeepAside(SAVE_KEY);
    if (aside.empty())
        engine::Log::Error(WHAT, ": the stored copy could not be kept aside; the next save replaces it");
    else
        engine::Log::Info(WHAT, ": the stored copy as it was read is kept as '", aside.filename().string(),
                          "'");
}

void PlayerData::Reset() {
    money = 0;
    diamond = 0;
    vehicles.clear();
    // The starting vehicle is the only record, which is why index 0 below is valid.
    VehicleSaveInfo roller;
    roller.name = "Roller";
    vehicles.push_back(std::move(roller));
    vehicleIndex = 0;
    maps.clear();
    MapCategory* category = DataManager::MapCategory();
    MapData* first = category ? category->First() : nullptr;
    if (first) {
        // The first map gets a record with progress 0, so HasMap reports it as reached from the
        // start.
        MapSaveInfo record;
        record.name = first->name;
        maps.push_back(std::move(record));
        levelName = first->name;
    } else {
        engine::Log::Error("Player Data: no map to start a new game on");
        levelName.clear();
    }
    // Differs from the member's default, Base, so a reset object is not the same as a newly
    // constructed one.
    cameraMode = CameraModeType::Game;
    enableSound = true;
    enableHaptic = true;
    qualityLevel = QualityData::QualityLevelType::Medium;
    Save();
}

nlohmann::json PlayerData::ToJson() const {
    // Starts as an object because FromJson rejects any other kind of document.
    nlohmann::json doc = nlohmann::json::object();
    engine::WriteContext ctx;
    const engine::TypeInfo& type = SavedType();
    for (const engine::FieldInfo& f : type.fields)
        doc[f.name] = f.write(type.Self(const_cast<PlayerData*>(this)), ctx);
    return doc;
}

bool PlayerData::FromJson(const nlohmann::json& doc, const game::VehicleCategory* catalogue) {
    if (!doc.is_object()) {
        engine::Log::Error(WHAT, ": not an object of fields; keeping the current values");
        // Returns before anything is copied or changed, so the object is exactly as it was.
        return false;
    }
    SaveReadContext ctx;
    int problems = 0;
    // Counts the faults found after reading. Errors met while reading are counted by ctx and added
    // after the loop, and the sum decides the result.
    auto problem = [&problems](auto&&... parts) {
        ++problems;
        engine::Log::Error(WHAT, ": ", parts...);
    };
    // Read into a copy: the lists are rebuilt, and the current values stay beside them.
    PlayerData parsed;
    // From here to the last CopyFields this object stays unchanged, so vehicles, maps and
    // vehicleIndex without "parsed." mean the current values. Fields missing from the document
    // keep them through this copy.
    CopyFields(*this, parsed);
    // Where each stored vehicle record ended up in parsed.vehicles (-1: left out), for
    // vehicleIndex, which counts the stored records.
    std::vector<int> vehicleSlot;
    bool vehiclesFromDoc = false;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& key = it.key();
        const nlohmann::json& value = it.value();
        const engine::FieldInfo* f = OwnField(key);
        if (!f) {
            engine::Log::Warning(WHAT, ": unknown field \"", key, "\" ignored");
            continue;
        }
        engine::PathScope scope(ctx, key);
        // These two lists are read record by record so that each can fall back on the current
        // record of the same name. A value that is not a list goes on to the plain read below,
        // which reports it.
        if ((key == "vehicles" || key == "maps") && value.is_array()) {
            const bool vehicleList = key == "vehicles";
            vehiclesFromDoc |= vehicleList;
            std::vector<VehicleSaveInfo> vehiclesRead;
            std::vector<MapSaveInfo> mapsRead;
            for (std::size_t i = 0; i < value.size(); ++i) {
                engine::PathScope at(ctx, i);
                std::string name;
                // The entry is added before the name is read, so a record left out still takes up
                // its stored position.
                if (vehicleList) vehicleSlot.push_back(-1);
                if (!ReadName(value[i], name, ctx)) continue;
                if (vehicleList) {
                    WarnUnknownKeys(value[i], {"name", "upgrades"}, ctx);
                    VehicleSaveInfo v;
                    v.name = name;
                    ReadVehicle(value[i], Named(vehicles, name), v, ctx);
                    // The size before the push is the index the record is about to get.
                    vehicleSlot.back() = static_cast<int>(vehiclesRead.size());
                    vehiclesRead.push_back(std::move(v));
                } else {
                    WarnUnknownKeys(value[i], {"name", "progress"}, ctx);
                    MapSaveInfo m;
                    m.name = name;
                    ReadMap(value[i], Named(maps, name), m, ctx);
                    mapsRead.push_back(std::move(m));
                }
            }
            // The stored list replaces the current one whole: a current record that the document
            // does not name is dropped.
            if (vehicleList)
                parsed.vehicles = std::move(vehiclesRead);
            else
                parsed.maps = std::move(mapsRead);
            continue;
        }
        // Every other field (and a list that is not one) reads whole or keeps its value.
        if (key == "vehicles") vehiclesFromDoc = false;
        f->read(SavedType().Self(&parsed), value, ctx);
    }
    problems += ctx.ErrorCount();

    // One record per name, keeping what was earned: the highest level and progress.
    std::vector<VehicleSaveInfo> merged;
    // Second step of the index translation, from a position in parsed.vehicles to one in merged.
    // Storing A, an unreadable record, A and B gives vehicleSlot 0, -1, 1, 2 and mergedSlot 0, 0,
    // 1, so a stored vehicleIndex of 3 goes to 2 and then to 1, which is B.
    std::vector<int> mergedSlot(parsed.vehicles.size(), -1);
    for (std::size_t i = 0; i < parsed.vehicles.size(); ++i) {
        VehicleSaveInfo& v = parsed.vehicles[i];
        auto same = std::find_if(merged.begin(), merged.end(),
                                 [&](const VehicleSaveInfo& m) { return m.name == v.name; });
        if (same == merged.end()) {
            mergedSlot[i] = static_cast<int>(merged.size());
            merged.push_back(std::move(v));
            continue;
        }
        problem("vehicle \"", v.name, "\" is recorded twice; the records are merged");
        mergedSlot[i] = static_cast<int>(same - merged.begin());
        // The upgrades are only appended here, so the same name may now appear twice; the next
        // loop settles that and must run after this one.
        for (VehicleSaveInfo::UpgradeSaveInfo& u : v.upgrades) same->upgrades.push_back(std::move(u));
    }
    parsed.vehicles = std::move(merged);
    for (VehicleSaveInfo& v : parsed.vehicles) {
        std::vector<VehicleSaveInfo::UpgradeSaveInfo> upgrades;
        for (VehicleSaveInfo::UpgradeSaveInfo& u : v.upgrades) {
            auto same = std::find_if(upgrades.begin(), upgrades.end(),
                                     [&](const auto& m) { return m.name == u.name; });
            if (same == upgrades.end()) {
                upgrades.push_back(std::move(u));
            } else {
                problem("upgrade \"", u.name, "\" of vehicle \"", v.name,
                        "\" is recorded twice; the higher level is kept");
                // Levels 2 and 4 of one upgrade become 4. The limit from the catalogue is applied
                // later, to the result.
                same->level = std::max(same->level, u.level);
            }
        }
        v.upgrades = std::move(upgrades);
    }
    std::vector<MapSaveInfo> mapsMerged;
    for (MapSaveInfo& m : parsed.maps) {
        auto same = std::find_if(mapsMerged.begin(), mapsMerged.end(),
                                 [&](const MapSaveInfo& x) { return x.name == m.name; });
        if (same == mapsMerged.end()) {
            mapsMerged.push_back(std::move(m));
        } else {
            problem("map \"", m.name, "\" is recorded twice; the higher progress is kept");
            // Progress 0.3 and 0.8 for one map become 0.8.
            same->progress = std::max(same->progress, m.progress);
        }
    }
    parsed.maps = std::move(mapsMerged);

    // The ranges of the data model.
    for (MapSaveInfo& m : parsed.maps) {
        if (m.progress >= 0.0f && m.progress <= 1.0f) continue;
        const float fixed = std::clamp(m.progress, 0.0f, 1.0f);
        problem("the progress ", m.progress, " of map \"", m.name, "\" is outside 0..1; taken as ", fixed);
        m.progress = fixed;
    }
    for (VehicleSaveInfo& v : parsed.vehicles) {
        // Without a catalogue, or for a vehicle it does not hold, levels have no upper limit and
        // only the lower one is checked.
        const VehicleData* data = catalogue ? catalogue->Item(v.name) : nullptr;
        std::vector<VehicleSaveInfo::UpgradeSaveInfo> kept;
        for (VehicleSaveInfo::UpgradeSaveInfo& u : v.upgrades) {
            if (u.level < 1) {
                problem("upgrade \"", u.name, "\" of vehicle \"", v.name, "\" has level ", u.level,
                        "; a bought level is 1 or more, so it counts as not bought");
                continue;
            }
            const VehicleData::UpgradeInfo* info = nullptr;
            if (data)
                for (const VehicleData::UpgradeInfo& candidate : data->upgrades)
                    if (candidate.data && candidate.data->name == u.name) info = &candidate;
            if (info) {
                // The highest level is the count of prices, and every value list must reach it.
                std::size_t highest = info->prices.size();
                for (const VehicleData::UpgradeInfo::ValueInfo& vi : info->valueInfos)
                    highest = std::min(highest, vi.values.size());
                if (static_cast<std::size_t>(u.level) > highest) {
                    problem("upgrade \"", u.name, "\" of vehicle \"", v.name, "\" has level ", u.level,
                            ", above its highest level ", highest, "; taken as ", highest);
                    // An upgrade with no level to buy is dropped, since level 0 may not stand in a
                    // record.
                    if (highest == 0) continue;
                    u.level = static_cast<int>(highest);
                }
            }
            kept.push_back(std::move(u));
        }
        v.upgrades = std::move(kept);
    }
    // A game cannot start without an equipped vehicle.
    if (parsed.vehicles.empty()) {
        problem("holds no vehicle; keeping the current vehicles");
        // Records and index are restored together, because the index only has meaning for the list
        // it counted.
        parsed.vehicles = vehicles;
        parsed.vehicleIndex = vehicleIndex;
    } else if (vehiclesFromDoc && !doc.contains("vehicleIndex")) {
        // The current index counted the current records: the equipped one keeps its name.
        const bool had = vehicleIndex >= 0 && static_cast<std::size_t>(vehicleIndex) < vehicles.size();
        const auto it = had ? std::find_if(parsed.vehicles.begin(), parsed.vehicles.end(),
                                           [&](const VehicleSaveInfo& v) {
                                               return v.name == vehicles[vehicleIndex].name;
                                           })
                            : parsed.vehicles.end();
        if (it == parsed.vehicles.end()) {
            problem(
                "the equipped vehicle is not among the stored ones and no vehicleIndex is stored; "
                "the first one is equipped");
            parsed.vehicleIndex = 0;
        } else {
            parsed.vehicleIndex = static_cast<int>(it - parsed.vehicles.begin());
        }
    } else if (vehiclesFromDoc) {
        // vehicleIndex counted the stored records; follow its record to where it went.
        const int stored = parsed.vehicleIndex;
        int slot = -1;
        // The tests run from left to right, so vehicleSlot is indexed only within its range and
        // mergedSlot only with a record that was kept.
        if (stored >= 0 && static_cast<std::size_t>(stored) < vehicleSlot.size() && vehicleSlot[stored] >= 0)
            slot = mergedSlot[static_cast<std::size_t>(vehicleSlot[stored])];
        if (slot < 0 && stored >= 0 && static_cast<std::size_t>(stored) < vehicleSlot.size()) {
            // Its record was unreadable, which has its own error line: this only tells what follows.
            engine::Log::Warning(WHAT,
                                 ": the equipped vehicle's record was left out; the first one is equipped");
            slot = 0;
        } else if (slot < 0) {
            problem("vehicleIndex ", stored, " names no vehicle record; the first one is equipped");
            slot = 0;
        }
        parsed.vehicleIndex = slot;
    }
    // Needed when the document brings a vehicleIndex but no usable vehicle list: that index then
    // meets the current records, and neither branch above has compared it with them.
    if (parsed.vehicleIndex < 0 || static_cast<std::size_t>(parsed.vehicleIndex) >= parsed.vehicles.size()) {
        problem("vehicleIndex ", parsed.vehicleIndex, " names no vehicle record; the first one is equipped");
        parsed.vehicleIndex = 0;
    }
    // The only step that changes this object, taken once all the rules hold for the copy.
    CopyFields(parsed, *this);
    return problems == 0;
}

// The field names here are the keys in the save, and ReadVehicle and ReadName look for the same
// ones as literals. Both sides must change together.
RUBBLE_RECORD(PlayerData::VehicleSaveInfo::UpgradeSaveInfo, "PlayerData.VehicleSaveInfo.UpgradeSaveInfo") {
    type.Field("name", &PlayerData::VehicleSaveInfo::UpgradeSaveInfo::name);
    type.Field("level", &PlayerData::VehicleSaveInfo::UpgradeSaveInfo::level);
}

RUBBLE_RECORD(PlayerData::VehicleSaveInfo, "PlayerData.VehicleSaveInfo") {
    type.Field("name", &PlayerData::VehicleSaveInfo::name);
    type.Field("upgrades", &PlayerData::VehicleSaveInfo::upgrades);
}

// FromJson passes "name" and "progress" to WarnUnknownKeys as the known keys, so a field added
// here needs adding there and in ReadMap.
RUBBLE_RECORD(PlayerData::MapSaveInfo, "PlayerData.MapSaveInfo") {
    type.Field("name", &PlayerData::MapSaveInfo::name);
    type.Field("progress", &PlayerData::MapSaveInfo::progress);
}

// Each line makes a member part of the save. Renaming a key makes FromJson ignore the value in
// existing saves with a warning, and the member keeps its current value.
RUBBLE_TYPE(PlayerData, "PlayerData", engine::DataAsset) {
    type.Field("money", &PlayerData::money);
    type.Field("diamond", &PlayerData::diamond);
    type.Field("vehicles", &PlayerData::vehicles);
    type.Field("vehicleIndex", &PlayerData::vehicleIndex);
    type.Field("maps", &PlayerData::maps);
    type.Field("levelName", &PlayerData::levelName);
    type.Field("cameraMode", &PlayerData::cameraMode);
    type.Field("enableSound", &PlayerData::enableSound);
    type.Field("enableHaptic", &PlayerData::enableHaptic);
    type.Field("qualityLevel", &PlayerData::qualityLevel);
}

}  // namespace game
