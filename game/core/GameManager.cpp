/*
 * Runs a level: it keeps the money and diamonds, puts the equipped vehicle into the scene, pays
 * progress nodes as buildings fall and answers the screens' events. OnCreate registers the
 * listeners, loads the save and spawns the vehicle; from then on OnFrame samples the destruction
 * on a timer and eases the displayed progress towards it. A screen's choice arrives through the
 * event's data slot and is checked against the save before anything changes. Money and diamonds
 * are counted here and copied into PlayerData by SaveStatis, which runs on leaving a map, on pause
 * and on quit.
 */
#include "game/core/GameManager.h"

#include <algorithm>

#include "engine/content/Spawn.h"
#include "engine/core/Destroy.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/reflect/Codec.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Analytics.h"
#include "engine/services/SettingsStore.h"
#include "game/base/Item.h"
#include "game/base/Reward.h"
#include "game/core/CameraManager.h"
#include "game/core/DataManager.h"
#include "game/core/EventBus.h"
#include "game/core/Events.h"
#include "game/core/GameOptions.h"
#include "game/core/GlobalData.h"
#include "game/core/MapCategory.h"
#include "game/core/MapData.h"
#include "game/core/PlayerData.h"
#include "game/core/PrefabCategory.h"
#include "game/core/RunStats.h"
#include "game/core/UpgradeData.h"
#include "game/core/VehicleCategory.h"
#include "game/core/VehicleData.h"
#include "game/vehicle/Vehicle.h"
#include "game/world/BuildingArea.h"

namespace game {

static_assert(std::is_same_v<GameManager::EventField, engine::Analytics::Field>,
              "the design event's fields are handed to the analytics service as they are");

void GameManager::OnCreate() {
    instance = this;
    engine::Time::SetTargetFrameRate(60);
    // The controller's listeners come first: the screens register theirs later, so they see
    // the state this controller has already changed.
    EventBus::Listen(Events::UI_BUTTON_CONTINUE, this, [this] { OnUiContinue(); });
    EventBus::Listen(Events::UI_BUTTON_UPGRADE_ITEM, this, [this] { OnUiUpgradeItem(); });
    EventBus::Listen(Events::UI_BUTTON_MAP_ITEM, this, [this] { OnUiMapItem(); });
    EventBus::Listen(Events::UI_VEHICLE_EQUIP, this, [this] { OnUiVehicleEquip(); });
    EventBus::Listen(Events::UI_VEHICLE_PURCHASE, this, [this] { OnUiVehiclePurchase(); });
    EventBus::Listen(Events::UI_BUTTON_SWITCH_AUDIO, this, [this] { OnUiSwitchAudio(); });
    EventBus::Listen(Events::UI_BUTTON_SWITCH_HAPTIC, this, [this] { OnUiSwitchHaptic(); });
    EventBus::Listen(Events::UI_BUTTON_SELECTOR_QUALITY, this, [this] { OnUiSelectorQuality(); });
    EventBus::Listen(Events::AREA_CLEARED, this, [this] { OnAreaCleared(); });
    // Has to run before the vehicle index and records are read below, because it is what loads the
    // save.
    LoadStatis();

    PlayerData* save = DataManager::PlayerData();
    VehicleCategory* catalogue = DataManager::VehicleCategory();
    if (!save || !catalogue) return;
    const int index = save->vehicleIndex;
    // The negative test comes first, as the cast would turn -1 into a huge index. With two
    // records, 0 and 1 pass and 2 is refused.
    if (index < 0 || static_cast<size_t>(index) >= save->vehicles.size()) {
        engine::Log::Error("GameManager: the save equips vehicle record ", index, " of ",
                           save->vehicles.size(), "; no vehicle is spawned");
        return;
    }
    // A saved name the catalogue does not know leaves the level without a vehicle.
    SetVehicleData(catalogue->Item(save->vehicles[static_cast<size_t>(index)].name));
}

void GameManager::OnStart() {
    GameOptions::ApplySaved();
    engine::Analytics::Initialize();
    engine::Analytics::ProgressionEvent(engine::Analytics::Status::Start,
                                        engine::SceneManager::ActiveSceneName());
}

// Swaps the vehicle in the scene for the given kind. Choosing the present kind again returns at
// once, so the vehicle is not respawned.
void GameManager::SetVehicleData(game::VehicleData* value) {
    if (value == vehicleData) return;
    vehicleData = value;
    if (!vehicleData || !vehicleData->vehiclePrefab) {
        // Nothing to put in its place: the vehicle the level has, if any, goes on.
        if (CameraManager* cameras = CameraManager::instance.Get()) cameras->SetVehicle(Vehicle());
        return;
    }
    // Used only when there is no old vehicle to take the place from; without a vehicle area the
    // spawn falls back to the origin.
    engine::Transform* area = VehicleArea();
    engine::Vec3 position = area ? area->Position() : engine::Vec3(0);
    engine::Quat rotation{1, 0, 0, 0};
    // Vehicle() also finds one already placed under the vehicle area. Its position and rotation
    // are copied before it is destroyed.
    if (game::Vehicle* old = Vehicle()) {
        // The new vehicle takes the old one's place.
        position = old->GetTransform().Position();
        rotation = old->GetTransform().Rotation();
        engine::Destroy(&old->Owner());
    }
    // Cleared before the spawn, so a failed spawn does not leave the old vehicle referenced; the
    // camera manager is then handed null and stops moving its target.
    vehicle = nullptr;
    if (engine::SceneObject* made = engine::Spawn(vehicleData->vehiclePrefab, position, rotation, area)) {
        vehicle = made->GetComponent<game::Vehicle>();
        if (!vehicle)
            engine::Log::Error("GameManager: vehicle \"", vehicleData->name, "\" has no Vehicle on its root");
    }
    if (CameraManager* cameras = CameraManager::instance.Get()) cameras->SetVehicle(vehicle.Get());
}

// The field is set before the emit because listeners run inside it and may read the new amount. An
// unchanged amount sends nothing.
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

// A negative cached value means not looked up yet. The first Clear node in the list decides; when
// there is none, the result is not cached, so each call searches and logs again.
float GameManager::ClearTargetProgress() {
    if (clearTargetProgress >= 0) return clearTargetProgress;
    for (const ProgressNode& node : progressNodes) {
        if (node.type != ProgressNode::Type::Clear) continue;
        clearTargetProgress = node.percent;
        return clearTargetProgress;
    }
    engine::Log::Error("GameManager: the level has no Clear progress node");
    return -1;
}

MapData* GameManager::NextLevel() {
    // A separate flag is needed because null is a valid answer: without it, a missing next map
    // would be looked up on every call.
    if (!nextLevelKnown) {
        MapCategory* maps = DataManager::MapCategory();
        nextLevel = maps ? maps->Next() : nullptr;
        nextLevelKnown = true;
    }
    return nextLevel;
}

// Finds a child by name and remembers it. The cache is a Ref, so a destroyed object reads as null
// and is searched for again, as is a child that was not found.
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
    // The type is written with its namespace because inside this class the plain name means the
    // method.
    if (game::BuildingArea* live = buildingArea.Get()) return live;
    engine::Transform* t = GetTransform().Find("Building Area");
    buildingArea = t ? t->Owner().GetComponent<game::BuildingArea>() : nullptr;
    return buildingArea.Get();
}

game::Vehicle* GameManager::Vehicle() {
    // Falls back to the first Vehicle under the vehicle area, which covers one placed in the scene
    // and not spawned by SetVehicleData.
    if (game::Vehicle* live = vehicle.Get()) return live;
    engine::Transform* area = VehicleArea();
    vehicle = area ? area->Owner().GetComponentInChildren<game::Vehicle>() : nullptr;
    return vehicle.Get();
}

void GameManager::CollectItem(Item* item) {
    if (!item) return;
    if (item->type == Item::Type::Money) {
        // Counts items while the next line sums amounts: one item worth 5 adds 1 here and 5 there.
        RunStats::coinsPaid++;
        RunStats::moneyCredited += item->amount;
        SetMoney(money + item->amount);
    }
    if (item->type == Item::Type::Diamond) {
        RunStats::diamondCredited += item->amount;
        SetDiamond(diamond + item->amount);
    }
}

// Goes through the setters, so amounts that differ from the present ones are announced to the
// listeners.
void GameManager::LoadStatis() {
    PlayerData* save = DataManager::PlayerData();
    if (!save) return;
    save->Load();
    SetMoney(save->money);
    SetDiamond(save->diamond);
}

// The amounts must be copied into the save before it is written, or the file would keep the old
// ones.
void GameManager::SaveStatis() {
    PlayerData* save = DataManager::PlayerData();
    if (!save) return;
    save->money = money;
    save->diamond = diamond;
    save->Save();
}

void GameManager::DeleteAllPlayerPref() {
    engine::SettingsStore::DeleteAll();
}

void GameManager::OnFrame() {
    const float dt = engine::Time::DeltaTime();
    // Sampling runs on its own timer, so the destruction is not measured every frame; between
    // samples the easing below continues towards the last value.
    progressTickTimer += dt;
    float p = rawProgress;
    if (progressTickTimer >= PROGRESS_TICK) {
        progressTickTimer = 0;
        SampleProgress();
        p = rawProgress;
    }
    const GlobalData* global = DataManager::GlobalData();
    const float lerp = global ? global->progressLerp : 3.0f;
    // Covers a share of the remaining gap each frame: at a lerp of 3 and 1/60 s that is 0.05, so a
    // gap of 0.4 shrinks by 0.02. The clamp matters on long frames: at 0.5 s the share would be
    // 1.5 and overshoot, so it is held at 1.
    progress += (p - progress) * std::clamp(lerp * dt, 0.0f, 1.0f);

    // Set by a Clear node or by the check below; either way the finish check ends for this level.
    if (areaCleared) return;
    finishCheckTimer += dt;
    if (finishCheckTimer > FINISH_CHECK_TICK) {
        finishCheckTimer = 0;
        // A level without a Clear node (or one set beyond the finish) still ends.
        if (rawProgress > FINISH_PROGRESS) {
            areaCleared = true;
            EventBus::Emit(Events::AREA_FINISHED);
        }
    }
}

// Compares the new sample with the previous one, so nodes and the finish are handled when they are
// crossed and not merely while they lie behind.
void GameManager::SampleProgress() {
    game::BuildingArea* area = BuildingArea();
    if (!area) return;
    const float p = area->DestroyPercent();
    // With rawProgress at 0.4 and a new sample of 0.55, a node at 0.5 is paid; by the next sample
    // rawProgress is 0.55 and the test fails. A sample of exactly 0.5 does not pay it yet, but the
    // next higher one does. A big jump pays each node in between, in list order.
    for (const ProgressNode& node : progressNodes)
        if (rawProgress <= node.percent && node.percent < p) PayNode(node);
    // Comes after the nodes, so when one sample passes both a Clear node and the finish,
    // AREA_CLEARED goes out before AREA_FINISHED.
    if (p > FINISH_PROGRESS && rawProgress <= FINISH_PROGRESS) {
        areaFinished = true;
        EventBus::Emit(Events::AREA_FINISHED);
        SendMilestone(Milestone::Finish);
    }
    // Must stay last: the tests above need the previous sample, and storing the new one earlier
    // would leave nothing to cross.
    rawProgress = p;
}

void GameManager::PayNode(const ProgressNode& node) {
    PrefabCategory* prefabs = DataManager::PrefabCategory();
    switch (node.type) {
        case ProgressNode::Type::Money:
            SpawnReward(prefabs ? prefabs->rewardMoneyPrefab : nullptr, node.amount);
            SendMilestone(Milestone::Money);
            break;
        case ProgressNode::Type::Diamond:
            SpawnReward(prefabs ? prefabs->rewardDiamondPrefab : nullptr, node.amount);
            SendMilestone(Milestone::Diamond);
            break;
        case ProgressNode::Type::Clear:
            // Set before the emit, so listeners already see the area as cleared.
            areaCleared = true;
            EventBus::Emit(Events::AREA_CLEARED);
            SendMilestone(Milestone::Clear);
            break;
        // A Start node pays nothing and reports no milestone.
        case ProgressNode::Type::Start:
            break;
    }
}

void GameManager::SpawnReward(const engine::Template* prefab, int amount) {
    if (!prefab) return;
    engine::SceneObject* made = engine::Spawn(prefab, FxArea());
    if (!made) return;
    if (Reward* reward = made->GetComponent<Reward>()) reward->amount = amount;
}

// The field is keyed by the active scene's name and holds the milestone's number. Clearing
// afterwards keeps it out of the next event.
void GameManager::SendMilestone(Milestone code) {
    eventfields[engine::SceneManager::ActiveSceneName()] = static_cast<int>(code);
    engine::Analytics::DesignEvent(MILESTONE_EVENT, eventfields);
    eventfields.clear();
}

// Saves and switches maps. The map must not be null, as it is used unchecked; both callers test it
// first.
void GameManager::LeaveFor(const MapData* map) {
    SaveStatis();
    PlayerData* save = DataManager::PlayerData();
    MapCategory* maps = DataManager::MapCategory();
    if (save) {
        // The map being left is recorded before levelName moves on to the new one. What is stored
        // is the eased progress, which can lag slightly behind the last sample.
        save->SaveMap(maps ? maps->Current() : nullptr, progress);
        save->levelName = map->name;
        save->Save();
    }
    engine::SceneManager::Load(map->scene);
    // The switch happens after this frame: this is still the name of the map being left.
    engine::Analytics::ProgressionEvent(engine::Analytics::Status::Start,
                                        engine::SceneManager::ActiveSceneName());
}

void GameManager::OnUiContinue() {
    MapData* next = NextLevel();
    PlayerData* save = DataManager::PlayerData();
    // Only to a map that has been reached: the next one is unlocked when this one is cleared.
    if (!next || !save || !save->HasMap(next)) return;
    LeaveFor(next);
}

void GameManager::OnUiMapItem() {
    // Null when the slot is empty, holds another kind of value or its asset has been freed; the
    // test below covers all three.
    MapData* map = EventBus::GetPayloadAsset<MapData>(Events::UI_BUTTON_MAP_ITEM);
    PlayerData* save = DataManager::PlayerData();
    // A locked map cannot be picked.
    if (!map || !save || !save->HasMap(map)) return;
    LeaveFor(map);
}

// Sells one level of an upgrade for the equipped vehicle. All checks come before the money is
// taken, so a refused purchase changes nothing.
void GameManager::OnUiUpgradeItem() {
    UpgradeData* upgrade = EventBus::GetPayloadAsset<UpgradeData>(Events::UI_BUTTON_UPGRADE_ITEM);
    PlayerData* save = DataManager::PlayerData();
    if (!upgrade || !vehicleData || !save) return;
    const int index = save->vehicleIndex;
    if (index < 0 || static_cast<size_t>(index) >= save->vehicles.size()) return;
    const PlayerData::VehicleSaveInfo& record = save->vehicles[static_cast<size_t>(index)];
    const VehicleData::UpgradeInfo* info = nullptr;
    // The upgrade must belong to the present vehicle; an asset from another one finds no entry
    // here and the request is dropped.
    for (const VehicleData::UpgradeInfo& candidate : vehicleData->upgrades) {
        if (candidate.data == upgrade) {
            info = &candidate;
            break;
        }
    }
    if (!info) return;
    // An upgrade without an entry in the save has not been bought yet and counts as level 0.
    int level = 0;
    for (const PlayerData::VehicleSaveInfo::UpgradeSaveInfo& bought : record.upgrades) {
        if (bought.name == upgrade->name) {
            level = bought.level;
            break;
        }
    }
    // At its highest level (or beyond it, after a catalogue change) there is nothing to buy.
    if (level < 0 || static_cast<size_t>(level) >= info->prices.size()) return;
    // The price at index n leads from level n to n + 1. With prices 100 and 250, level 0 pays 100,
    // level 1 pays 250, and level 2 has already been turned away above.
    const int price = info->prices[static_cast<size_t>(level)];
    if (money < price) return;
    SetMoney(money - price);
    RunStats::moneySpent += price;
    RunStats::upgradesBought++;
    save->SaveVehicleUpgrade(vehicleData, upgrade, level + 1);
    // Sent after the new level is recorded, so listeners that read the save find it there.
    EventBus::Emit(Events::VEHICLE_UPGRADED);
}

// Equips an owned vehicle: the scene is changed first, then the save's index, and the event goes
// out last, when both agree.
void GameManager::OnUiVehicleEquip() {
    game::VehicleData* chosen = EventBus::GetPayloadAsset<game::VehicleData>(Events::UI_VEHICLE_EQUIP);
    PlayerData* save = DataManager::PlayerData();
    if (!chosen || !save || !save->HasVehicle(chosen)) return;
    SetVehicleData(chosen);
    // The save refers to the equipped vehicle by its place in the record list, so the name has to
    // be turned into an index.
    for (size_t i = 0; i < save->vehicles.size(); ++i) {
        if (save->vehicles[i].name == chosen->name) {
            save->vehicleIndex = static_cast<int>(i);
            break;
        }
    }
    save->Save();
    EventBus::Emit(Events::VEHICLE_EQUIPED);
}

// Pays for the vehicle and adds it to the save. It is not put into the scene here; that takes a
// separate equip event.
void GameManager::OnUiVehiclePurchase() {
    game::VehicleData* chosen = EventBus::GetPayloadAsset<game::VehicleData>(Events::UI_VEHICLE_PURCHASE);
    PlayerData* save = DataManager::PlayerData();
    if (!chosen || !save) return;
    // Buying a vehicle already owned would take the money and give nothing.
    if (save->HasVehicle(chosen)) return;
    // Having exactly the price is enough, and leaves 0.
    if (money < chosen->price) return;
    SetMoney(money - chosen->price);
    RunStats::moneySpent += chosen->price;
    save->SaveVehicle(chosen);
}

void GameManager::OnUiSwitchAudio() {
    GameOptions::OnUiSwitchAudio();
}

void GameManager::OnUiSwitchHaptic() {
    GameOptions::OnUiSwitchHaptic();
}

void GameManager::OnUiSelectorQuality() {
    GameOptions::OnUiSelectorQuality();
}

void GameManager::OnAreaCleared() {
    PlayerData* save = DataManager::PlayerData();
    MapCategory* maps = DataManager::MapCategory();
    // Unlocks the next map. A map already reached keeps the progress it was left with.
    MapData* next = maps ? maps->Next() : nullptr;
    // The HasMap test keeps the stored progress of a map reached earlier from being reset to 0. On
    // a map without a successor nothing is unlocked.
    if (save && next && !save->HasMap(next)) save->SaveMap(next, 0);
    engine::Analytics::ProgressionEvent(engine::Analytics::Status::Complete,
                                        engine::SceneManager::ActiveSceneName());
}

// The flag is ignored, so the amounts are saved whatever its value.
void GameManager::OnAppPause(bool) {
    SaveStatis();
}

void GameManager::OnAppQuit() {
    SaveStatis();
}

// Makes the node list and four methods reachable by name through the reflection layer; the names
// are strings, so renaming a member in C++ does not change them.
RUBBLE_TYPE(GameManager, "GameManager", engine::Component) {
    type.Field("progressNodes", &GameManager::progressNodes);
    type.Method("OnUiContinue", &GameManager::OnUiContinue);
    type.Method("SaveStatis", &GameManager::SaveStatis);
    type.Method("LoadStatis", &GameManager::LoadStatis);
    type.Method("DeleteAllPlayerPref", &GameManager::DeleteAllPlayerPref);
}

}  // namespace game
