#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/Assets.h"
#include "engine/content/ProjectLoader.h"
#include "engine/content/TreeBuilder.h"
#include "engine/core/Layers.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/QualitySettings.h"
#include "engine/services/SaveStore.h"
#include "game/core/DataManager.h"
#include "game/core/EventBus.h"
#include "game/core/Events.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerData.h"
#include "game/core/UpgradeData.h"
#include "game/core/VehicleData.h"
#include "game/fx/FXMoveTo.h"
#include "game/vehicle/Hitbox.h"
#include "game/vehicle/Vehicle.h"
#include "game/vehicle/VehicleBasket.h"
#include "game/vehicle/VehicleCollectArea.h"
#include "game/vehicle/VehicleUpgradablePart.h"
#include "game/world/BuildingFrag.h"
#include "game/world/Resource.h"

namespace vehicle_test {

namespace fs = std::filesystem;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

constexpr float DT = 1.0f / 60.0f;

// A fresh runtime over the shipped content, an empty bus, a save folder of its own, and a
// game controller with its five areas. The test vehicle (test_vehicle.json beside this file)
// has a drum of three versions with hitboxes of damage 10, 20 and 40, a collect sphere of
// radius 2 and a cart of three sizes (4 x 3 slots and 4 layers first).
class VehicleTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "rubble-game-vehicle-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        engine::SaveStore::SetDirectory(root / "saves");
        engine::Assets::Clear();
        engine::Assets::SetContentRoot(RUBBLE_CONTENT_DIR);
        ASSERT_TRUE(engine::ProjectLoader::Load());
        engine::QualitySettings::Reset();
        engine::Random::Seed(11);
        game::EventBus::Reset();
        rt.emplace();
        // The player owns a vehicle the catalogue does not know, so the game controller spawns
        // none of its own: the tests place theirs.
        game::PlayerData* save = game::DataManager::PlayerData();
        ASSERT_NE(save, nullptr);
        save->vehicles = {{"Test Vehicle", {}}};
        save->vehicleIndex = 0;
        SceneObject* controller = SceneObject::Create("Game");
        for (const char* area : {"Vehicle Area", "Building Area", "Debris Area", "FX Area", "Item Area"})
            SceneObject::Create(area, &controller->transform);
        game = controller->AddComponent<game::GameManager>();
    }

    void TearDown() override {
        rt.reset();
        game::EventBus::Reset();
        engine::Assets::Clear();
        engine::QualitySettings::Reset();
        engine::SaveStore::Reset();
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt->Frame(DT);
    }
    // Whole frames covering `seconds`.
    void Run(float seconds) { Frames(static_cast<int>(std::lround(seconds / DT))); }

    // Builds a tree from JSON under parent and brings it to life; fails the test on problems.
    SceneObject* Build(const nlohmann::json& node, engine::Transform* parent = nullptr) {
        engine::TreeBuilder b;
        SceneObject* made = b.BuildTree(node, "vehicle-test.json");
        EXPECT_TRUE(b.Finish());
        rt->Attach(made, parent);
        return made;
    }

    static nlohmann::json VehicleJson() {
        std::ifstream in(std::string(RUBBLE_TEST_DIR) + "/game/vehicle/test_vehicle.json");
        return nlohmann::json::parse(in);
    }

    // The test vehicle under the vehicle area, facing +Z at the origin. `edit` may change the
    // JSON first.
    game::Vehicle* MakeVehicle(const std::function<void(nlohmann::json&)>& edit = {}) {
        nlohmann::json node = VehicleJson();
        if (edit) edit(node);
        SceneObject* made = Build(node, game->VehicleArea());
        vehicle = made->GetComponent<game::Vehicle>();
        return vehicle;
    }

    // The player owns the vehicle `data` (equipped) with the given bought levels.
    void Own(game::VehicleData& data, const std::vector<std::pair<game::UpgradeData*, int>>& levels) {
        game::PlayerData* save = game::DataManager::PlayerData();
        ASSERT_NE(save, nullptr);
        game::PlayerData::VehicleSaveInfo record;
        record.name = data.name;
        for (auto& [upgrade, level] : levels) record.upgrades.push_back({upgrade->name, level});
        save->vehicles = {record};
        save->vehicleIndex = 0;
        game->SetVehicleData(&data);
    }

    // An upgrade info of `data` whose value entries are (kind, values) pairs.
    static game::VehicleData::UpgradeInfo Info(
        game::UpgradeData* data,
        const std::vector<std::pair<game::UpgradeData::Type, std::vector<float>>>& values) {
        game::VehicleData::UpgradeInfo info;
        info.data = data;
        for (auto& [kind, list] : values) {
            info.valueInfos.push_back({kind, list});
            info.prices.resize(std::max(info.prices.size(), list.size()), 100);
        }
        return info;
    }

    // An upgrade kind of the tests' own, kept alive by the fixture.
    game::UpgradeData* Upgrade(const std::string& name) {
        auto made = std::make_unique<game::UpgradeData>();
        made->name = name;
        upgrades.push_back(std::move(made));
        return upgrades.back().get();
    }

    // A resting fragment on the "Building" layer: a kinematic body with a box of `size`.
    game::BuildingFrag* MakeFrag(const Vec3& position, int hp, const Vec3& size = Vec3(0.5f)) {
        SceneObject* o = SceneObject::Create("Fragment");
        o->SetActive(false);
        o->SetLayer(engine::Layers::NameToLayer("Building"));
        o->transform.SetPosition(position);
        o->AddComponent<engine::BoxCollider>()->SetSize(size);
        o->AddComponent<engine::RigidBody>()->SetIsKinematic(true);
        auto* frag = o->AddComponent<game::BuildingFrag>();
        o->SetActive(true);
        frag->SetHP(hp);
        return frag;
    }

    // A dropped resource at `position`: a ball that falls unless `floating`.
    game::Resource* MakeResource(const Vec3& position, bool floating = true) {
        SceneObject* o = SceneObject::Create("Resource", game->ItemArea());
        o->SetActive(false);
        o->SetLayer(engine::Layers::NameToLayer("Resource"));
        o->transform.SetPosition(position);
        o->AddComponent<engine::SphereCollider>()->SetRadius(0.15f);
        o->AddComponent<engine::RigidBody>()->SetUseGravity(!floating);
        auto* move = o->AddComponent<game::FXMoveTo>();
        move->SetEnabled(false);
        move->moveType = game::FXMoveTo::MoveType::Linear;
        move->linearSpeed = 40;
        auto* resource = o->AddComponent<game::Resource>();
        move->onReachTarget.AddListener([resource] { resource->OnReachTarget(); });
        o->SetActive(true);
        return resource;
    }

    fs::path root;
    std::optional<engine::Runtime> rt;
    game::GameManager* game = nullptr;
    game::Vehicle* vehicle = nullptr;
    std::vector<std::unique_ptr<game::UpgradeData>> upgrades;
};

}  // namespace vehicle_test
