/*
 * Runs a base's sell zone through real frames: the cart gives off its resources in timed batches,
 * each one that arrives adds its money to a sum, and a large enough sum is thrown at the vehicle
 * as a coin. Some tests take the whole path with FillCart, OnVehicleEnter and frames; others hand
 * a resource straight to OnSell to look at the money alone. The cart has to be filled before
 * OnVehicleEnter, because the batch size is fixed at that moment.
 */
#include <vector>

#include "engine/content/Spawn.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/ParticleSystem.h"
#include "game/base/Base.h"
#include "game/base/BaseSell.h"
#include "game/base/Item.h"
#include "game/core/GlobalData.h"
#include "game/fx/FXParticleSystemEmitter.h"
#include "game/util/ProjectileUtils.h"
#include "game/vehicle/VehicleBasket.h"
#include "game/world/Resource.h"
#include "tests/game/core/LevelFixture.h"

using core_test::LevelFixture;
using game::BaseSell;

namespace {

// A level with a base whose sell zone has a drop box, a coin area and two chimneys.
class BaseSellTest : public LevelFixture {
protected:
    // The parent SetUp comes first, as MakeLevel and the objects created here build on it. The
    // zone is a child of the base, and the fields a scene would normally fill are set by hand.
    void SetUp() override {
        LevelFixture::SetUp();
        game = MakeLevel();
        engine::SceneObject* baseObject = engine::SceneObject::Create("Base");
        base = baseObject->AddComponent<game::Base>();
        engine::SceneObject* zone = engine::SceneObject::Create("Sell", &baseObject->transform);
        sell = zone->AddComponent<BaseSell>();
        // These two values set the pace of the tests: 2 s in steps of 0.2 s is ten batches, so a
        // batch is a tenth of the cart, rounded up.
        sell->sellTime = 2;
        sell->sellTick = 0.2f;
        sell->coinTargetPosOffset = 1;
        sell->areaBrick = Box("Drop Box", &zone->transform, engine::Vec3(-10, 1, 0));
        sell->areaCoin = Box("Coin Area", &zone->transform, engine::Vec3(-10, 3, 3));
        sell->chimney_1 = Chimney("Chimney 1", &zone->transform);
        sell->chimney_2 = Chimney("Chimney 2", &zone->transform);
        base->sellArea = sell;
        basket = game->Vehicle()->basket.Get();
        ASSERT_NE(basket, nullptr);
        // The high linear speed makes a brick arrive within a few frames. Its arrival event calls
        // OnReachTarget on the brick's own Resource, the link through which it lands in the cart
        // or is sold.
        brickTemplate = MakeTemplate("Brick", nlohmann::json::parse(R"({
          "name": "Brick", "layer": "Resource",
          "components": [
            { "type": "Resource" },
            { "type": "RigidBody", "useGravity": false },
            { "type": "BoxCollider", "size": [0.3, 0.3, 0.3] },
            { "type": "FXMoveTo", "enabled": false, "moveType": "Linear", "linearSpeed": 500,
              "onReachTarget": [ { "target": ".", "component": "Resource", "method": "OnReachTarget" } ] } ] })"));
    }

    // Makes a trigger box, which bodies pass through, so bricks and coins are not blocked by the
    // areas they fly to or start from.
    static engine::BoxCollider* Box(const char* name, engine::Transform* parent, engine::Vec3 at) {
        engine::SceneObject* o = engine::SceneObject::Create(name, parent);
        o->transform.SetPosition(at);
        auto* box = o->AddComponent<engine::BoxCollider>();
        box->SetIsTrigger(true);
        box->SetSize(engine::Vec3(2, 1, 2));
        return box;
    }

    // Emission starts switched off, so smoke seen later can only come from a sale.
    static game::FXParticleSystemEmitter* Chimney(const char* name, engine::Transform* parent) {
        engine::SceneObject* o = engine::SceneObject::Create(name, parent);
        auto* ps = o->AddComponent<engine::ParticleSystem>();
        ps->emission.enabled = false;
        return o->AddComponent<game::FXParticleSystemEmitter>();
    }

    // Collects `count` resources worth `money` each and lets them land in the cart.
    void FillCart(int count, int money) {
        for (int i = 0; i < count; ++i) {
            engine::SceneObject* brick =
                engine::Spawn(brickTemplate.get(), game->Vehicle()->GetTransform().Position(),
                              engine::Quat(1, 0, 0, 0), game->ItemArea());
            auto* resource = brick->GetComponent<game::Resource>();
            resource->money = money;
            // Collecting sends the brick on its way to the cart; money is set before, so that it
            // already has its value when it is counted.
            resource->SetCollected(true);
        }
        // Gives the bricks time to fly in. A test that went on while some were still in the air
        // would have a cart area that does not match the count.
        rt->RunFrames(3);
        ASSERT_EQ(basket->CurArea()->ChildCount(), count) << "every resource has landed";
    }

    // Live coins under the item area.
    std::vector<game::Item*> Coins() const {
        // Bricks are spawned under the same area, so children are picked by their Item component
        // and not simply counted.
        std::vector<game::Item*> out;
        for (engine::Transform* c : game->ItemArea()->Children())
            if (auto* item = c->Owner().GetComponent<game::Item>()) out.push_back(item);
        return out;
    }

    // A resource with nothing but its money, for handing to OnSell directly without cart, flight
    // or frames.
    game::Resource* Sold(int money) {
        auto* r = engine::SceneObject::Create("Sold")->AddComponent<game::Resource>();
        r->money = money;
        return r;
    }

    game::GameManager* game = nullptr;
    game::Base* base = nullptr;
    BaseSell* sell = nullptr;
    game::VehicleBasket* basket = nullptr;
    std::unique_ptr<engine::Template> brickTemplate;
};

TEST_F(BaseSellTest, AVisitSendsTheCartInBatchesOfTheSameSize) {
    FillCart(25, 30);
    // Fixes the batch size for the whole visit: 25 resources over ten steps is 2.5, rounded up to
    // 3.
    sell->OnVehicleEnter();
    EXPECT_TRUE(sell->IsVehicleIn());
    EXPECT_EQ(sell->Amount(), 3) << "ceil(25 / (2 / 0.2))";
    std::vector<int> batches;
    int last = basket->Amount();
    // Steps one frame at a time, so that two batches can never merge into one drop. The frame
    // limit ends the loop if selling stalls.
    for (int frame = 0; frame < 60 * 5 && basket->Amount() > 0; ++frame) {
        rt->RunFrames(1);
        if (basket->Amount() != last) batches.push_back(last - basket->Amount());
        last = basket->Amount();
    }
    // Eight batches of 3 make 24 and the last takes the single one left. The size is not worked
    // out again as the cart empties.
    EXPECT_EQ(batches, (std::vector<int>{3, 3, 3, 3, 3, 3, 3, 3, 1}));
    EXPECT_EQ(basket->CurArea()->ChildCount(), 0);
}

// The batch size is taken from the cart on arrival, here 0, so what is collected afterwards stays
// in the cart for this visit.
TEST_F(BaseSellTest, AnEmptyCartOnArrivalSellsNothingThisVisit) {
    sell->OnVehicleEnter();
    EXPECT_EQ(sell->Amount(), 0);
    FillCart(5, 30);
    rt->RunFrames(60);
    EXPECT_EQ(basket->Amount(), 5);
}

// Leaving ends the sending only. Bricks already on their way are out of the cart and must still be
// paid, or their money would be lost.
TEST_F(BaseSellTest, LeavingStopsTheBatchesButWhatFliesIsStillPaid) {
    FillCart(20, 50);
    sell->OnVehicleEnter();
    while (basket->Amount() == 20) rt->RunFrames(1);
    // Comes right after the first batch: 20 over ten steps is 2, so 18 are left.
    sell->OnVehicleExit();
    EXPECT_FALSE(sell->IsVehicleIn());
    const float timer = sell->SellTickTimer();
    const int left = basket->Amount();
    EXPECT_EQ(left, 18);
    // Long enough for more batches if the exit had not stopped them, and for the two bricks in the
    // air to arrive. At 50 each they reach the threshold of 100 exactly, which is enough for a
    // coin.
    rt->RunFrames(120);
    EXPECT_EQ(basket->Amount(), left);
    EXPECT_EQ(sell->SellTickTimer(), timer) << "the timer keeps its value";
    EXPECT_EQ(Coins().size(), 1u) << "the two bricks in flight made 100";
    EXPECT_EQ(Coins()[0]->amount, 100);
}

TEST_F(BaseSellTest, CoinsCarryEverythingGatheredOnceItReachesTheThreshold) {
    // The numbers below hold only for this threshold, so a change in the shipped data stops the
    // test here with a clear reason.
    ASSERT_EQ(game::DataManager::GlobalData()->minMoneyPerCoin, 100);
    std::vector<int> coinsAfter;
    for (int i = 1; i <= 12; ++i) {
        sell->OnSell(Sold(30));
        coinsAfter.push_back(static_cast<int>(Coins().size()));
    }
    // Three sales give 90, still below 100; the fourth makes 120 and sends it all as one coin. So
    // coins appear at sales 4, 8 and 12.
    EXPECT_EQ(coinsAfter, (std::vector<int>{0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3}));
    for (game::Item* coin : Coins()) {
        EXPECT_EQ(coin->type, game::Item::Type::Money);
        EXPECT_EQ(coin->amount, 120);
    }
    // The coin took the full 120 and not just 100, so nothing is carried over to the next one.
    EXPECT_EQ(sell->MoneyAccum(), 0);
    sell->OnSell(Sold(30));
    EXPECT_EQ(sell->MoneyAccum(), 30) << "below the threshold the money waits";
}

TEST_F(BaseSellTest, ACoinIsThrownFromTheCoinAreaAtTheVehicleAndTheChimneysSmoke) {
    // A single sale above the threshold makes a coin at once. No frame is run afterwards, so the
    // position and velocity read below are those of the throw.
    sell->OnSell(Sold(150));
    ASSERT_EQ(Coins().size(), 1u);
    game::Item* coin = Coins()[0];
    const engine::Vec3 from = coin->GetTransform().Position();
    const engine::Bounds area = sell->areaCoin.Get()->Bounds();
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_GE(from[axis], area.Min()[axis]);
        EXPECT_LE(from[axis], area.Max()[axis]);
    }
    // The aim is spread around the vehicle by a random offset, kept within the set distance.
    EXPECT_LE(glm::length(sell->Offset()), sell->coinTargetPosOffset);
    // Rebuilds the aim from the offset the zone kept. This works because the vehicle has not moved
    // since the throw.
    const engine::Vec3 aim = game->Vehicle()->GetTransform().Position() + sell->Offset();
    const engine::Vec3 expected = game::ProjectileUtils::GetVelocity(from, aim, 30);
    EXPECT_NEAR(glm::distance(coin->GetComponent<engine::RigidBody>()->Velocity(), expected), 0, 1e-4f);
    EXPECT_TRUE(sell->chimney_1.Get()->IsEmitting());
    EXPECT_TRUE(sell->chimney_2.Get()->IsEmitting());
}

TEST_F(BaseSellTest, EveryMoneySoldComesBackAsCoinsOrWaits) {
    FillCart(25, 30);
    sell->OnVehicleEnter();
    // Enough time for all nine batches to leave and for the bricks to arrive.
    rt->RunFrames(60 * 4);
    int paid = 0;
    for (game::Item* coin : Coins()) paid += coin->amount;
    // Coins and waiting money together must equal what the cart was worth, so nothing is lost or
    // paid twice on the way.
    EXPECT_EQ(paid + sell->MoneyAccum(), 25 * 30);
    // Four bricks of 30 make a coin of 120. The 25 bricks give six coins, 720, and the last 30
    // stay in the sum.
    EXPECT_EQ(paid, 720);
}

}  // namespace
