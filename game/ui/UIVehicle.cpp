/*
 * Runs a shop panel that shows one selected vehicle with its stats, price and fitting button,
 * beside a strip of entries spawned from the catalogue. A selection arrives as an event whose
 * payload goes to SetVehicleData; the vehicle stored there is the one the button logic and both
 * click handlers work on. The clicks change no ownership themselves: they emit requests, and the
 * panel redraws when equip, purchase or money events arrive. Init subscribes and sets the new
 * marker, while OnStart selects the game's current vehicle and fills the strip.
 */
#include "game/ui/UIVehicle.h"

#include "engine/content/Spawn.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/Codec.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioData.h"
#include "game/core/DataManager.h"
#include "game/core/EventBus.h"
#include "game/core/Events.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerData.h"
#include "game/core/VehicleCategory.h"
#include "game/core/VehicleData.h"
#include "game/tween/TweenColor.h"
#include "game/ui/UIButton.h"
#include "game/ui/UIFormat.h"
#include "game/ui/UIObjectPicture.h"
#include "game/ui/UIVehicleItem.h"
#include "game/ui/UIVehicleStatsItem.h"
#include "game/util/TextUtils.h"

namespace game {

namespace {
// Money equal to the price is enough: 500 covers a price of 500. Without a vehicle or a
// GameManager the answer is no.
bool Affordable(const game::VehicleData* v) {
    const GameManager* game = GameManager::instance.Get();
    return v && game && game->Money() >= v->price;
}
// Ownership is read from the save on each call, so no copy here can go stale.
bool IsOwned(const game::VehicleData* v) {
    const PlayerData* save = DataManager::PlayerData();
    return v && save && save->HasVehicle(v);
}
void SetShown(const engine::Ref<UIButton>& button, bool shown) {
    if (UIButton* b = button.Get()) b->Owner().SetActive(shown);
}
void SetStat(const engine::Ref<UIVehicleStatsItem>& stat, float value) {
    if (UIVehicleStatsItem* s = stat.Get()) s->SetValue(value);
}
}  // namespace

void UIVehicle::Init() {
    EventBus::Listen(Events::VEHICLE_EQUIPED, this, [this] { UpdateVehicleButtonState(); });
    // The sound belongs to the completed purchase, so it plays on this event and not on the click
    // that asked for it.
    EventBus::Listen(Events::VEHICLE_PURCHASED, this, [this] {
        if (audioPurchase) audioPurchase->Play();
        UpdateVehicleButtonState();
    });
    EventBus::Listen(Events::MONEY_CHANGED, this, [this] {
        // Before the shop was first shown the marker keeps what Init found.
        if (!vehicleData) return;
        CheckNewTag();
        SetIsSufficient(Affordable(vehicleData));
    });
    EventBus::Listen(Events::UI_VEHICLE_ITEM_SELECT, this, [this] {
        // A payload that yields no vehicle is harmless, as SetVehicleData ignores null.
        SetVehicleData(EventBus::GetPayloadAsset<game::VehicleData>(Events::UI_VEHICLE_ITEM_SELECT));
    });
    CheckNewTag();
}

void UIVehicle::OnStart() {
    LoadVehicleItems();
}

void UIVehicle::LoadVehicleItems() {
    const GameManager* game = GameManager::instance.Get();
    // Selects before the entries are made, because each one is compared with vehicleData below.
    // This also fills the panel when there is no catalogue, strip or template to build entries
    // from.
    SetVehicleData(game ? game->VehicleData() : nullptr);
    const VehicleCategory* catalogue = DataManager::VehicleCategory();
    engine::SceneObject* strip = areaVehicleItem.Get();
    if (!catalogue || !strip || !vehicleItemPrefab) return;
    // Adds to the strip without emptying it, so each further call would append another full set of
    // entries.
    for (game::VehicleData* v : catalogue->vehicles) {
        engine::SceneObject* made = engine::Spawn(vehicleItemPrefab, &strip->transform);
        UIVehicleItem* entry = made ? made->GetComponent<UIVehicleItem>() : nullptr;
        if (!entry) {
            engine::Log::Error("UIVehicle: the entry template has no UIVehicleItem");
            continue;
        }
        entry->SetVehicleData(v);
        // The first test keeps an empty catalogue slot from being marked as selected while
        // vehicleData is null as well.
        entry->SetSelected(v && v == vehicleData);
    }
}

void UIVehicle::SetVehicleData(game::VehicleData* v) {
    // A selection of nothing (a stray event) leaves the panel as it is.
    if (!v) return;
    // Stored before the rest, since UpdateVehicleButtonState at the end works from the member and
    // not from the argument.
    vehicleData = v;
    UIObjectPicture::Show(iconVehicle.Get(), v->icon, v->vehiclePrefab);
    if (engine::Text* t = textVehicleName.Get()) t->SetText(UIFormat::Upper(v->name));
    SetStat(statsMobility, v->statsMobility);
    SetStat(statsControl, v->statsControl);
    SetStat(statsRange, v->statsRange);
    SetStat(statsDestruction, v->statsDestruction);
    if (engine::Text* t = textPrice.Get()) t->SetText(TextUtils::Comma(v->price));
    // A force-locked vehicle shows an empty description, whether or not it is owned.
    if (engine::Text* t = textDesc.Get()) t->SetText(v->forceLocked ? std::string() : v->desc);
    // Puts the description area back at its origin, so that an offset left from the last vehicle
    // does not carry over to the new text.
    if (engine::RectTransform* r = areaDesc.Get()) r->SetAnchoredPosition(engine::Vec2(0, 0));
    SetIsSufficient(Affordable(v));
    UpdateVehicleButtonState();
}

// Exactly one of the four buttons is shown in every case. Equipped comes first, then owned, then
// locked, and purchase takes whatever is left, which includes having no vehicle selected.
void UIVehicle::UpdateVehicleButtonState() {
    const GameManager* game = GameManager::instance.Get();
    const bool equipped = vehicleData && game && game->VehicleData() == vehicleData;
    const bool owned = IsOwned(vehicleData);
    // The lock counts only for a vehicle that is neither equipped nor owned. One that is already
    // owned can still be equipped even if it is marked forceLocked.
    const bool locked = !equipped && !owned && vehicleData && vehicleData->forceLocked;
    SetShown(buttonEquiped, equipped);
    SetShown(buttonEquip, !equipped && owned);
    SetShown(buttonLocked, locked);
    SetShown(buttonPurhase, !equipped && !owned && !locked);
    // Brings the price colours in line as well, so callers need not do it after a purchase or an
    // equip.
    SetIsSufficient(Affordable(vehicleData));
}

void UIVehicle::SetIsSufficient(bool b) {
    isSufficient = b;
    if (TweenColor* t = textPurchase.Get()) t->SetState(b);
    // The indicator is switched on and off as a component and its object stays active, while the
    // texts and the money icon change through their tweens.
    if (engine::Image* i = indicatorPurchase.Get()) i->SetEnabled(b);
    if (TweenColor* t = iconMoney.Get()) t->SetState(b);
    // The colour tween is looked up on the price text's own object; without one the price keeps
    // its colour.
    if (engine::Text* price = textPrice.Get())
        if (TweenColor* t = price->GetComponent<TweenColor>()) t->SetState(b);
}

// Goes through the whole catalogue, not just the selected vehicle: with 300 money, an unowned
// vehicle at 250 sets the marker, while an owned one at 100 does not.
void UIVehicle::CheckNewTag() {
    bool any = false;
    if (const VehicleCategory* catalogue = DataManager::VehicleCategory())
        for (const game::VehicleData* v : catalogue->vehicles)
            if (v && !IsOwned(v) && Affordable(v)) any = true;
    SetShowNewTag(any);
}

void UIVehicle::SetShowNewTag(bool b) {
    showNewTag = b;
    if (engine::SceneObject* tag = tagNew.Get()) tag->SetActive(b);
}

void UIVehicle::OnButtonEquipClick() {
    // Set before the emit, so that a listener reading the payload finds the selected vehicle.
    EventBus::SetPayload(Events::UI_VEHICLE_EQUIP, vehicleData);
    EventBus::Emit(Events::UI_VEHICLE_EQUIP);
}

void UIVehicle::OnButtonPurchaseClick() {
    // Only the sound depends on the money. The request goes out in either case, so whoever handles
    // it has to decide what happens when the money falls short.
    if (!isSufficient && audioNegative) audioNegative->Play();
    EventBus::SetPayload(Events::UI_VEHICLE_PURCHASE, vehicleData);
    EventBus::Emit(Events::UI_VEHICLE_PURCHASE);
}

// Registers the members under these exact strings, odd spellings included, so a string has to stay
// as it is for whatever looks the member up by name. Init is registered too, which lets it be
// called by name.
RUBBLE_TYPE(UIVehicle, "UIVehicle", engine::Component) {
    type.Field("iconVehicle", &UIVehicle::iconVehicle);
    type.Field("textVehicleName", &UIVehicle::textVehicleName);
    type.Field("statsMobility", &UIVehicle::statsMobility);
    type.Field("statsControl", &UIVehicle::statsControl);
    type.Field("statsRange", &UIVehicle::statsRange);
    type.Field("statsDestruction", &UIVehicle::statsDestruction);
    type.Field("buttonEquip", &UIVehicle::buttonEquip);
    type.Field("buttonPurhase", &UIVehicle::buttonPurhase);
    type.Field("buttonEquiped", &UIVehicle::buttonEquiped);
    type.Field("buttonLocked", &UIVehicle::buttonLocked);
    type.Field("textPurchase", &UIVehicle::textPurchase);
    type.Field("indicatorPurchase", &UIVehicle::indicatorPurchase);
    type.Field("iconMoney", &UIVehicle::iconMoney);
    type.Field("textPrice", &UIVehicle::textPrice);
    type.Field("textDesc", &UIVehicle::textDesc);
    type.Field("areaDesc", &UIVehicle::areaDesc);
    type.Field("areaVehicleItem", &UIVehicle::areaVehicleItem);
    type.Field("tagNew", &UIVehicle::tagNew);
    type.Field("audioPurchase", &UIVehicle::audioPurchase);
    type.Field("audioNegative", &UIVehicle::audioNegative);
    type.Field("vehicleItemPrefab", &UIVehicle::vehicleItemPrefab);
    type.Method("OnButtonEquipClick", &UIVehicle::OnButtonEquipClick);
    type.Method("OnButtonPurchaseClick", &UIVehicle::OnButtonPurchaseClick);
    type.Method("Init", &UIVehicle::Init);
}

}  // namespace game
