/*
 * Puts items and rewards into a real level, steps frames, then reads the item itself, the
 * GameManager's counters and whatever is still under the item area. An item is followed from
 * spawning, through its flight to a counter, to being credited, or to being lost off the level.
 * Rewards are followed from the throw to their own removal. Time is given in frames, 60 to the
 * second, and an item's destination depends on the camera mode set before it is collected.
 */
#include <cmath>

#include "engine/content/Spawn.h"
#include "engine/physics/RigidBody.h"
#include "game/base/Item.h"
#include "game/base/Reward.h"
#include "game/fx/FXMoveTo.h"
#include "tests/game/core/LevelFixture.h"

using core_test::LevelFixture;
using game::Item;
using game::Reward;
using Mode = game::CameraModeType;

namespace {

class ItemTest : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        game = MakeLevel();
        // A new level has no camera mode until its first frame, and some tests collect an item
        // before running one.
        cameras->SetCameraMode(Mode::Game);
    }
    // The amount is written after spawning, so it replaces whatever the template carries.
    Item* SpawnItem(const engine::Template* tpl, int amount, engine::Vec3 at = engine::Vec3(0, 1, 0)) {
        engine::SceneObject* o = engine::Spawn(tpl, at, engine::Quat(1, 0, 0, 0), game->ItemArea());
        auto* item = o->GetComponent<Item>();
        item->amount = amount;
        return item;
    }
    // Looks only at direct children of the item area, whether lying or in flight, and skips those
    // without an Item.
    std::vector<Item*> Items() const {
        std::vector<Item*> out;
        for (engine::Transform* c : game->ItemArea()->Children())
            if (auto* item = c->Owner().GetComponent<Item>()) out.push_back(item);
        return out;
    }
    // The holder stays inactive while the reward is spawned beneath it, so amount and count are in
    // place before the reward goes live. The returned pointer must not be used once the reward has
    // removed itself; tests look at the holder's child count instead.
    Reward* SpawnReward(const engine::Template* tpl, int amount, int count) {
        engine::SceneObject* o = engine::SceneObject::Create("Reward", game->FxArea());
        o->SetActive(false);
        engine::SceneObject* made = engine::Spawn(tpl, &o->transform);
        auto* reward = made->GetComponent<Reward>();
        reward->amount = amount;
        reward->itemCount = count;
        o->SetActive(true);
        return reward;
    }
    game::GameManager* game = nullptr;
};

TEST_F(ItemTest, StartsTurnedAboutTheVerticalOnly) {
    Item* coin = SpawnItem(coinTemplate.get(), 1);
    rt->RunFrames(1);
    const engine::Quat q = coin->GetTransform().Rotation();
    EXPECT_NEAR(q.x, 0, 1e-6f);
    EXPECT_NEAR(q.z, 0, 1e-6f);
}

TEST_F(ItemTest, CannotBeTakenDuringItsFirstSecond) {
    Item* coin = SpawnItem(coinTemplate.get(), 1);
    // 59 and then 61 frames bracket the one-second limit with a frame to spare on either side.
    rt->RunFrames(59);
    EXPECT_TRUE(coin->IsRejecting());
    rt->RunFrames(2);
    EXPECT_FALSE(coin->IsRejecting());
}

TEST_F(ItemTest, ItsModelSpinsAHundredDegreesASecond) {
    Item* coin = SpawnItem(coinTemplate.get(), 1);
    rt->RunFrames(30);
    // The spin is on the model's local rotation, so the item's own starting turn does not enter
    // the angle: half a second at 100 degrees gives 50.
    const engine::Quat spin = coin->meshArea.Get()->transform.LocalRotation();
    EXPECT_NEAR(glm::degrees(glm::angle(spin)), 50, 0.1f);
}

TEST_F(ItemTest, ACollectedItemFliesToTheCounterOfThePresentViewAndPaysOnArrival) {
    struct Case {
        const engine::Template* tpl;
        Mode mode;
        const char* target;
    };
    // One level serves all four cases, so the totals run on: money 7, 14, then diamonds 7, 14.
    int money = 0, diamonds = 0;
    for (const Case& c : {Case{coinTemplate.get(), Mode::Game, "Game Money"},
                          Case{coinTemplate.get(), Mode::Base, "Base Money"},
                          Case{diamondTemplate.get(), Mode::Game, "Game Diamond"},
                          Case{diamondTemplate.get(), Mode::Base, "Base Diamond"}}) {
        cameras->SetCameraMode(c.mode);
        Item* item = SpawnItem(c.tpl, 7);
        item->SetCollected(true);
        game::FXMoveTo* move = item->FXMoveTo();
        ASSERT_NE(move, nullptr);
        EXPECT_TRUE(move->Enabled());
        EXPECT_EQ(move->target.Get()->name, c.target);
        EXPECT_FALSE(item->GetComponent<engine::RigidBody>()->UseGravity());
        // A second pick-up starts no second flight.
        move->target = nullptr;
        // With the target cleared, a restarted flight would show up as a new target.
        item->SetCollected(true);
        EXPECT_EQ(move->target.Get(), nullptr);
        // Arriving twice must pay once: the total rises by 7, not 14.
        item->OnReachTarget();
        item->OnReachTarget();
        (item->type == Item::Type::Money ? money : diamonds) += 7;
        EXPECT_EQ(game->Money(), money);
        EXPECT_EQ(game->Diamond(), diamonds);
    }
    rt->RunFrames(1);
    EXPECT_TRUE(Items().empty()) << "credited items are removed";
}

TEST_F(ItemTest, AFlightEndsAtTheCounter) {
    Item* coin = SpawnItem(coinTemplate.get(), 120);
    coin->SetCollected(true);
    // Here the flight itself has to report the arrival; two seconds leave room for it.
    rt->RunFrames(120);
    EXPECT_EQ(game->Money(), 120);
    EXPECT_TRUE(Items().empty());
}

TEST_F(ItemTest, AnItemThatFallsOutOfTheLevelIsLostWithoutCredit) {
    SpawnItem(coinTemplate.get(), 50, engine::Vec3(150, -1.9f, 0));  // beyond the ground
    rt->RunFrames(60);
    EXPECT_TRUE(Items().empty());
    EXPECT_EQ(game->Money(), 0);
}

TEST_F(ItemTest, ARewardSharesItsAmountOutRoundingUp) {
    // 100 shared by 8 is 12.5, so each item carries 13 and the throw is worth 104 in all.
    SpawnReward(rewardMoneyTemplate.get(), 100, 8);
    rt->RunFrames(1);
    const auto items = Items();
    ASSERT_EQ(items.size(), 8u);
    const engine::Vec3 from = game->Vehicle()->GetTransform().Position() + engine::Vec3(0, 2, 0);
    for (Item* item : items) {
        EXPECT_EQ(item->amount, 13);
        EXPECT_EQ(item->type, Item::Type::Money);
        EXPECT_GT(item->GetComponent<engine::RigidBody>()->Velocity().y, 0) << "thrown upwards";
        // The items have already moved for a frame, hence the half unit of slack around the point
        // 2 above the vehicle.
        EXPECT_NEAR(glm::distance(item->GetTransform().Position(), from), 0, 0.5f);
    }
    rt->RunFrames(1);
    // Child 0 is the holder from SpawnReward, which outlives the reward.
    EXPECT_EQ(game->FxArea()->GetChild(0)->ChildCount(), 0) << "the reward removed itself";
}

TEST_F(ItemTest, ADiamondRewardThrowsDiamonds) {
    SpawnReward(rewardDiamondTemplate.get(), 3, 2);
    rt->RunFrames(1);
    const auto items = Items();
    ASSERT_EQ(items.size(), 2u);
    for (Item* item : items) {
        EXPECT_EQ(item->type, Item::Type::Diamond);
        EXPECT_EQ(item->amount, 2);
    }
}

TEST_F(ItemTest, ARewardOfNoItemsRemovesItself) {
    SpawnReward(rewardMoneyTemplate.get(), 100, 0);
    rt->RunFrames(2);
    EXPECT_TRUE(Items().empty());
    EXPECT_EQ(game->FxArea()->GetChild(0)->ChildCount(), 0);
}

TEST_F(ItemTest, ARewardOfAnUnknownKindStaysAndThrowsNothing) {
    Reward* reward = SpawnReward(rewardMoneyTemplate.get(), 100, 4);
    // The reward is already active here, but it throws only when a frame runs, so the changed type
    // still counts.
    reward->type = static_cast<Item::Type>(3);
    rt->RunFrames(2);
    EXPECT_TRUE(Items().empty());
    EXPECT_EQ(game->FxArea()->GetChild(0)->ChildCount(), 1);
}

}  // namespace
