#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Record.h"
#include "game/core/PlayerData.h"

namespace engine {
class SceneObject;
}

namespace game {

class UIPage;
class UIUpgradeItem;
class VehicleData;

// The upgrade screen: the equipped vehicle's upgrades on two tabs (the vehicle's own and its
// cart's), each on a fixed set of entry widgets that are reused when the screen reloads. It
// reloads when an upgrade is bought or another vehicle is equipped, and recolours the prices
// whenever the money changes.
class UIUpgrade : public engine::Component {
public:
    static void RegisterType();

    struct TagInfo {
        RUBBLE_RECORD_MARK;
        // The key SetTag takes.
        std::string name;
        // The header: in = the selected look.
        engine::Ref<UIPage> tag;
        // The tab's content, active only while the tab is current.
        engine::Ref<engine::SceneObject> page;
    };

    // At least one; the first is current at the start.
    std::vector<TagInfo> tagInfos;
    // The entry widgets of each tab, in display order. A vehicle with more upgrades of a kind
    // than its tab has widgets shows as many as fit.
    std::vector<engine::Ref<UIUpgradeItem>> itemsVehicle;
    std::vector<engine::Ref<UIUpgradeItem>> itemsCart;

    // Listens for purchases, equips and money, loads the entries and the new-upgrade flag.
    void Init();
    // Switches to the tab of that name; an unknown name changes nothing.
    void SetTag(const std::string& tagName);
    // Fills the entries from the equipped vehicle's catalogue entry and its save record.
    void LoadUpgradeInfo();
    // Whether some vehicle-tab entry in use is affordable and not at its maximum.
    void CheckNewTag();

    bool ShowNewLabel() const { return showNewLabel; }
    // The current tab (null before there is one).
    const TagInfo* CurTagInfo() const;
    game::VehicleData* VehicleData() const { return vehicleData; }

    void OnStart() override;

private:
    void OnMoneyChanged();

    PlayerData::VehicleSaveInfo vehicleSaveInfo;
    game::VehicleData* vehicleData = nullptr;
    // Index into tagInfos; -1 until the first frame or the first SetTag.
    int curTagInfo = -1;
    bool showNewLabel = false;
};

}  // namespace game
