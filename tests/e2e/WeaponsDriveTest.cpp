// The Excavator and the Tank in the world test scene, headless, steered by the on-screen
// joystick's keys towards the brick house: each breaks fragments with its own tools. The
// excavator digs with its bucket once the house is in front of it; the tank stops short of the
// house and its shells break the wall, shaking the camera.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/camera/ImpulseManager.h"
#include "engine/content/Assets.h"
#include "engine/content/ProjectLoader.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/render/QualitySettings.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/SaveStore.h"
#include "game/core/BuildingData.h"
#include "game/core/DataManager.h"
#include "game/core/EventBus.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerData.h"
#include "game/core/RunVehicle.h"
#include "game/core/UpgradeData.h"
#include "game/core/VehicleCategory.h"
#include "game/core/VehicleData.h"
#include "game/vehicle/Bullet.h"
#include "game/vehicle/Hitbox.h"
#include "game/vehicle/Vehicle.h"
#include "game/vehicle/VehicleAI_Tank.h"
#include "game/vehicle/VehicleCannon.h"
#include "game/vehicle/VehicleDetectArea.h"
#include "game/vehicle/VehicleUpgradablePart.h"
#include "game/world/Building.h"
#include "game/world/BuildingArea.h"
#include "tests/e2e/InProcessGame.h"

namespace {

namespace fs = std::filesystem;
using engine::Input;
using engine::SceneObject;

constexpr float DT = 1.0f / 60.0f;

class WeaponsDrive : public e2e::InProcessGame<> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartGame("weapons", 5));
    }
    void TearDown() override { StopGame(); }

    // The world test scene with `name` equipped, as `--vehicle` plays it.
    void Load(const std::string& name) {
        ASSERT_TRUE(game::RunVehicle::Equip(name));
        ASSERT_TRUE(engine::SceneManager::LoadNow("scenes/world_test"));
        rt->Frame(DT);
        game = game::GameManager::instance.Get();
        ASSERT_NE(game, nullptr);
        vehicle = game->Vehicle();
        ASSERT_NE(vehicle, nullptr);
        ASSERT_EQ(game->VehicleData()->name, name);
        // The only vehicle of the scene.
        ASSERT_EQ(game->VehicleArea()->ChildCount(), 1);
        engine::Transform* house = game->BuildingArea()->GetTransform().Find("Brick House");
        ASSERT_NE(house, nullptr);
        brickHouse = house->Owner().GetComponent<game::Building>();
    }

    game::GameManager* game = nullptr;
    game::Vehicle* vehicle = nullptr;
    game::Building* brickHouse = nullptr;
};

TEST_F(WeaponsDrive, TheExcavatorDigsIntoTheHouseWithItsBucket) {
    Load("Excavator");
    engine::Transform& root = vehicle->GetTransform();
    auto* animator = vehicle->animator.Get();
    ASSERT_NE(animator, nullptr);
    game::Hitbox* bucket = vehicle->efficiencySource->CurHitbox();
    ASSERT_NE(bucket, nullptr);
    auto* detect = root.Find("Cab/Detect")->Owner().GetComponent<game::VehicleDetectArea>();
    ASSERT_NE(detect, nullptr);

    engine::LogCapture log;
    Input::SetKey(Input::Key::UpArrow, true);
    int firstDig = -1, firstBreak = -1, digFrames = 0;
    float slowestArm = 1;
    for (int frame = 0; frame < 60 * 8; ++frame) {
        rt->Frame(DT);
        const bool digging = animator->GetBool("IsAttacking");
        if (digging && firstDig < 0) firstDig = frame;
        digFrames += animator->CurrentStateName() == "Dig";
        if (firstBreak < 0 && brickHouse->DestroyedFragCount() > 0) firstBreak = frame;
        slowestArm = std::min(slowestArm, animator->GetFloat("AnimSpeedMul"));
        // It digs only while its detect box senses something.
        if (digging && frame % 6 == 0) {
            EXPECT_TRUE(detect->Detected() || detect->ResetTimer() < 0.15f) << frame;
        }
    }
    Input::ReleaseAllKeys();

    // Nothing to dig on the road at first; then the house comes into the box.
    ASSERT_GT(firstDig, 30);
    EXPECT_GT(digFrames, 60);
    // The bucket breaks the bricks: the first ones go once it digs, while the cab, two metres
    // behind the bucket's reach, has not got there.
    ASSERT_GE(firstBreak, firstDig);
    EXPECT_GT(brickHouse->DestroyedFragCount(), 60);
    // Bricks tougher than the bucket slow its arm (and the excavator) to its efficiency.
    EXPECT_LT(slowestArm, 1);
    EXPECT_NEAR(slowestArm, bucket->Damage() / brickHouse->BuildingData()->fragHp, 1e-4f);
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

TEST_F(WeaponsDrive, TheTankStopsShortOfTheHouseAndShellsIt) {
    Load("Tank");
    engine::Transform& root = vehicle->GetTransform();
    game::VehicleCannon* cannon = root.Find("Gunner/Lv0")->Owner().GetComponent<game::VehicleCannon>();
    ASSERT_NE(cannon, nullptr);
    game::Hitbox* ram = vehicle->efficiencySource->CurHitbox();
    ASSERT_NE(ram, nullptr);

    engine::LogCapture log;
    // A short run up the road, then it stands 8 m or more from the house's front.
    Input::SetKey(Input::Key::UpArrow, true);
    for (int frame = 0; frame < 60; ++frame) rt->Frame(DT);
    Input::ReleaseAllKeys();
    size_t mostShakes = 0;
    int bulletsSeen = 0;
    for (int frame = 0; frame < 60 * 7; ++frame) {
        rt->Frame(DT);
        mostShakes = std::max(mostShakes, engine::ImpulseManager::Get().ActiveCount());
        for (engine::Transform* c : game->FxArea()->Children())
            bulletsSeen += c->Owner().GetComponent<game::Bullet>() != nullptr;
    }
    const float front = root.Position().z + 2.45f + 0.85f;  // the ram's leading edge
    EXPECT_LT(front, brickHouse->GetTransform().Position().z - 2.5f - 2) << "it stayed away";
    // The ram never touched a brick; the shells broke them.
    EXPECT_EQ(ram->Efficiency(), 1);
    EXPECT_GE(cannon->ShotCount(), 6);
    EXPECT_GT(bulletsSeen, 0);
    EXPECT_GT(brickHouse->DestroyedFragCount(), 5);
    // Shells that flew through the holes went on to the cottage behind it; none went astray
    // to the buildings beside the road.
    for (const char* aside : {"Shed", "Fence", "Flats", "Water Tower"})
        EXPECT_EQ(game->BuildingArea()
                      ->GetTransform()
                      .Find(aside)
                      ->Owner()
                      .GetComponent<game::Building>()
                      ->DestroyedFragCount(),
                  0)
            << aside;
    // Every explosion shook the camera.
    EXPECT_GE(mostShakes, 1u);
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

TEST_F(WeaponsDrive, ABoughtCannonVersionFiresItsOwnShells) {
    // The save has the second cannon upgrade bought: the vehicle applies it before its first
    // frame, to both parts the upgrade drives.
    ASSERT_TRUE(game::RunVehicle::Equip("Tank"));
    game::VehicleData* tank = game::DataManager::VehicleCategory()->Item("Tank");
    auto* cannonUpgrade = engine::Assets::Load<game::UpgradeData>("data/upgrades/tank_cannon");
    ASSERT_TRUE(tank && cannonUpgrade);
    game::DataManager::PlayerData()->SaveVehicleUpgrade(tank, cannonUpgrade, 2);
    Load("Tank");
    engine::Transform& root = vehicle->GetTransform();
    auto* gun = root.Find("Turret H/Turret V/Gun")->Owner().GetComponent<game::VehicleUpgradablePart>();
    auto* gunner = root.Find("Gunner")->Owner().GetComponent<game::VehicleUpgradablePart>();
    ASSERT_TRUE(gun && gunner);
    EXPECT_EQ(gun->data, cannonUpgrade);
    EXPECT_EQ(gunner->data, cannonUpgrade);
    EXPECT_EQ(gun->Level(), 2);
    EXPECT_EQ(gunner->Level(), 2);
    EXPECT_FALSE(root.Find("Gunner/Lv0")->Owner().ActiveSelf());
    EXPECT_FALSE(root.Find("Turret H/Turret V/Gun/Lv0")->Owner().ActiveSelf());
    auto* big = root.Find("Gunner/Lv2")->Owner().GetComponent<game::VehicleCannon>();
    ASSERT_TRUE(big->IsActiveAndEnabled());
    EXPECT_GT(big->bulletPerClip, 3);
    for (int frame = 0; frame < 60 * 5; ++frame) rt->Frame(DT);
    EXPECT_GT(big->ShotCount(), 0);
    EXPECT_EQ(root.Find("Gunner/Lv0")->Owner().GetComponent<game::VehicleCannon>()->ShotCount(), 0);
}

}  // namespace
