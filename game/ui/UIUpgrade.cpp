/*
 * Fills two fixed lists of entry widgets from the equipped vehicle's catalogue data and the
 * player's save, and switches between tabs. Init subscribes to the events and does the first load.
 * An upgrade or equip event runs LoadUpgradeInfo and then CheckNewTag, in that order because the
 * flag is worked out from the state of the entries. A money event reloads nothing and only
 * compares the prices the entries already hold.
 */
#include "game/ui/UIUpgrade.h"

#include "engine/core/SceneObject.h"
#include "engine/reflect/Codec.h"
#include "game/core/DataManager.h"
#include "game/core/EventBus.h"
#include "game/core/Events.h"
#include "game/core/GameManager.h"
#include "game/core/UpgradeData.h"
#include "game/core/VehicleCategory.h"
#include "game/core/VehicleData.h"
#include "game/ui/UIPage.h"
#include "game/ui/UIUpgradeItem.h"

namespace game {

void UIUpgrade::Init() {
    EventBus::Listen(Events::VEHICLE_UPGRADED, this, [this] {
        LoadUpgradeInfo();
        CheckNewTag();
    });
    EventBus::Listen(Events::VEHICLE_EQUIPED, this, [this] {
        LoadUpgradeInfo();
        CheckNewTag();
    });
    EventBus::Listen(Events::MONEY_CHANGED, this, [this] { OnMoneyChanged(); });
    LoadUpgradeInfo();
    CheckNewTag();
}

void UIUpgrade::OnStart() {
    // A tab chosen before this first frame stays chosen.
    if (curTagInfo < 0 && !tagInfos.empty()) curTagInfo = 0;
}

const UIUpgrade::TagInfo* UIUpgrade::CurTagInfo() const {
    // Covers an empty list too. The returned pointer goes into the vector, so it must not be kept
    // across a change to tagInfos.
    if (curTagInfo < 0 || static_cast<size_t>(curTagInfo) >= tagInfos.size()) return nullptr;
    return &tagInfos[static_cast<size_t>(curTagInfo)];
}

void UIUpgrade::SetTag(const std::string& tagName) {
    int found = -1;
    // With duplicate names the first tab wins.
    for (size_t i = 0; i < tagInfos.size(); ++i)
        if (tagInfos[i].name == tagName) {
            found = static_cast<int>(i);
            break;
        }
    if (found < 0) return;
    // Before the first frame the first tab is the one showing.
    if (curTagInfo < 0) curTagInfo = 0;
    // In range even when the index was just set to 0: a match was found, so the list is not empty.
    const TagInfo& current = tagInfos[static_cast<size_t>(curTagInfo)];
    // The old tab goes off before the new one comes on. Choosing the current tab again therefore
    // ends with it showing; the other order would leave it hidden.
    if (UIPage* header = current.tag.Get()) header->Out();
    if (engine::SceneObject* page = current.page.Get()) page->SetActive(false);
    curTagInfo = found;
    const TagInfo& next = tagInfos[static_cast<size_t>(found)];
    if (UIPage* header = next.tag.Get()) header->In();
    if (engine::SceneObject* page = next.page.Get()) page->SetActive(true);
}

void UIUpgrade::LoadUpgradeInfo() {
    PlayerData* save = DataManager::PlayerData();
    VehicleCategory* catalogue = DataManager::VehicleCategory();
    // Cleared first, so that a missing save or an index out of range leaves no vehicle. Both slot
    // counts then stay 0 and every entry is hidden below.
    vehicleData = nullptr;
    if (save && save->vehicleIndex >= 0 && static_cast<size_t>(save->vehicleIndex) < save->vehicles.size()) {
        vehicleSaveInfo = save->vehicles[static_cast<size_t>(save->vehicleIndex)];
        vehicleData = catalogue ? catalogue->Item(vehicleSaveInfo.name) : nullptr;
    }
    // Each list has its own counter, so upgrades of mixed kinds still pack to the front of their
    // list: cart, vehicle, cart fills cart slots 0 and 1 and vehicle slot 0.
    size_t slotVehicle = 0, slotCart = 0;
    if (vehicleData) {
        for (const VehicleData::UpgradeInfo& info : vehicleData->upgrades) {
            if (!info.data) continue;
            const bool cart = info.data->category == UpgradeData::Category::Cart;
            std::vector<engine::Ref<UIUpgradeItem>>& items = cart ? itemsCart : itemsVehicle;
            size_t& slot = cart ? slotCart : slotVehicle;
            // More upgrades of a kind than widgets: the ones that fit are shown.
            if (slot >= items.size()) continue;
            UIUpgradeItem* item = items[slot++].Get();
            if (!item) continue;
            item->Owner().SetActive(true);
            item->SetUpgradeData(info.data);
            // There is one price per level, so the number of prices is the number of levels.
            item->SetLevelMax(static_cast<int>(info.prices.size()));
            // The maximum has to be set before this, as SetLevel compares with it. `save` needs no
            // check, because vehicleData is set only when there is a save. With three prices,
            // level 2 then reads prices[2], the last one, and level 3 is the maximum; SetLevelMax
            // never goes above the number of prices, which keeps the index below the end.
            item->SetLevel(save->GetUpgradeLevel(vehicleData, info.data));
            // At the maximum the price stays as it was, hidden.
            if (item->Level() < item->LevelMax())
                item->SetPrice(info.prices[static_cast<size_t>(item->Level())]);
        }
    }
    // The counters now stand at the first unused slot, so this hides what a vehicle with more
    // upgrades left showing.
    for (size_t i = slotVehicle; i < itemsVehicle.size(); ++i)
        if (UIUpgradeItem* item = itemsVehicle[i].Get()) item->Owner().SetActive(false);
    for (size_t i = slotCart; i < itemsCart.size(); ++i)
        if (UIUpgradeItem* item = itemsCart[i].Get()) item->Owner().SetActive(false);
}

void UIUpgrade::CheckNewTag() {
    showNewLabel = false;
    // Only the entries the vehicle uses (switched on by the last load, whether or not the
    // page is showing): an unused slot's price of 0 is always covered.
    for (const engine::Ref<UIUpgradeItem>& ref : itemsVehicle)
        if (const UIUpgradeItem* item = ref.Get();
            item && item->Owner().ActiveSelf() && item->IsSufficient() && !item->IsMax())
            showNewLabel = true;
}

void UIUpgrade::OnMoneyChanged() {
    const GameManager* game = GameManager::instance.Get();
    // Without a GameManager the money counts as 0.
    const int money = game ? game->Money() : 0;
    for (auto* list : {&itemsVehicle, &itemsCart})
        for (const engine::Ref<UIUpgradeItem>& ref : *list)
            if (UIUpgradeItem* item = ref.Get()) item->SetIsSufficient(money >= item->Price());
    // Has to follow the loop, since it reads the flags just set.
    CheckNewTag();
}

RUBBLE_RECORD(UIUpgrade::TagInfo, "UIUpgrade.TagInfo") {
    type.Field("name", &UIUpgrade::TagInfo::name);
    type.Field("tag", &UIUpgrade::TagInfo::tag);
    type.Field("page", &UIUpgrade::TagInfo::page);
}

// Makes the members reachable by name. The current tab and the loaded vehicle are left out, as
// they are run-time state.
RUBBLE_TYPE(UIUpgrade, "UIUpgrade", engine::Component) {
    type.Field("tagInfos", &UIUpgrade::tagInfos);
    type.Field("itemsVehicle", &UIUpgrade::itemsVehicle);
    type.Field("itemsCart", &UIUpgrade::itemsCart);
    type.Method("SetTag", &UIUpgrade::SetTag);
    type.Method("Init", &UIUpgrade::Init);
    type.Method("LoadUpgradeInfo", &UIUpgrade::LoadUpgradeInfo);
    type.Method("CheckNewTag", &UIUpgrade::CheckNewTag);
}

}  // namespace game
