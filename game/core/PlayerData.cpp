#include "game/core/PlayerData.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/reflect/Codec.h"
#include "engine/services/SaveStore.h"
#include "game/core/DataManager.h"
#include "game/core/EventBus.h"
#include "game/core/Events.h"
#include "game/core/MapCategory.h"
#include "game/core/MapData.h"
#include "game/core/UpgradeData.h"
#include "game/core/VehicleData.h"

namespace game {

namespace {

// Saves hold plain values only: no references to resolve.
class SaveReadContext : public engine::ReadContext {
public:
    engine::SceneObject* ResolveObject(const std::string&) override { return nullptr; }
    engine::Object* LoadAsset(const std::string&, const engine::TypeInfo*) override { return nullptr; }
    const engine::Template* LoadTemplate(const std::string&) override { return nullptr; }
};

const engine::TypeInfo& SavedType() {
    static const engine::TypeInfo* type = engine::TypeRegistry::Find(typeid(PlayerData));
    return *type;
}

// The saved fields: this class's own (the asset's name is not part of a save).
const engine::FieldInfo* OwnField(const std::string& name) {
    for (const engine::FieldInfo& f : SavedType().fields)
        if (f.name == name) return &f;
    return nullptr;
}

void CopyFields(const PlayerData& from, PlayerData& to) {
    engine::CloneContext ctx;
    const engine::TypeInfo& type = SavedType();
    for (const engine::FieldInfo& f : type.fields)
        f.copy(type.Self(const_cast<PlayerData*>(&from)), type.Self(&to), ctx);
}

}  // namespace

PlayerData::VehicleSaveInfo* PlayerData::FindVehicle(const std::string& vehicleName) {
    for (VehicleSaveInfo& v : vehicles)
        if (v.name == vehicleName) return &v;
    return nullptr;
}

const PlayerData::VehicleSaveInfo* PlayerData::FindVehicle(const std::string& vehicleName) const {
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
    if (!vehicleData || FindVehicle(vehicleData->name)) return;
    VehicleSaveInfo record;
    record.name = vehicleData->name;
    vehicles.push_back(std::move(record));
    EventBus::SetPayload(Events::VEHICLE_PURCHASED, vehicleData);
    EventBus::Emit(Events::VEHICLE_PURCHASED);
    Save();
}

void PlayerData::SaveMap(const MapData* mapData, float progress) {
    // A scene that is no map of the list has no map to record.
    if (!mapData) return;
    if (MapSaveInfo* m = FindMap(mapData->name)) {
        m->progress = progress;
    } else {
        MapSaveInfo record;
        record.name = mapData->name;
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
    if (level == 0 || !vehicleData || !upgradeData) return;
    VehicleSaveInfo* v = FindVehicle(vehicleData->name);
    if (!v) return;
    auto it =
        std::find_if(v->upgrades.begin(), v->upgrades.end(),
                     [&](const VehicleSaveInfo::UpgradeSaveInfo& u) { return u.name == upgradeData->name; });
    if (it != v->upgrades.end()) {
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
    engine::SaveStore::Save(SAVE_KEY, ToJson());
}

void PlayerData::Load() {
    std::optional<nlohmann::json> doc = engine::SaveStore::Load(SAVE_KEY);
    if (!doc) return;
    FromJson(*doc);
}

void PlayerData::Reset() {
    money = 0;
    diamond = 0;
    vehicles.clear();
    VehicleSaveInfo roller;
    roller.name = "Roller";
    vehicles.push_back(std::move(roller));
    vehicleIndex = 0;
    maps.clear();
    MapCategory* category = DataManager::MapCategory();
    MapData* first = category ? category->First() : nullptr;
    if (first) {
        MapSaveInfo record;
        record.name = first->name;
        maps.push_back(std::move(record));
        levelName = first->name;
    } else {
        engine::Log::Error("Player Data: no map to start a new game on");
        levelName.clear();
    }
    cameraMode = CameraModeType::Game;
    enableSound = true;
    enableHaptic = true;
    qualityLevel = QualityData::QualityLevelType::Medium;
    Save();
}

nlohmann::json PlayerData::ToJson() const {
    nlohmann::json doc = nlohmann::json::object();
    engine::WriteContext ctx;
    const engine::TypeInfo& type = SavedType();
    for (const engine::FieldInfo& f : type.fields)
        doc[f.name] = f.write(type.Self(const_cast<PlayerData*>(this)), ctx);
    return doc;
}

bool PlayerData::FromJson(const nlohmann::json& doc) {
    const std::string what = std::string("save \"") + SAVE_KEY + "\"";
    if (!doc.is_object()) {
        engine::Log::Error(what, ": not an object of fields; keeping the current values");
        return false;
    }
    // Read into a copy so that a fault in any field leaves this object whole.
    PlayerData parsed;
    CopyFields(*this, parsed);
    SaveReadContext ctx;
    ctx.SetFile(what);
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const engine::FieldInfo* f = OwnField(it.key());
        if (!f) {
            engine::Log::Warning(what, ": unknown field \"", it.key(), "\" ignored");
            continue;
        }
        engine::PathScope scope(ctx, it.key());
        f->read(SavedType().Self(&parsed), it.value(), ctx);
    }
    if (ctx.ErrorCount() > 0) {
        engine::Log::Error(what, ": ", ctx.ErrorCount(), " unreadable field(s); keeping the current values");
        return false;
    }
    // A game cannot start without an equipped vehicle.
    if (parsed.vehicles.empty()) {
        engine::Log::Error(what, ": holds no vehicle; keeping the current values");
        return false;
    }
    if (parsed.vehicleIndex < 0 || static_cast<size_t>(parsed.vehicleIndex) >= parsed.vehicles.size()) {
        engine::Log::Error(what, ": vehicleIndex ", parsed.vehicleIndex,
                           " names no vehicle record; the first one is equipped");
        parsed.vehicleIndex = 0;
    }
    CopyFields(parsed, *this);
    return true;
}

RUBBLE_RECORD(PlayerData::VehicleSaveInfo::UpgradeSaveInfo, "PlayerData.VehicleSaveInfo.UpgradeSaveInfo") {
    type.Field("name", &PlayerData::VehicleSaveInfo::UpgradeSaveInfo::name);
    type.Field("level", &PlayerData::VehicleSaveInfo::UpgradeSaveInfo::level);
}

RUBBLE_RECORD(PlayerData::VehicleSaveInfo, "PlayerData.VehicleSaveInfo") {
    type.Field("name", &PlayerData::VehicleSaveInfo::name);
    type.Field("upgrades", &PlayerData::VehicleSaveInfo::upgrades);
}

RUBBLE_RECORD(PlayerData::MapSaveInfo, "PlayerData.MapSaveInfo") {
    type.Field("name", &PlayerData::MapSaveInfo::name);
    type.Field("progress", &PlayerData::MapSaveInfo::progress);
}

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
