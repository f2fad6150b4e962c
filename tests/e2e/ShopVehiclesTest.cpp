// The Excavator and the Tank bought, equipped and upgraded through the requests the shop and
// upgrade screens send: the controller takes the price, the vehicle takes the old one's place,
// and every upgrade of the catalogue reaches the part it is meant for.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/content/Assets.h"
#include "engine/content/ProjectLoader.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/render/QualitySettings.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/SaveStore.h"
#include "game/core/DataManager.h"
#include "game/core/EventBus.h"
#include "game/core/Events.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerData.h"
#include "game/core/UpgradeData.h"
#include "game/core/VehicleCategory.h"
#include "game/core/VehicleData.h"
#include "game/vehicle/Hitbox.h"
#include "game/vehicle/Vehicle.h"
#include "game/vehicle/VehicleBasket.h"
#include "game/vehicle/VehicleCollectArea.h"
#include "game/vehicle/VehicleUpgradablePart.h"
#include "tests/e2e/InProcessGame.h"

namespace {

namespace fs = std::filesystem;
using game::EventBus;
using game::Events;

// Fixed step for each frame, so 60 frames are one second of game time whatever the real speed.
constexpr float DT = 1.0f / 60.0f;

// The test parameter is the catalogue name of the vehicle to buy.
class ShopVehiclesTest : public e2e::InProcessGame<::testing::TestWithParam<const char*>> {
protected:
    void SetUp() override {
        // A fatal failure inside the helper would by itself return from the helper alone; the
        // wrapper ends SetUp too, before the scene is loaded without a runtime.
        ASSERT_NO_FATAL_FAILURE(StartGame("shop", 7));
        ASSERT_TRUE(engine::SceneManager::LoadNow("scenes/world_test"));
        rt->Frame(DT);
        game = game::GameManager::instance.Get();
        ASSERT_NE(game, nullptr);
    }
    void TearDown() override { StopGame(); }
    // Stands in for a screen's button. The payload goes in before Emit so that listeners find it
    // there. The test checks money and save data straight after a call, with no frame between, so
    // it relies on the request being handled at once.
    static void Send(const char* event, engine::DataAsset* payload) {
        EventBus::SetPayload(event, payload);
        EventBus::Emit(event);
    }

    game::GameManager* game = nullptr;
};

TEST_P(ShopVehiclesTest, BoughtEquippedAndUpgradedToTheTop) {
    game::VehicleData* data = game::DataManager::VehicleCategory()->Item(GetParam());
    ASSERT_NE(data, nullptr);
    ASSERT_NE(data->vehiclePrefab, nullptr);
    ASSERT_NE(data->icon, nullptr);
    EXPECT_GT(data->price, 0);
    game::PlayerData* save = game::DataManager::PlayerData();
    // Taken before the purchase, as the old vehicle's place is what the new one is compared with
    // later.
    const engine::Vec3 at = game->Vehicle()->GetTransform().Position();

    // Captures from here to the last line, so an error logged during buying, equipping, upgrading
    // or the final second fails the test.
    engine::LogCapture log;
    // Too poor: nothing happens.
    game->SetMoney(data->price - 1);
    Send(Events::UI_VEHICLE_PURCHASE, data);
    EXPECT_FALSE(save->HasVehicle(data));
    // The price plus 1000000 leaves exactly 1000000 after the purchase, which proves the price was
    // taken once. The rest also has to pay for the upgrades below.
    game->SetMoney(data->price + 1000000);
    Send(Events::UI_VEHICLE_PURCHASE, data);
    ASSERT_TRUE(save->HasVehicle(data));
    EXPECT_EQ(game->Money(), 1000000);
    Send(Events::UI_VEHICLE_EQUIP, data);
    rt->Frame(DT);
    // Equipping replaces the vehicle, so the pointer is fetched anew.
    game::Vehicle* v = game->Vehicle();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(game->VehicleData(), data);
    EXPECT_EQ(v->Owner().name, data->name);
    EXPECT_LT(glm::distance(v->GetTransform().Position(), at), 1e-3f) << "in the old one's place";
    // After one more frame the area must hold a single child: the replaced vehicle has gone.
    rt->Frame(DT);
    EXPECT_EQ(game->VehicleArea()->ChildCount(), 1);

    // Every upgrade to its highest level, each level through the upgrade screen's request.
    float damage = 1;
    // One request is sent for each price: with two prices, two requests must bring the saved level
    // to 2. The extra request after them must leave the money as it was.
    for (const game::VehicleData::UpgradeInfo& info : data->upgrades) {
        SCOPED_TRACE(info.data->name);
        for (size_t level = 0; level < info.prices.size(); ++level)
            Send(Events::UI_BUTTON_UPGRADE_ITEM, info.data);
        EXPECT_EQ(save->GetUpgradeLevel(data, info.data), static_cast<int>(info.prices.size()));
        // One more is refused.
        const int money = game->Money();
        Send(Events::UI_BUTTON_UPGRADE_ITEM, info.data);
        EXPECT_EQ(game->Money(), money);
        // Upgrade types are flags, so one upgrade can have several effects. Those with DamageMul
        // contribute their top level value to the product: 1.5 and 2 would make 3.
        if (game::HasFlags(info.Type(), game::UpgradeData::Type::DamageMul))
            damage *= info.GetValue(game::UpgradeData::Type::DamageMul, static_cast<int>(info.prices.size()));
    }
    rt->Frame(DT);
    v = game->Vehicle();
    // The part versions of the top level are shown, each hitbox carries the damage product,
    // the magnet and the cart follow.
    int shown = 0;
    for (const engine::Ref<game::VehicleUpgradablePart>& ref : v->upgradableParts) {
        game::VehicleUpgradablePart* part = ref.Get();
        ASSERT_NE(part, nullptr);
        // Parts without upgrade data are not counted as shown, but their hitboxes are still
        // checked below.
        if (part->data) {
            // Levels index partInfos from 0, so with three entries the top level is 2.
            EXPECT_EQ(part->Level(), static_cast<int>(part->partInfos.size()) - 1);
            ++shown;
        }
        for (const auto& entry : part->partInfos)
            if (entry.hitbox) {
                // Hidden versions are checked as well as the shown one, so the damage must reach
                // each hitbox of the part.
                EXPECT_FLOAT_EQ(entry.hitbox->DamageMul(), damage);
            }
    }
    EXPECT_GE(shown, 1);
    EXPECT_GT(v->CollectAreaRadiusMul(), 1);
    EXPECT_EQ(v->basket->Level(), 2);
    EXPECT_GT(v->basket->CapacityMul(), 1);
    EXPECT_GT(v->RotSpeed(), v->rotSpeed);
    for (int i = 0; i < 60; ++i) rt->Frame(DT);
    // The message is built only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

// Makes two runs of the test, each with its own SetUp and TearDown, so money and purchases are set
// up anew. Another vehicle joins by its catalogue name.
INSTANTIATE_TEST_SUITE_P(Catalogue, ShopVehiclesTest, ::testing::Values("Excavator", "Tank"));

}  // namespace
