#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/core/DataAsset.h"
#include "engine/reflect/Record.h"
#include "game/core/CameraModeType.h"
#include "game/core/QualityData.h"

namespace game {

class MapData;
class UpgradeData;
class VehicleCategory;
class VehicleData;

// Everything kept between runs. One object serves the whole process (DataManager holds it);
// the save store keeps it whole under "Player Data". Records refer to vehicles, upgrades and
// maps by their names, never by position, so the catalogues can be reordered.
//
// Kept by the operations: one vehicle record per vehicle name, one upgrade record per
// upgrade name within a vehicle, one map record per map name, and vehicleIndex pointing at a
// vehicle record. Owning a vehicle is having its record; a map is reached when it has one.
class PlayerData : public engine::DataAsset {
public:
    static void RegisterType();
    static constexpr const char* SAVE_KEY = "Player Data";

    struct VehicleSaveInfo {
        RUBBLE_RECORD_MARK;

        struct UpgradeSaveInfo {
            RUBBLE_RECORD_MARK;
            // UpgradeData.name of the upgrade.
            std::string name;
            // The bought level, 1 or more.
            int level = 0;
        };

        // VehicleData.name of an owned vehicle.
        std::string name;
        std::vector<UpgradeSaveInfo> upgrades;
    };

    struct MapSaveInfo {
        RUBBLE_RECORD_MARK;
        // MapData.name of a reached map.
        std::string name;
        // The map's progress when last saved, 0 to 1.
        float progress = 0;
    };

    // Copied in from the game controller only when it saves its statistics.
    int money = 0;
    int diamond = 0;
    // Owned vehicles, in order of acquisition.
    std::vector<VehicleSaveInfo> vehicles;
    // The equipped vehicle's record.
    int vehicleIndex = 0;
    std::vector<MapSaveInfo> maps;
    // The map a start of the game loads.
    std::string levelName;
    CameraModeType cameraMode = CameraModeType::Base;
    // The options; changed without a save, stored with the next save of any kind.
    bool enableSound = true;
    bool enableHaptic = true;
    QualityData::QualityLevelType qualityLevel = QualityData::QualityLevelType::Medium;

    bool HasVehicle(const VehicleData* vehicleData) const;
    // 0 when the upgrade is none, the vehicle is not owned or the upgrade was never bought.
    int GetUpgradeLevel(const VehicleData* vehicleData, const UpgradeData* upgradeData) const;
    // Adds an unowned vehicle with no upgrades, emits "vehicle_purchased" with it and saves;
    // an owned vehicle changes nothing.
    void SaveVehicle(VehicleData* vehicleData);
    // Records the map's progress (also when lower than before; a new record never below 0)
    // and saves.
    void SaveMap(const MapData* mapData, float progress);
    bool HasMap(const MapData* mapData) const;
    // 0 when the map has no record.
    float GetMapProgress(const MapData* mapData) const;
    // Records a bought level of an owned vehicle's upgrade and saves; level 0 or an unowned
    // vehicle changes nothing.
    void SaveVehicleUpgrade(const VehicleData* vehicleData, const UpgradeData* upgradeData, int level);

    // Writes every field under SAVE_KEY. A progress that is not finite is never written: it
    // is reported and stored as 0 (or 1 for +infinity).
    void Save();
    // Replaces the fields with the stored ones when there is a save; otherwise every field
    // stays as it was. A stored save that cannot all be used is kept aside first (see FromJson).
    void Load();
    // The state of a new game, saved. A tool for the designers.
    void Reset();

    // The saved document: every field of this class by name, records as objects.
    nlohmann::json ToJson() const;
    // Takes every readable value of a saved document. An unreadable one keeps its current
    // value (a record keeps the current record of the same name, or is left out when there
    // is none), with one error line naming it. Fields missing from the document keep their
    // values; unknown ones are ignored with a warning. Then the ranges hold: progress within
    // 0..1, one record per name (duplicates merged, keeping the most earned), upgrade levels
    // from 1 to what the catalogue's upgrade offers (when a catalogue is given), and
    // vehicleIndex naming a record. False when any value was unreadable or out of range.
    bool FromJson(const nlohmann::json& doc, const VehicleCategory* catalogue = nullptr);

private:
    VehicleSaveInfo* FindVehicle(const std::string& vehicleName);
    const VehicleSaveInfo* FindVehicle(const std::string& vehicleName) const;
    MapSaveInfo* FindMap(const std::string& mapName);
    const MapSaveInfo* FindMap(const std::string& mapName) const;
};

}  // namespace game
