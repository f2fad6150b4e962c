#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

class GlobalData;
class MapCategory;
class PlayerData;
class PrefabCategory;
class QualityData;
class VehicleCategory;

// Holds the game's data assets and the save data for every scene. It lives on the built-in
// template "SYS Data Manager", made on first use and kept across scene switches, so one set
// of assets and one PlayerData serve the whole process.
class DataManager : public engine::Component {
public:
    static void RegisterType();
    static constexpr const char* TEMPLATE_NAME = "SYS Data Manager";

    static inline engine::Ref<DataManager> instance;

    game::PrefabCategory* prefabCategory = nullptr;
    game::GlobalData* globalData = nullptr;
    game::MapCategory* mapCategory = nullptr;
    game::VehicleCategory* vehicleCategory = nullptr;
    game::PlayerData* playerData = nullptr;
    game::QualityData* qualityData = nullptr;

    // The live manager, made from its template on first use; null (with an error line) only
    // when the template is missing or has no DataManager.
    static DataManager* Instance();
    // The matching field of Instance(); null when there is no manager.
    static game::PrefabCategory* PrefabCategory();
    static game::GlobalData* GlobalData();
    static game::MapCategory* MapCategory();
    static game::VehicleCategory* VehicleCategory();
    static game::PlayerData* PlayerData();
    static game::QualityData* QualityData();
};

}  // namespace game
