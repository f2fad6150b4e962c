#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/core/ProgressNode.h"

namespace engine {
class Transform;
class SceneObject;
}  // namespace engine

namespace game {

class BuildingArea;
class Item;
class MapData;
class Vehicle;
class VehicleData;

// The controller of a game scene (a map), on the scene's root object. Its children hold the
// level: "Vehicle Area" (the live vehicle), "Building Area", "Debris Area", "FX Area" and
// "Item Area". Other components reach it through `instance`.
class GameManager : public engine::Component {
public:
    static void RegisterType();
    static inline engine::Ref<GameManager> instance;

    std::vector<ProgressNode> progressNodes;

    game::VehicleData* VehicleData() const { return vehicleData; }
    // The equipped vehicle's data (scenes that place their vehicle themselves, tests).
    void SetVehicleData(game::VehicleData* value) { vehicleData = value; }
    int Money() const { return money; }
    // A different value is stored and "money_changed" is emitted; an equal one does nothing.
    void SetMoney(int value);
    int Diamond() const { return diamond; }
    void SetDiamond(int value);
    float Progress() const { return progress; }
    float RawProgress() const { return rawProgress; }

    // The level's areas, looked up by name on first use and then kept (null when missing).
    game::BuildingArea* BuildingArea();
    engine::Transform* VehicleArea();
    engine::Transform* DebrisArea();
    engine::Transform* FxArea();
    engine::Transform* ItemArea();
    // The live vehicle: the one spawned, else the first found under VehicleArea (then kept).
    game::Vehicle* Vehicle();

    // An item that reached its counter: adds its amount to Money or Diamond.
    void CollectItem(Item* item);

    void OnCreate() override;

private:
    engine::Transform* Area(engine::Ref<engine::SceneObject>& cache, const char* name);

    game::VehicleData* vehicleData = nullptr;
    int money = 0;
    int diamond = 0;
    float progress = 0;
    float rawProgress = 0;
    engine::Ref<game::BuildingArea> buildingArea;
    engine::Ref<engine::SceneObject> vehicleArea, debrisArea, fxArea, itemArea;
    engine::Ref<game::Vehicle> vehicle;
};

}  // namespace game
