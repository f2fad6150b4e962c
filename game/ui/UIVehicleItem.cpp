/*
 * Keeps one strip entry's selected, equipped and owned looks in step with the game. A tap changes
 * nothing here directly: it puts the machine on the bus and emits, and the entry compares the
 * payload with its own machine when that event reaches it. Equip and purchase events serve only as
 * a signal to look again, with the answers read from the game manager and the save.
 */
#include "game/ui/UIVehicleItem.h"

#include "engine/core/SceneObject.h"
#include "engine/reflect/Codec.h"
#include "engine/ui/Image.h"
#include "game/core/DataManager.h"
#include "game/core/EventBus.h"
#include "game/core/Events.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerData.h"
#include "game/core/VehicleData.h"
#include "game/tween/TweenAlpha.h"
#include "game/tween/TweenScale.h"
#include "game/ui/UIObjectPicture.h"

namespace game {

namespace {
// Without save data or a machine the answer is false, so the entry starts out as not owned.
bool IsOwned(const game::VehicleData* v) {
    const PlayerData* save = DataManager::PlayerData();
    return save && v && save->HasVehicle(v);
}
bool IsEquipped(const game::VehicleData* v) {
    const GameManager* game = GameManager::instance.Get();
    return game && v && game->VehicleData() == v;
}
}  // namespace

void UIVehicleItem::OnCreate() {
    // The null test comes first because an entry without a machine would otherwise match an empty
    // payload and light up.
    EventBus::Listen(Events::UI_VEHICLE_ITEM_SELECT, this, [this] {
        SetSelected(vehicleData && vehicleData == EventBus::GetPayloadAsset<game::VehicleData>(
                                                      Events::UI_VEHICLE_ITEM_SELECT));
    });
    EventBus::Listen(Events::VEHICLE_EQUIPED, this, [this] { SetEquiped(IsEquipped(vehicleData)); });
    EventBus::Listen(Events::VEHICLE_PURCHASED, this, [this] { SetOwned(IsOwned(vehicleData)); });
}

void UIVehicleItem::OnStart() {
    // Owned first: then the owned tag shows exactly for an owned machine that is not equipped.
    SetOwned(IsOwned(vehicleData));
    SetEquiped(IsEquipped(vehicleData));
}

void UIVehicleItem::SetVehicleData(game::VehicleData* v) {
    vehicleData = v;
    // Null clears the machine but leaves the last picture in place.
    if (v) UIObjectPicture::Show(iconVehicle.Get(), v->icon, v->vehiclePrefab);
}

void UIVehicleItem::SetSelected(bool b) {
    selected = b;
    if (TweenScale* t = tweenScale.Get()) t->SetState(b);
    if (TweenAlpha* t = fillSelected.Get()) t->SetState(b);
    if (TweenAlpha* t = indicator.Get()) t->SetState(b);
}

// The equipped tag takes precedence over the owned one. Unequipping an owned machine brings its
// owned tag back; for one not owned, the tag is left as SetOwned last put it.
void UIVehicleItem::SetEquiped(bool b) {
    equiped = b;
    if (engine::SceneObject* tag = tagEquiped.Get()) tag->SetActive(b);
    engine::SceneObject* ownedTag = tagOwned.Get();
    if (!ownedTag) return;
    if (b)
        ownedTag->SetActive(false);
    else if (owned)
        ownedTag->SetActive(true);
}

void UIVehicleItem::SetOwned(bool b) {
    owned = b;
    // While equipped, only the flag is recorded; SetEquiped(false) reads it later to decide
    // whether the owned tag returns.
    if (equiped) return;
    if (engine::SceneObject* tag = tagOwned.Get()) tag->SetActive(b);
}

void UIVehicleItem::OnClick() {
    // The payload must be in place before the event goes out, since listeners fetch it from the
    // bus while handling it.
    EventBus::SetPayload(Events::UI_VEHICLE_ITEM_SELECT, vehicleData);
    EventBus::Emit(Events::UI_VEHICLE_ITEM_SELECT);
}

RUBBLE_TYPE(UIVehicleItem, "UIVehicleItem", engine::Component) {
    type.Field("tweenScale", &UIVehicleItem::tweenScale);
    type.Field("iconVehicle", &UIVehicleItem::iconVehicle);
    type.Field("fillSelected", &UIVehicleItem::fillSelected);
    type.Field("indicator", &UIVehicleItem::indicator);
    type.Field("tagEquiped", &UIVehicleItem::tagEquiped);
    type.Field("tagOwned", &UIVehicleItem::tagOwned);
    type.Method("OnClick", &UIVehicleItem::OnClick);
    type.Method("SetSelected", &UIVehicleItem::SetSelected);
}

}  // namespace game
