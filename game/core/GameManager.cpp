#include "game/core/GameManager.h"

#include "engine/core/SceneObject.h"
#include "engine/reflect/Codec.h"
#include "game/base/Item.h"
#include "game/core/EventBus.h"
#include "game/core/Events.h"
#include "game/vehicle/Vehicle.h"
#include "game/world/BuildingArea.h"

namespace game {

void GameManager::OnCreate() {
    instance = this;
}

void GameManager::SetMoney(int value) {
    if (value == money) return;
    money = value;
    EventBus::Emit(Events::MONEY_CHANGED);
}

void GameManager::SetDiamond(int value) {
    if (value == diamond) return;
    diamond = value;
    EventBus::Emit(Events::DIAMOND_CHANGED);
}

engine::Transform* GameManager::Area(engine::Ref<engine::SceneObject>& cache, const char* name) {
    if (engine::SceneObject* o = cache.Get()) return &o->transform;
    engine::Transform* found = GetTransform().Find(name);
    cache = found ? &found->Owner() : nullptr;
    return found;
}

engine::Transform* GameManager::VehicleArea() {
    return Area(vehicleArea, "Vehicle Area");
}
engine::Transform* GameManager::DebrisArea() {
    return Area(debrisArea, "Debris Area");
}
engine::Transform* GameManager::FxArea() {
    return Area(fxArea, "FX Area");
}
engine::Transform* GameManager::ItemArea() {
    return Area(itemArea, "Item Area");
}

game::BuildingArea* GameManager::BuildingArea() {
    if (game::BuildingArea* live = buildingArea.Get()) return live;
    engine::Transform* t = GetTransform().Find("Building Area");
    buildingArea = t ? t->Owner().GetComponent<game::BuildingArea>() : nullptr;
    return buildingArea.Get();
}

game::Vehicle* GameManager::Vehicle() {
    if (game::Vehicle* live = vehicle.Get()) return live;
    engine::Transform* area = VehicleArea();
    vehicle = area ? area->Owner().GetComponentInChildren<game::Vehicle>() : nullptr;
    return vehicle.Get();
}

void GameManager::CollectItem(Item* item) {
    if (!item) return;
    if (item->type == Item::Type::Money) SetMoney(money + item->amount);
    if (item->type == Item::Type::Diamond) SetDiamond(diamond + item->amount);
}

RUBBLE_TYPE(GameManager, "GameManager", engine::Component) {
    type.Field("progressNodes", &GameManager::progressNodes);
}

}  // namespace game
