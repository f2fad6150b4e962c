/*
 * Gives static access to one shared manager that carries the data assets and the save. Each
 * accessor goes through Instance, which returns the live manager or spawns it from the template,
 * so whichever caller comes first creates it and no set-up call is needed.
 */
#include "game/core/DataManager.h"

#include "engine/content/Resources.h"
#include "engine/content/Spawn.h"
#include "engine/core/Destroy.h"
#include "engine/core/Log.h"
#include "engine/reflect/Codec.h"
#include "engine/scene/SceneManager.h"
#include "game/core/GlobalData.h"
#include "game/core/MapCategory.h"
#include "game/core/PlayerData.h"
#include "game/core/PrefabCategory.h"
#include "game/core/QualityData.h"
#include "game/core/VehicleCategory.h"

namespace game {

DataManager* DataManager::Instance() {
    if (DataManager* live = instance.Get()) return live;
    // Stored only on success, so after a failed spawn the next call tries again.
    if (DataManager* made = engine::Resources::SpawnSurvivor<DataManager>(TEMPLATE_NAME)) instance = made;
    return instance.Get();
}

// This and the accessors below can create the manager as a side effect. Null comes back when there
// is no manager, and also when the field itself was left unset, so callers test the result.
game::PrefabCategory* DataManager::PrefabCategory() {
    DataManager* m = Instance();
    return m ? m->prefabCategory : nullptr;
}
game::GlobalData* DataManager::GlobalData() {
    DataManager* m = Instance();
    return m ? m->globalData : nullptr;
}
game::MapCategory* DataManager::MapCategory() {
    DataManager* m = Instance();
    return m ? m->mapCategory : nullptr;
}
game::VehicleCategory* DataManager::VehicleCategory() {
    DataManager* m = Instance();
    return m ? m->vehicleCategory : nullptr;
}
game::PlayerData* DataManager::PlayerData() {
    DataManager* m = Instance();
    return m ? m->playerData : nullptr;
}
game::QualityData* DataManager::QualityData() {
    DataManager* m = Instance();
    return m ? m->qualityData : nullptr;
}

RUBBLE_TYPE(DataManager, "DataManager", engine::Component) {
    type.Field("prefabCategory", &DataManager::prefabCategory);
    type.Field("globalData", &DataManager::globalData);
    type.Field("mapCategory", &DataManager::mapCategory);
    type.Field("vehicleCategory", &DataManager::vehicleCategory);
    type.Field("playerData", &DataManager::playerData);
    type.Field("qualityData", &DataManager::qualityData);
}

}  // namespace game
