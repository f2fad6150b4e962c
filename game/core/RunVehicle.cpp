/*
 * Makes a named vehicle the equipped one in the save, adding a record for it when there is none.
 */
#include "game/core/RunVehicle.h"

#include "engine/core/Log.h"
#include "game/core/DataManager.h"
#include "game/core/PlayerData.h"
#include "game/core/VehicleCategory.h"
#include "game/core/VehicleData.h"

namespace game {

bool RunVehicle::Equip(const std::string& name) {
    VehicleCategory* catalogue = DataManager::VehicleCategory();
    PlayerData* save = DataManager::PlayerData();
    if (!catalogue || !save) return false;
    const VehicleData* data = catalogue->Item(name);
    if (!data) {
        std::string known;
        for (const VehicleData* v : catalogue->vehicles)
            if (v) known += (known.empty() ? "" : ", ") + v->name;
        engine::Log::Error("--vehicle: the catalogue has no vehicle named \"", name, "\" (it has ", known,
                           ")");
        // Nothing in the save has been touched up to here.
        return false;
    }
    // The index counts the save's own records, not the catalogue's entries. A vehicle missing from
    // a save with two records is appended and gets index 2.
    int index = -1;
    for (size_t i = 0; i < save->vehicles.size() && index < 0; ++i)
        if (save->vehicles[i].name == name) index = static_cast<int>(i);
    if (index < 0) {
        PlayerData::VehicleSaveInfo record;
        record.name = name;
        save->vehicles.push_back(std::move(record));
        index = static_cast<int>(save->vehicles.size()) - 1;
    }
    save->vehicleIndex = index;
    // Written even when the vehicle was already owned.
    save->Save();
    return true;
}

}  // namespace game
