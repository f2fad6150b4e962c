#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/camera/VirtualCamera.h"
#include "engine/content/Assets.h"
#include "engine/content/Spawn.h"
#include "engine/content/Template.h"
#include "engine/core/Destroy.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/services/Analytics.h"
#include "engine/ui/Slider.h"
#include "game/base/Base.h"
#include "game/base/BaseSell.h"
#include "game/core/BuildingData.h"
#include "game/core/CameraManager.h"
#include "game/core/DataManager.h"
#include "game/core/GameManager.h"
#include "game/core/MapCategory.h"
#include "game/core/PlayerData.h"
#include "game/core/UpgradeData.h"
#include "game/core/VehicleCategory.h"
#include "game/core/VehicleData.h"
#include "game/tween/TweenColor.h"
#include "game/ui/UIGame.h"
#include "game/ui/UIPage.h"
#include "game/vehicle/Vehicle.h"
#include "game/vehicle/VehicleBasket.h"
#include "game/world/Building.h"
#include "game/world/BuildingArea.h"
#include "tests/game/ui/UiFixture.h"

namespace ui_test {

// The shipped game canvas over a small level of map 1 built in code: a camera manager, a game
// controller with one counted building of plain fragments, and machines spawned from a small
// template with a cart (the shipped ones are heavy, and the excavator has none yet). The
// canvas comes first, as in the map scenes. Taps land on the canvas's widgets at their screen
// points; the portrait screen makes canvas units pixels.
class ScreensFixture : public UiFixture {
protected:
    // Map 1's progress nodes.
    static std::vector<game::ProgressNode> MapOneNodes() {
        using T = game::ProgressNode::Type;
        return {{T::Start, 0, 0},       {T::Money, 0.08f, 100}, {T::Diamond, 0.16f, 5},
                {T::Money, 0.25f, 250}, {T::Clear, 0.35f, 0},   {T::Money, 0.5f, 500},
                {T::Diamond, 0.7f, 10}, {T::Money, 0.85f, 1000}};
    }

    void SetUp() override {
        UiFixture::SetUp();
        // The fixture's plain canvas makes way for the game's own.
        engine::DestroyImmediate(canvasObject);
        canvasObject = nullptr;
        canvas = nullptr;
        engine::Analytics::Reset();
        rt->ReplaceActiveScene("Map 1", "scenes/map_1");
        player = game::DataManager::PlayerData();
        ASSERT_NE(player, nullptr);
        catalogue = game::DataManager::VehicleCategory();
        roller = catalogue->Item("Roller");
        excavator = catalogue->Item("Excavator");
        ASSERT_TRUE(roller && excavator);
        rollerTemplate = MakeTemplate("Test Roller");
        excavatorTemplate = MakeTemplate("Test Excavator");
        roller->vehiclePrefab = rollerTemplate.get();
        excavator->vehiclePrefab = excavatorTemplate.get();
        counted.level = 1;
    }
    void TearDown() override {
        engine::Analytics::Reset();
        UiFixture::TearDown();
    }

    static std::unique_ptr<engine::Template> MakeTemplate(const std::string& name) {
        return std::make_unique<engine::Template>("templates/test/" + name, "screens fixture",
                                                  nlohmann::json::parse(R"({
          "name": ")" + name + R"(", "layer": "Vehicle",
          "components": [ { "type": "Vehicle", "speedMax": 6, "rotSpeed": 120,
                            "basket": { "ref": "Cart", "component": "VehicleBasket" } },
                          { "type": "RigidBody", "isKinematic": true },
                          { "type": "BoxCollider", "center": [0, 0.75, 0], "size": [2, 1.5, 3] } ],
          "children": [
            { "name": "Cart", "position": [0, 1, -1],
              "components": [ { "type": "VehicleBasket",
                                "levelInfos": [ { "brickArea": { "ref": "Cart/Box", "component": "BoxCollider" } } ] } ],
              "children": [ { "name": "Box", "components": [
                { "type": "BoxCollider", "isTrigger": true, "size": [1.6, 1, 1.2] } ] } ] } ] })"));
    }

    // The level as a scene loads it: the canvas, then the cameras, then the controller with
    // `fragments` counted fragments. The save is what the test made of `player` by then.
    void MakeLevel(std::vector<game::ProgressNode> nodes = MapOneNodes(), int fragments = 100) {
        player->Save();
        canvasObject = engine::Spawn(engine::Assets::LoadTemplate("templates/ui/game_canvas"));
        ASSERT_NE(canvasObject, nullptr);
        ui = canvasObject->GetComponent<game::UIGame>();
        ASSERT_NE(ui, nullptr);
        engine::SceneObject* cams = engine::SceneObject::Create("Cameras");
        cams->SetActive(false);
        auto* cameras = cams->AddComponent<game::CameraManager>();
        cameras->postProcessVolume =
            engine::SceneObject::Create("Post", &cams->transform)->AddComponent<engine::PostProcessVolume>();
        cameras->target = engine::SceneObject::Create("Target", &cams->transform);
        game::CameraManager::VcamInfo info;
        info.cameraMode = game::CameraModeType::Game;
        info.vcam =
            engine::SceneObject::Create("Game Rig", &cams->transform)->AddComponent<engine::VirtualCamera>();
        cameras->vcamInfos.push_back(info);
        cams->SetActive(true);
        engine::SceneObject* root = engine::SceneObject::Create("Game Manager");
        root->SetActive(false);
        engine::SceneObject::Create("Vehicle Area", &root->transform);
        engine::SceneObject* area = engine::SceneObject::Create("Building Area", &root->transform);
        engine::SceneObject* house = engine::SceneObject::Create("House", &area->transform);
        for (int i = 0; i < fragments; ++i) engine::SceneObject::Create("Fragment", &house->transform);
        building = house->AddComponent<game::Building>();
        building->buildingData = &counted;
        area->AddComponent<game::BuildingArea>();
        for (const char* name : {"Debris Area", "FX Area", "Item Area"})
            engine::SceneObject::Create(name, &root->transform);
        game = root->AddComponent<game::GameManager>();
        game->progressNodes = std::move(nodes);
        root->SetActive(true);
        Frame();  // the screens start before their first frame
    }

    // The base with its sell zone and screen zones, from the shipped templates, around the
    // origin where the machine starts.
    void MakeBase() {
        engine::SceneObject* baseObject = engine::SceneObject::Create("Base");
        baseObject->SetActive(false);
        auto* base = baseObject->AddComponent<game::Base>();
        const struct {
            const char* tpl;
            engine::Vec3 at;
        } zones[] = {{"templates/base/sell_zone", {8, 0, 6}},
                     {"templates/base/upgrade_zone", {-7, 0, 6}},
                     {"templates/base/shop_zone", {-15, 0, 6}},
                     {"templates/base/map_zone", {-11, 0, -6}}};
        for (const auto& z : zones) {
            engine::SceneObject* made =
                engine::Spawn(engine::Assets::LoadTemplate(z.tpl), &baseObject->transform);
            ASSERT_NE(made, nullptr) << z.tpl;
            made->transform.SetPosition(z.at);
        }
        base->sellArea = baseObject->GetComponentInChildren<game::BaseSell>(true);
        baseObject->SetActive(true);
    }

    // Removes fragments of the counted building now, as breaking them does by the frame's end.
    void BreakFragments(int count) {
        for (int i = 0; i < count && building->GetTransform().ChildCount() > 0; ++i)
            engine::DestroyImmediate(&building->GetTransform().GetChild(0)->Owner());
    }

    // The object at a path under the canvas.
    engine::SceneObject& At(const std::string& path) const {
        engine::Transform* t = canvasObject->transform.Find(path);
        EXPECT_NE(t, nullptr) << path;
        return t ? t->Owner() : *canvasObject;
    }
    template <class T>
    T* Get(const std::string& path) const {
        T* c = At(path).GetComponent<T>();
        EXPECT_NE(c, nullptr) << path;
        return c;
    }
    // The centre of a widget on screen.
    static engine::Vec2 CentreOf(const engine::SceneObject& o) {
        return o.GetComponent<engine::RectTransform>()->ScreenRect().Center();
    }
    void TapOn(const std::string& path) { Tap(CentreOf(At(path))); }
    // A widget is shown when it and its parents are active.
    bool Shown(const std::string& path) const { return At(path).ActiveInHierarchy(); }
    std::string TextOf(const std::string& path) const { return Get<engine::Text>(path)->GetText(); }
    float SliderOf(const std::string& path) const { return Get<engine::Slider>(path)->Value(); }
    bool TintIn(const std::string& path) const { return Get<game::TweenColor>(path)->State(); }

    // Opens a base zone's page as the zone does when the machine has rested in it, and lets
    // the page come in.
    void Open(const char* event) {
        game::EventBus::Emit(event);
        Seconds(0.6f);
    }
    void SetMoney(int money) { game->SetMoney(money); }

    game::PlayerData* player = nullptr;
    game::VehicleCategory* catalogue = nullptr;
    game::VehicleData* roller = nullptr;
    game::VehicleData* excavator = nullptr;
    std::unique_ptr<engine::Template> rollerTemplate, excavatorTemplate;
    game::BuildingData counted;
    game::Building* building = nullptr;
    game::GameManager* game = nullptr;
    game::UIGame* ui = nullptr;
};

}  // namespace ui_test
