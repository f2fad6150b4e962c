// The world test scene played headless: the Roller, steered by the on-screen joystick's
// keyboard input, drives into the brick house. Fragments break, resources drop, and after their
// first second fly into the cart until it is full; the Roller slows while it crushes bricks
// tougher than its drum.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <vector>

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
#include "engine/ui/VirtualJoystick.h"
#include "game/core/BuildingData.h"
#include "game/core/EventBus.h"
#include "game/core/Events.h"
#include "game/core/GameManager.h"
#include "game/vehicle/Hitbox.h"
#include "game/vehicle/PlayerInput.h"
#include "game/vehicle/Vehicle.h"
#include "game/vehicle/VehicleBasket.h"
#include "game/vehicle/VehicleUpgradablePart.h"
#include "game/world/Building.h"
#include "game/world/BuildingArea.h"
#include "game/world/Resource.h"
#include "tests/e2e/InProcessGame.h"

namespace {

namespace fs = std::filesystem;
using engine::Input;
using engine::SceneObject;

constexpr float DT = 1.0f / 60.0f;

class WorldTestDrive : public e2e::InProcessGame<> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartGame("world", 5));
        ASSERT_TRUE(engine::SceneManager::LoadNow("scenes/world_test"));
        rt->Frame(DT);
        game = game::GameManager::instance.Get();
        ASSERT_NE(game, nullptr);
        roller = game->Vehicle();
        ASSERT_NE(roller, nullptr);
        cart = roller->basket.Get();
        ASSERT_NE(cart, nullptr);
        engine::Transform* area = game->BuildingArea() ? &game->BuildingArea()->GetTransform() : nullptr;
        ASSERT_NE(area, nullptr);
        engine::Transform* house = area->Find("Brick House");
        ASSERT_NE(house, nullptr);
        brickHouse = house->Owner().GetComponent<game::Building>();
        ASSERT_NE(brickHouse, nullptr);
    }
    void TearDown() override { StopGame(); }

    // Every resource of the level: lying, flying, stacked or on its way to be sold.
    std::vector<game::Resource*> Resources() {
        std::vector<game::Resource*> all;
        for (SceneObject* root : rt->ActiveScene().Roots())
            for (game::Resource* r : root->GetComponentsInChildren<game::Resource>(true)) all.push_back(r);
        return all;
    }

    game::GameManager* game = nullptr;
    game::Vehicle* roller = nullptr;
    game::VehicleBasket* cart = nullptr;
    game::Building* brickHouse = nullptr;
};

TEST_F(WorldTestDrive, TheRollerCrushesTheHouseAndFillsItsCart) {
    // The scene's joystick is the one the player input holds; its keyboard steering is what
    // reaches the bus.
    game::PlayerInput* input = game::PlayerInput::instance.Get();
    ASSERT_NE(input, nullptr);
    ASSERT_NE(input->joystick.Get(), nullptr);
    const int fragments = brickHouse->OriginFragCount();
    ASSERT_GT(fragments, 200);
    const float startZ = roller->GetTransform().Position().z;
    game::Hitbox* drum = roller->efficiencySource->CurHitbox();
    ASSERT_NE(drum, nullptr);
    const float brickRatio = drum->Damage() / static_cast<float>(brickHouse->BuildingData()->fragHp);
    ASSERT_LT(brickRatio, 1);  // bricks are tougher than the first drum

    engine::LogCapture log;
    Input::SetKey(Input::Key::UpArrow, true);
    float lowestSpeedMul = 1;
    float lowestEfficiency = 1;
    int collectedWhileRejecting = 0;
    int firstFullFrame = -1;
    for (int frame = 0; frame < 60 * 14; ++frame) {
        // Straight up the road, through the house; then round the cottage's garden.
        if (frame == 60 * 7) Input::SetKey(Input::Key::RightArrow, true);
        rt->Frame(DT);
        lowestSpeedMul = std::min(lowestSpeedMul, roller->CurSpeedMul());
        lowestEfficiency = std::min(lowestEfficiency, roller->SpeedMul());
        for (game::Resource* r : Resources()) collectedWhileRejecting += r->Collected() && r->IsRejecting();
        if (firstFullFrame < 0 && cart->IsFull()) firstFullFrame = frame;
    }
    Input::ReleaseAllKeys();

    // The joystick's direction reached the vehicle through the bus.
    EXPECT_NE(roller->MoveInput(), engine::Vec2(0));
    // The house lost a good share of its fragments, each dropping a resource.
    const int broken = brickHouse->DestroyedFragCount();
    EXPECT_GT(broken, 60);
    const std::vector<game::Resource*> resources = Resources();
    EXPECT_GE(static_cast<int>(resources.size()), 48);
    // None was taken in its first second.
    EXPECT_EQ(collectedWhileRejecting, 0);
    // The cart filled up, and stopped taking resources once full.
    ASSERT_GE(firstFullFrame, 0);
    EXPECT_GE(cart->Amount(), cart->Capacity());
    EXPECT_LE(cart->Amount(), cart->Capacity() + 10);
    EXPECT_EQ(cart->CapacityPercent(), 1);
    int stacked = 0, lying = 0;
    for (game::Resource* r : resources) {
        if (r->InBasket()) {
            ++stacked;
            EXPECT_EQ(r->GetTransform().Parent(), cart->CurArea());
        }
        lying += !r->Collected();
    }
    EXPECT_EQ(stacked, cart->Amount());  // all have landed by now
    EXPECT_GT(lying, 0);                 // the rest wait where they fell
    // Crushing bricks twice as tough as the drum slowed the Roller towards half speed.
    EXPECT_NEAR(lowestEfficiency, brickRatio, 1e-4f);
    EXPECT_LT(lowestSpeedMul, 0.8f);
    EXPECT_GT(lowestSpeedMul, brickRatio - 1e-3f);
    EXPECT_GT(roller->GetTransform().Position().z, startZ + 15);
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

TEST_F(WorldTestDrive, TheSameSeedAndKeysGiveTheSameRun) {
    auto run = [this] {
        rt.reset();
        game::EventBus::Reset();
        Input::Reset();
        rt.emplace();
        engine::Random::Seed(9);
        EXPECT_TRUE(engine::SceneManager::LoadNow("scenes/world_test"));
        Input::SetKey(Input::Key::W, true);
        for (int i = 0; i < 300; ++i) rt->Frame(DT);
        Input::ReleaseAllKeys();
        game::Vehicle* v = game::GameManager::instance->Vehicle();
        return std::make_pair(v->GetTransform().Position(), v->basket->Amount());
    };
    const auto first = run();
    const auto second = run();
    EXPECT_EQ(first.first, second.first);
    EXPECT_EQ(first.second, second.second);
    EXPECT_GT(first.second, 0);
}

}  // namespace
