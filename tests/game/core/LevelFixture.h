/*
 * Builds a small level in code, so that tests can run the game controller without loading a
 * shipped scene. SetUp points the shared vehicle and prefab data at templates that the fixture
 * owns; MakeLevel then assembles cameras, ground and the controller's object tree, and activates
 * the tree last. The building and camera pointers stay null until MakeLevel, or MakeCameras for
 * the cameras, has run, so BreakFragments and Rig have to come after them. The static helpers read
 * back what a test caused: analytics events, milestone codes and the stored save.
 */
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/camera/VirtualCamera.h"
#include "engine/content/Template.h"
#include "engine/core/Destroy.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/services/Analytics.h"
#include "engine/services/SaveStore.h"
#include "game/core/BuildingData.h"
#include "game/core/CameraManager.h"
#include "game/core/DataManager.h"
#include "game/core/EventBus.h"
#include "game/core/GameManager.h"
#include "game/core/MapCategory.h"
#include "game/core/PlayerData.h"
#include "game/core/PrefabCategory.h"
#include "game/core/VehicleCategory.h"
#include "game/core/VehicleData.h"
#include "game/vehicle/Vehicle.h"
#include "game/world/Building.h"
#include "game/world/BuildingArea.h"
#include "tests/game/core/CoreFixture.h"

namespace core_test {

// Counts the emits of one event name.
struct EventCounter {
    int count = 0;
    // The listener captures this, so the counter must stay at the same address for as long as the
    // owner can still receive the event. Attaching one counter to two names adds both into the
    // same count.
    void Attach(engine::Component* owner, const char* name) {
        game::EventBus::Listen(name, owner, [this] { ++count; });
    }
};

// A small level built in code over the shipped data: a camera manager with a game and a base
// rig, and a game controller whose "Building Area" holds one counted building of `fragments`
// plain fragments. Vehicles spawn from a small template with a cart; item and reward
// templates are the fixture's own, so the tests do not depend on the shipped models.
class LevelFixture : public CoreFixture {
protected:
    // A failed ASSERT here leaves SetUp at once, and the test body is then not run, so tests can
    // use player, roller and excavator without checking them again.
    void SetUp() override {
        CoreFixture::SetUp();
        // The recorded events are global. Without this, Events and Milestones would also return
        // what an earlier test had sent.
        engine::Analytics::Reset();
        rt->ReplaceActiveScene("Map 1", "scenes/map_1");
        player = game::DataManager::PlayerData();
        ASSERT_NE(player, nullptr);
        roller = game::DataManager::VehicleCategory()->Item("Roller");
        excavator = game::DataManager::VehicleCategory()->Item("Excavator");
        ASSERT_NE(roller, nullptr);
        ASSERT_NE(excavator, nullptr);
        rollerTemplate = MakeTemplate("Test Roller", VehicleJson("Test Roller"));
        excavatorTemplate = MakeTemplate("Test Excavator", VehicleJson("Test Excavator"));
        // The data entry gets a plain pointer while the fixture keeps ownership. The templates are
        // fixture members, so they are still alive while TearDown runs and objects spawned from
        // them go away.
        roller->vehiclePrefab = rollerTemplate.get();
        excavator->vehiclePrefab = excavatorTemplate.get();
        prefabs = game::DataManager::PrefabCategory();
        coinTemplate = MakeTemplate("Coin", ItemJson("Coin", "Money"));
        diamondTemplate = MakeTemplate("Diamond", ItemJson("Diamond", "Diamond"));
        rewardMoneyTemplate = MakeTemplate("Reward Money", RewardJson("Money"));
        rewardDiamondTemplate = MakeTemplate("Reward Diamond", RewardJson("Diamond"));
        prefabs->itemMoneyPrefab = coinTemplate.get();
        prefabs->itemDiamondPrefab = diamondTemplate.get();
        prefabs->rewardMoneyPrefab = rewardMoneyTemplate.get();
        prefabs->rewardDiamondPrefab = rewardDiamondTemplate.get();
        counted.level = 1;
    }

    void TearDown() override {
        engine::Analytics::Reset();
        CoreFixture::TearDown();
    }

    // The JSON is taken by value and moved into the template, so a temporary from one of the
    // functions below is not copied. The name "Coin" gives the path "templates/test/Coin".
    static std::unique_ptr<engine::Template> MakeTemplate(const std::string& name, nlohmann::json root) {
        return std::make_unique<engine::Template>("templates/test/" + name, "level fixture", std::move(root));
    }

    // The name is pasted between two raw string pieces, the first of which ends with the opening
    // JSON quote. It must hold no quote or backslash, or the parse fails. Both refs are paths from
    // the vehicle's root, which is why the basket on Cart names its own child as "Cart/Box";
    // renaming a child means changing the refs too.
    static nlohmann::json VehicleJson(const std::string& name) {
        return nlohmann::json::parse(R"({
          "name": ")" + name + R"(", "layer": "Vehicle",
          "components": [ { "type": "Vehicle", "speedMax": 6,
                            "basket": { "ref": "Cart", "component": "VehicleBasket" } } ],
          "children": [
            { "name": "Cart", "position": [0, 1, -1],
              "components": [ { "type": "VehicleBasket",
                                "levelInfos": [ { "brickArea": { "ref": "Cart/Box", "component": "BoxCollider" } } ] } ],
              "children": [ { "name": "Box", "components": [
                { "type": "BoxCollider", "isTrigger": true, "size": [1.6, 1, 1.2] } ] } ] } ] })");
    }

    // The name and the item type are separate because they can differ: the "Coin" item has the
    // type "Money". FXMoveTo starts disabled, and when its move ends it calls OnReachTarget on the
    // Item of the same object. The empty Mesh child is there for the meshArea ref to resolve.
    static nlohmann::json ItemJson(const std::string& name, const std::string& type) {
        return nlohmann::json::parse(R"({
          "name": ")" + name + R"(", "layer": "Item",
          "components": [
            { "type": "Item", "itemType": ")" +
                                     type + R"(", "meshArea": { "ref": "Mesh" } },
            { "type": "RigidBody" },
            { "type": "SphereCollider", "radius": 0.3 },
            { "type": "FXMoveTo", "enabled": false, "moveType": "Linear", "linearSpeed": 20,
              "onReachTarget": [ { "target": ".", "component": "Item", "method": "OnReachTarget" } ] } ],
          "children": [ { "name": "Mesh" } ] })");
    }

    // The type is used twice, as the item type and as the end of the object's name, so "Money"
    // gives "Reward Money". Tests that count the items of a reward depend on the itemCount of 4.
    static nlohmann::json RewardJson(const std::string& type) {
        return nlohmann::json::parse(R"({ "name": "Reward )" + type + R"(",
          "components": [ { "type": "Reward", "itemType": ")" +
                                     type + R"(", "itemCount": 4,
                            "speed": [2, 4], "up": [1, 2], "offset": [0, 2, 0] } ] })");
    }

    // The camera manager (made first, as in a scene) and the level under its controller.
    game::GameManager* MakeLevel(std::vector<game::ProgressNode> nodes = {}, int fragments = 100) {
        MakeCameras();
        // Ground for thrown items to land on.
        engine::SceneObject* ground = engine::SceneObject::Create("Ground");
        // The box is 1 high and centred at -0.5, so its top lies at height 0.
        ground->transform.SetPosition(engine::Vec3(0, -0.5f, 0));
        ground->AddComponent<engine::BoxCollider>()->SetSize(engine::Vec3(200, 1, 200));
        engine::SceneObject* root = engine::SceneObject::Create("Game Manager");
        // Built inactive so that, as in a loaded scene, everything is created together on
        // activation: the controller first, then its children.
        root->SetActive(false);
        engine::SceneObject* vehicleArea = engine::SceneObject::Create("Vehicle Area", &root->transform);
        vehicleArea->transform.SetPosition(VEHICLE_AREA);
        engine::SceneObject* buildingArea = engine::SceneObject::Create("Building Area", &root->transform);
        engine::SceneObject* house = engine::SceneObject::Create("House", &buildingArea->transform);
        // The fragments are direct children of the house, the object that carries the Building,
        // because BreakFragments removes that object's children.
        for (int i = 0; i < fragments; ++i) engine::SceneObject::Create("Fragment", &house->transform);
        building = house->AddComponent<game::Building>();
        // The building works on the fixture's own data object, so a test can read or preset its
        // progress through counted.
        building->buildingData = &counted;
        buildingArea->AddComponent<game::BuildingArea>();
        for (const char* name : {"Debris Area", "FX Area", "Item Area"})
            engine::SceneObject::Create(name, &root->transform);
        game::GameManager* game = root->AddComponent<game::GameManager>();
        // The nodes are set while the root is still inactive, so the controller already has them
        // when activation creates it.
        game->progressNodes = std::move(nodes);
        root->SetActive(true);
        return game;
    }

    // The cameras are also built inactive, so the manager has its volume, target and both rigs
    // before it is activated. MakeLevel calls this itself; call it directly only for a test that
    // needs cameras without a level.
    void MakeCameras() {
        engine::SceneObject* cams = engine::SceneObject::Create("Cameras");
        cams->SetActive(false);
        cameras = cams->AddComponent<game::CameraManager>();
        volume =
            engine::SceneObject::Create("Post", &cams->transform)->AddComponent<engine::PostProcessVolume>();
        cameras->postProcessVolume = volume;
        target = engine::SceneObject::Create("Target", &cams->transform);
        cameras->target = target;
        // The order fixes the list: vcamInfos[0] is the game rig and vcamInfos[1] the base rig.
        // Each rig has its own collect points, such as "Base Money".
        for (game::CameraModeType mode : {game::CameraModeType::Game, game::CameraModeType::Base}) {
            const std::string name = mode == game::CameraModeType::Game ? "Game" : "Base";
            engine::SceneObject* rig = engine::SceneObject::Create(name + " Rig", &cams->transform);
            game::CameraManager::VcamInfo info;
            info.cameraMode = mode;
            info.vcam = rig->AddComponent<engine::VirtualCamera>();
            info.itemCollectPosMoney = engine::SceneObject::Create(name + " Money", &rig->transform);
            info.itemCollectPosDiamond = engine::SceneObject::Create(name + " Diamond", &rig->transform);
            cameras->vcamInfos.push_back(info);
        }
        cams->SetActive(true);
    }

    // Removes fragments of the counted building now, as breaking them does by the frame's end.
    void BreakFragments(int count) {
        // Child 0 is taken each time because the immediate destroy moves the next child into its
        // place; stepping an index would skip every second one. The child count ends the loop
        // early, so asking for 150 of 100 fragments removes 100.
        for (int i = 0; i < count && building->GetTransform().ChildCount() > 0; ++i)
            engine::DestroyImmediate(&building->GetTransform().GetChild(0)->Owner());
    }

    // Returns the object that carries the virtual camera, or null when no entry has the mode.
    engine::SceneObject* Rig(game::CameraModeType mode) const {
        for (const auto& info : cameras->vcamInfos)
            if (info.cameraMode == mode) return &info.vcam.Get()->Owner();
        return nullptr;
    }

    // The analytics events of a type ("design", "progression") recorded so far.
    static std::vector<nlohmann::json> Events(const std::string& type) {
        std::vector<nlohmann::json> out;
        // The default in value() makes an event without a type a plain mismatch instead of an
        // exception. The matches are copied, so the result stays valid after a later Reset.
        for (const auto& e : engine::Analytics::Sink())
            if (e.value("type", "") == type) out.push_back(e);
        return out;
    }
    // The codes of the milestones sent so far, in order.
    static std::vector<int> Milestones() {
        std::vector<int> codes;
        for (const auto& e : Events("design"))
            if (e.value("event", "") == "LevelMileStone") codes.push_back(e["fields"]["Map 1"].get<int>());
        return codes;
    }

    // The stored save, as the next run would read it.
    static nlohmann::json Stored() {
        // With no save stored this gives an empty object rather than null, so a test can look up
        // keys without checking first.
        auto doc = engine::SaveStore::Load(game::PlayerData::SAVE_KEY);
        return doc ? *doc : nlohmann::json::object();
    }

    static constexpr engine::Vec3 VEHICLE_AREA{3, 0, 4};

    // These four point into the shared game data and are not owned by the fixture.
    game::PlayerData* player = nullptr;
    game::VehicleData* roller = nullptr;
    game::VehicleData* excavator = nullptr;
    game::PrefabCategory* prefabs = nullptr;
    std::unique_ptr<engine::Template> rollerTemplate, excavatorTemplate;
    std::unique_ptr<engine::Template> coinTemplate, diamondTemplate, rewardMoneyTemplate,
        rewardDiamondTemplate;
    // A new fixture object is made for each test, so the progress in here starts afresh each time.
    game::BuildingData counted;
    game::Building* building = nullptr;
    game::CameraManager* cameras = nullptr;
    engine::PostProcessVolume* volume = nullptr;
    engine::SceneObject* target = nullptr;
};

}  // namespace core_test
