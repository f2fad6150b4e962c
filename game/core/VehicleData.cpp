/*
 * Registers a vehicle's content fields with its nested upgrade records, and answers which effects
 * an upgrade has and how strong each is at a level.
 */
#include "game/core/VehicleData.h"

#include "engine/core/Log.h"
#include "engine/reflect/Codec.h"
#include "engine/render/Sprite.h"

namespace game {

UpgradeData::Type VehicleData::UpgradeInfo::Type() const {
    UpgradeData::Type all{};
    // Entries of kinds 1 and 8 combine to 9. That combined value suits flag tests; GetValue finds
    // it only if one entry has exactly that kind.
    for (const ValueInfo& v : valueInfos) all |= v.type;
    return all;
}

float VehicleData::UpgradeInfo::GetValue(UpgradeData::Type type, int level) const {
    for (const ValueInfo& v : valueInfos) {
        // Compares whole values, not single flags: an entry of kind 9 is not found by asking for
        // 1.
        if (v.type != type) continue;
        // Levels come from the save data; one outside the list must not read past its end.
        if (level < 1 || static_cast<size_t>(level) > v.values.size()) {
            engine::Log::Error("Upgrade level ", level, " is outside the ", v.values.size(),
                               " values of upgrade \"", data ? data->name : std::string("?"), "\"");
            // The first entry of the kind decides; a later one of the same kind is not tried.
            return 0;
        }
        // Levels count from 1 and the list from 0, so level 1 reads values[0].
        return v.values[static_cast<size_t>(level - 1)];
    }
    engine::Log::Error("Upgrade data type not found in this upgrade info");
    return 0;
}

RUBBLE_RECORD(VehicleData::UpgradeInfo::ValueInfo, "VehicleData.UpgradeInfo.ValueInfo") {
    type.Field("type", &VehicleData::UpgradeInfo::ValueInfo::type);
    type.Field("values", &VehicleData::UpgradeInfo::ValueInfo::values);
}

RUBBLE_RECORD(VehicleData::UpgradeInfo, "VehicleData.UpgradeInfo") {
    type.Field("data", &VehicleData::UpgradeInfo::data);
    type.Field("prices", &VehicleData::UpgradeInfo::prices);
    type.Field("valueInfos", &VehicleData::UpgradeInfo::valueInfos);
}

// The name that serves as the lookup key is inherited, so it is not among these fields.
RUBBLE_TYPE(VehicleData, "VehicleData", engine::DataAsset) {
    type.Field("icon", &VehicleData::icon);
    type.Field("price", &VehicleData::price);
    type.Field("forceLocked", &VehicleData::forceLocked);
    type.Field("desc", &VehicleData::desc);
    type.Field("upgrades", &VehicleData::upgrades);
    type.Field("vehiclePrefab", &VehicleData::vehiclePrefab);
    type.Field("statsMobility", &VehicleData::statsMobility);
    type.Field("statsControl", &VehicleData::statsControl);
    type.Field("statsRange", &VehicleData::statsRange);
    type.Field("statsDestruction", &VehicleData::statsDestruction);
}

}  // namespace game
