#pragma once

#include <map>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/core/ProgressNode.h"

namespace engine {
class SceneObject;
class Template;
class Transform;
}  // namespace engine

namespace game {

class BuildingArea;
class Item;
class MapData;
class Vehicle;
class VehicleData;

// The controller of a game scene (a map), on the scene's root object. Its children hold the
// level: "Vehicle Area" (the live vehicle), "Building Area", "Debris Area", "FX Area" and
// "Item Area". It owns money and diamonds, spawns the equipped vehicle, turns the share of
// buildings destroyed into the level progress and pays its nodes, serves the requests of the
// user interface ("ui_" events) and writes the save. Other components reach it through
// `instance`.
class GameManager : public engine::Component {
public:
    static void RegisterType();
    static inline engine::Ref<GameManager> instance;

    // The progress is sampled this often (seconds), and the finish check runs this often.
    static constexpr float PROGRESS_TICK = 0.05f;
    static constexpr float FINISH_CHECK_TICK = 1.0f;
    // Above this sampled share the level counts as finished.
    static constexpr float FINISH_PROGRESS = 0.95f;
    // The design event of the milestones and its codes.
    static constexpr const char* MILESTONE_EVENT = "LevelMileStone";
    enum class Milestone { Money = 1, Diamond = 2, Clear = 3, Finish = 4 };

    // The custom fields of the next analytics design event; emptied after each event.
    using EventField = std::variant<int, float, std::string>;
    std::map<std::string, EventField> eventfields;
    // The level's progress nodes, paid in list order.
    std::vector<ProgressNode> progressNodes;

    game::VehicleData* VehicleData() const { return vehicleData; }
    // A different value replaces the live vehicle at its pose (or spawns the first one at the
    // Vehicle Area) and hands it to the camera manager; the same value does nothing. Data
    // without a template only changes the data: a vehicle the scene placed itself stays.
    void SetVehicleData(game::VehicleData* value);
    int Money() const { return money; }
    // A different value is stored and "money_changed" is emitted; an equal one does nothing.
    void SetMoney(int value);
    int Diamond() const { return diamond; }
    void SetDiamond(int value);
    // The shown progress, smoothed towards the sampled one.
    float Progress() const { return progress; }
    float RawProgress() const { return rawProgress; }
    bool AreaCleared() const { return areaCleared; }
    bool AreaFinished() const { return areaFinished; }
    // The percent of the first Clear node, computed on first read and then kept; -1 (with an
    // error line) while the level has no Clear node.
    float ClearTargetProgress();
    // The map after this one (the first map after the last), computed on first read and kept.
    MapData* NextLevel();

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
    // Reloads the save and takes its money and diamonds (emitting their events on change).
    void LoadStatis();
    // Copies money and diamonds into the save and writes it.
    void SaveStatis();
    // Deletes every entry of the settings store. A designers' tool; the game never calls it.
    void DeleteAllPlayerPref();

    // The requests of the user interface and the clear of the level.
    void OnUiContinue();
    void OnUiUpgradeItem();
    void OnUiMapItem();
    void OnUiVehicleEquip();
    void OnUiVehiclePurchase();
    void OnUiSwitchAudio();
    void OnUiSwitchHaptic();
    void OnUiSelectorQuality();
    void OnAreaCleared();

    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
    void OnAppPause(bool paused) override;
    void OnAppQuit() override;

private:
    engine::Transform* Area(engine::Ref<engine::SceneObject>& cache, const char* name);
    void SampleProgress();
    void PayNode(const ProgressNode& node);
    void SpawnReward(const engine::Template* prefab, int amount);
    void SendMilestone(Milestone code);
    // Saves the statistics and the left map's progress, makes `map` the one to start on and
    // asks for its scene.
    void LeaveFor(const MapData* map);

    game::VehicleData* vehicleData = nullptr;
    int money = 0;
    int diamond = 0;
    float progress = 0;
    float rawProgress = 0;
    float clearTargetProgress = -1;
    engine::Ref<game::BuildingArea> buildingArea;
    engine::Ref<engine::SceneObject> vehicleArea, debrisArea, fxArea, itemArea;
    engine::Ref<game::Vehicle> vehicle;
    MapData* nextLevel = nullptr;
    bool nextLevelKnown = false;
    float progressTickTimer = 0;
    float finishCheckTimer = 0;
    bool areaCleared = false;
    bool areaFinished = false;
};

}  // namespace game
