/*
 * Drives the level controller through creation, its counters, sampled progress with rewards, and
 * the requests that screens send. A test breaks fragments, runs frames and then reads the
 * controller, the stored save, the emitted events and the recorded analytics. Broken fragments
 * count only once a progress sample falls due, so each BreakFragments is followed by Sample() or
 * enough frames. Requests travel over the event bus and are served before Emit returns. Many
 * checks compare memory with Stored(), since changing money, diamonds or options does not save by
 * itself.
 */
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/SettingsStore.h"
#include "game/base/Item.h"
#include "game/base/Reward.h"
#include "game/core/Events.h"
#include "game/core/GlobalData.h"
#include "game/core/MapData.h"
#include "game/core/UpgradeData.h"
#include "tests/game/core/LevelFixture.h"

using core_test::EventCounter;
using core_test::LevelFixture;
using game::EventBus;
using game::Events;
using game::GameManager;
using game::ProgressNode;
using Node = ProgressNode::Type;

namespace {

// The percent is a fraction of the level, not a number up to 100: a node at 0.3f sits where 30
// broken fragments bring the raw progress.
ProgressNode MakeNode(Node type, float percent, int amount = 0) {
    ProgressNode n;
    n.type = type;
    n.percent = percent;
    n.amount = amount;
    return n;
}

class GameManagerTest : public LevelFixture {
protected:
    // Sends a request of the user interface with its data.
    template <class T>
    void Request(const char* event, T payload) {
        // The payload has to go in first, because the listeners run inside Emit and read the slot
        // there.
        EventBus::SetPayload(event, payload);
        EventBus::Emit(event);
    }
    // Leaves the slot alone, so a listener that reads it would find the last payload set for that
    // name.
    void Request(const char* event) { EventBus::Emit(event); }

    // One frame long enough for the next progress sample (one every 0.05 s).
    void Sample() { rt->RunFrames(1, GameManager::PROGRESS_TICK); }

    // Gives null for a name that the catalogue does not hold, as Item() does.
    game::MapData* Map(const std::string& name) { return game::DataManager::MapCategory()->Item(name); }

    // The Reward objects the controller placed under "FX Area", oldest first.
    std::vector<game::Reward*> Rewards(GameManager* game) {
        // Has to be called soon after Sample(), since a reward removes itself after its burst and
        // is gone two frames later.
        std::vector<game::Reward*> out;
        for (engine::Transform* c : game->FxArea()->Children())
            if (auto* r = c->Owner().GetComponent<game::Reward>()) out.push_back(r);
        return out;
    }
};

// --- Creation ----------------------------------------------------------------------------

TEST_F(GameManagerTest, CreationListensToItsNineEventsAndSpawnsTheEquippedVehicle) {
    // Any value other than 60 would do; it makes sure that the 60 checked below was set while the
    // level was created.
    engine::Time::SetTargetFrameRate(-1);
    GameManager* game = MakeLevel();
    EXPECT_EQ(GameManager::instance.Get(), game);
    EXPECT_EQ(engine::Time::TargetFrameRate(), 60);
    for (const char* name :
         {Events::UI_BUTTON_CONTINUE, Events::UI_BUTTON_UPGRADE_ITEM, Events::UI_BUTTON_MAP_ITEM,
          Events::UI_VEHICLE_EQUIP, Events::UI_VEHICLE_PURCHASE, Events::UI_BUTTON_SWITCH_AUDIO,
          Events::UI_BUTTON_SWITCH_HAPTIC, Events::UI_BUTTON_SELECTOR_QUALITY, Events::AREA_CLEARED})
        EXPECT_EQ(EventBus::ListenerCount(name), 1u) << name;

    EXPECT_EQ(game->VehicleData(), roller);
    game::Vehicle* vehicle = game->Vehicle();
    ASSERT_NE(vehicle, nullptr);
    EXPECT_EQ(vehicle->Owner().name, "Test Roller");
    EXPECT_EQ(vehicle->GetTransform().Parent(), game->VehicleArea());
    EXPECT_EQ(vehicle->GetTransform().Position(), VEHICLE_AREA);
    EXPECT_EQ(vehicle->GetTransform().Rotation(), engine::Quat(1, 0, 0, 0));
    EXPECT_EQ(cameras->Vehicle(), vehicle);
}

// The save is written with 250 and 7 and the object in memory is then zeroed, so the right numbers
// can only come from the stored save being read back.
TEST_F(GameManagerTest, CreationTakesMoneyAndDiamondsFromTheSave) {
    player->money = 250;
    player->diamond = 7;
    player->Save();
    player->money = 0;
    player->diamond = 0;
    // The counters are attached before the level exists because the events go out during its
    // creation.
    core_test::Owner* screen = MakeOwner("Screen");
    EventCounter money, diamond;
    money.Attach(screen, Events::MONEY_CHANGED);
    diamond.Attach(screen, Events::DIAMOND_CHANGED);
    GameManager* game = MakeLevel();
    EXPECT_EQ(game->Money(), 250);
    EXPECT_EQ(game->Diamond(), 7);
    EXPECT_EQ(money.count, 1);
    EXPECT_EQ(diamond.count, 1);
}

// An unknown name must not stop the level from being built; it goes on without a vehicle. Code
// that uses Vehicle() or VehicleData() has to allow for null.
TEST_F(GameManagerTest, ASavedVehicleTheCatalogueDoesNotKnowSpawnsNothing) {
    player->vehicles[0].name = "Hovercraft";
    GameManager* game = MakeLevel();
    EXPECT_EQ(game->VehicleData(), nullptr);
    EXPECT_EQ(game->Vehicle(), nullptr);
    EXPECT_EQ(cameras->Vehicle(), nullptr);
    EXPECT_EQ(game->VehicleArea()->ChildCount(), 0);
}

// Making the level sends no Start event yet; that waits for the first frame, as do the sound
// levels and analytics checked after it.
TEST_F(GameManagerTest, BeforeTheFirstFrameTheSavedOptionsApplyAndTheMapStarts) {
    player->enableSound = false;
    std::vector<float> levels;
    // Each call adds two numbers, so a list of exactly {0, 0} means one call, with music and
    // effects both silenced.
    game::GameOptions::SetSoundLevelsHook([&](float music, float sfx) {
        levels.push_back(music);
        levels.push_back(sfx);
    });
    MakeLevel();
    EXPECT_TRUE(Events("progression").empty());
    rt->RunFrames(1);
    EXPECT_EQ(levels, (std::vector<float>{0, 0}));
    EXPECT_TRUE(engine::Analytics::IsInitialized());
    const auto starts = Events("progression");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0]["status"], "Start");
    EXPECT_EQ(starts[0]["progression"], "Map 1");
}

// Each step uses new amounts, so what the step before stored cannot pass for a fresh save: after
// 500 has been stored on pause, the resume has to store 600.
TEST_F(GameManagerTest, PauseResumeAndQuitSaveMoneyAndDiamonds) {
    GameManager* game = MakeLevel();
    struct Step {
        int money, diamond;
        std::function<void()> moment;
    };
    const std::vector<Step> steps = {
        {500, 1, [&] { rt->SendAppPause(true); }},
        {600, 2, [&] { rt->SendAppPause(false); }},
        {700, 3, [&] { rt->SendAppQuit(); }},
    };
    for (const Step& s : steps) {
        game->SetMoney(s.money);
        game->SetDiamond(s.diamond);
        // The fallback of -1 applies while the save has no money entry, and it differs from the
        // amounts of all three steps.
        EXPECT_NE(Stored().value("money", -1), s.money) << "money reaches the save only when saved";
        s.moment();
        EXPECT_EQ(Stored()["money"], s.money);
        EXPECT_EQ(Stored()["diamond"], s.diamond);
    }
}

// --- Money, diamonds, items -----------------------------------------------------------------

TEST_F(GameManagerTest, WritingMoneyOrDiamondsWithTheirValueEmitsNothing) {
    GameManager* game = MakeLevel();
    EventCounter money, diamond;
    // Attached after the level was made, so events sent during creation are not counted.
    money.Attach(MakeOwner(), Events::MONEY_CHANGED);
    diamond.Attach(MakeOwner(), Events::DIAMOND_CHANGED);
    // Writing the value already held is no change and stays silent. The later writes differ by 5
    // and 1 and emit once each.
    game->SetMoney(game->Money());
    game->SetDiamond(game->Diamond());
    EXPECT_EQ(money.count + diamond.count, 0);
    game->SetMoney(game->Money() + 5);
    game->SetDiamond(game->Diamond() + 1);
    EXPECT_EQ(money.count, 1);
    EXPECT_EQ(diamond.count, 1);
}

// The item's type picks the counter and its amount is added; a null item is ignored. Both counters
// start at 0 here, so the totals equal the amounts.
TEST_F(GameManagerTest, CollectedItemsCreditTheirCounter) {
    GameManager* game = MakeLevel();
    game::Item coin, gem;
    coin.type = game::Item::Type::Money;
    coin.amount = 120;
    gem.type = game::Item::Type::Diamond;
    gem.amount = 3;
    game->CollectItem(&coin);
    game->CollectItem(&gem);
    game->CollectItem(nullptr);
    EXPECT_EQ(game->Money(), 120);
    EXPECT_EQ(game->Diamond(), 3);
}

// --- Progress ---------------------------------------------------------------------------------

TEST_F(GameManagerTest, ProgressIsSampledEveryTwentiethOfASecond) {
    GameManager* game = MakeLevel();
    // Uses up one sample so that the wait for the next begins here. Two frames of 1/60 s make
    // about 0.033 s, short of 0.05; the third reaches it, and 30 broken fragments then read as
    // 0.3.
    Sample();
    BreakFragments(30);
    rt->RunFrames(2);
    EXPECT_EQ(game->RawProgress(), 0) << "no sample yet";
    rt->RunFrames(1);
    EXPECT_FLOAT_EQ(game->RawProgress(), 0.3f);
}

// The share covered per frame is progressLerp times the frame time, 3 * 1/60 = 0.05, taken from
// the gap that is left. The shown value therefore slows down as it nears the raw one.
TEST_F(GameManagerTest, TheShownProgressCoversFivePercentOfTheGapPerFrame) {
    // The 0.05 below rests on this value, so a changed tuning stops the test here.
    ASSERT_EQ(game::DataManager::GlobalData()->progressLerp, 3);
    GameManager* game = MakeLevel();
    BreakFragments(50);
    Sample();
    // Read after the sample, when the target is already 0.5, so that the step of a single frame
    // can be measured.
    const float before = game->Progress();
    rt->RunFrames(1);
    EXPECT_NEAR(game->Progress() - before, (0.5f - before) * 0.05f, 1e-5f);
}

// A sample pays the nodes from the old progress, included, up to the new one, excluded, in list
// order and not by percent. The first covers 0 to 0.10 and leaves the node at 0.1, which the
// second then pays, so a node on a boundary is paid once. Milestones are numbered money 1, diamond
// 2, clear 3 and finish 4, which differs from ProgressNode::Type.
TEST_F(GameManagerTest, AJumpPaysEveryNodeItPassesInListOrder) {
    GameManager* game = MakeLevel({MakeNode(Node::Start, 0), MakeNode(Node::Diamond, 0.3f, 2),
                                   MakeNode(Node::Money, 0.1f, 100), MakeNode(Node::Money, 0.45f, 300),
                                   MakeNode(Node::Clear, 0.6f)});
    BreakFragments(10);
    Sample();
    EXPECT_EQ(Milestones(), std::vector<int>{}) << "the Start node at 0 pays nothing";
    BreakFragments(35);  // 0.10 -> 0.45
    Sample();
    // [0.10, 0.45): the diamond node, then the money node at 0.1; the node at exactly 0.45 waits.
    EXPECT_EQ(Milestones(), (std::vector<int>{2, 1}));
    auto rewards = Rewards(game);
    ASSERT_EQ(rewards.size(), 2u);
    EXPECT_EQ(rewards[0]->type, game::Item::Type::Diamond);
    EXPECT_EQ(rewards[0]->amount, 2);
    EXPECT_EQ(rewards[1]->type, game::Item::Type::Money);
    EXPECT_EQ(rewards[1]->amount, 100);
    // Progress goes to 0.46, past the node that waited at 0.45 and still short of the clear node
    // at 0.6.
    BreakFragments(1);
    Sample();
    EXPECT_EQ(Milestones(), (std::vector<int>{2, 1, 1}));
    EXPECT_FALSE(game->AreaCleared());
}

// With nothing broken the range from 0 to 0 is empty and pays nothing. One fragment opens the
// range from 0 to 0.01, which includes the node at 0.
TEST_F(GameManagerTest, ANodeAtZeroIsPaidByTheFirstSampleAboveZero) {
    GameManager* game = MakeLevel({MakeNode(Node::Money, 0, 50)});
    Sample();
    EXPECT_TRUE(Milestones().empty());
    BreakFragments(1);
    Sample();
    EXPECT_EQ(Milestones(), std::vector<int>{1});
    ASSERT_EQ(Rewards(game).size(), 1u);
    EXPECT_EQ(Rewards(game)[0]->amount, 50);
}

// The amount is split over four items and rounded up for each: 10 / 4 becomes 3, so 12 is paid in
// total. A reward can thus pay slightly more than its node states.
TEST_F(GameManagerTest, RewardsBurstIntoItemsAroundTheVehicle) {
    GameManager* game = MakeLevel({MakeNode(Node::Money, 0, 10)});
    BreakFragments(5);
    Sample();
    rt->RunFrames(2);
    EXPECT_TRUE(Rewards(game).empty()) << "the burst removes itself";
    int coins = 0, total = 0;
    for (engine::Transform* c : game->ItemArea()->Children()) {
        auto* item = c->Owner().GetComponent<game::Item>();
        ASSERT_NE(item, nullptr);
        ++coins;
        total += item->amount;
    }
    EXPECT_EQ(coins, 4);
    EXPECT_EQ(total, 12) << "each of 4 items carries ceil(10 / 4)";
}

// One sample takes progress from 0 to 0.6, past the clear node. That marks the area cleared, emits
// AREA_CLEARED, adds the next map to the save, writes the save, and reports the map being played
// as complete.
TEST_F(GameManagerTest, TheClearNodeUnlocksTheNextMapAndCompletesThisOne) {
    GameManager* game = MakeLevel({MakeNode(Node::Clear, 0.5f)});
    EventCounter cleared;
    cleared.Attach(MakeOwner(), Events::AREA_CLEARED);
    game::MapData* map2 = Map("Map 2");
    // The map must be locked at first, or finding it in the save later would prove nothing.
    ASSERT_FALSE(player->HasMap(map2));
    BreakFragments(60);
    Sample();
    EXPECT_EQ(cleared.count, 1);
    EXPECT_TRUE(game->AreaCleared());
    EXPECT_TRUE(player->HasMap(map2));
    bool saved = false;
    const nlohmann::json stored = Stored();
    for (const auto& m : stored["maps"]) saved |= m["name"] == "Map 2";
    EXPECT_TRUE(saved) << "unlocking saves";
    EXPECT_EQ(Milestones(), std::vector<int>{3});
    const auto progression = Events("progression");
    ASSERT_FALSE(progression.empty());
    EXPECT_EQ(progression.back()["status"], "Complete");
    EXPECT_EQ(progression.back()["progression"], "Map 1");
    // Progress moves on to 0.7, and the node at 0.5 now lies behind the sampled range.
    BreakFragments(10);
    Sample();
    EXPECT_EQ(cleared.count, 1) << "a node is paid once";
}

// Map 2 already has an entry with 0.4 when this level is cleared. Unlocking has to leave that
// entry alone, or replaying an earlier map would cost the player progress.
TEST_F(GameManagerTest, ClearingAgainKeepsTheProgressOfAMapAlreadyReached) {
    player->SaveMap(Map("Map 2"), 0.4f);
    MakeLevel({MakeNode(Node::Clear, 0.5f)});
    BreakFragments(60);
    Sample();
    EXPECT_FLOAT_EQ(player->GetMapProgress(Map("Map 2")), 0.4f);
}

// Without a clear node, 0.96 makes the area finished but not cleared. The check that runs once a
// second finds it in that state, emits AREA_FINISHED again and marks it cleared, which ends the
// repetition. Listeners must therefore cope with hearing the event twice.
TEST_F(GameManagerTest, PassingTheFinishWithoutAClearEmitsFinishedTwiceThenStops) {
    GameManager* game = MakeLevel({MakeNode(Node::Money, 0.2f, 10)});
    EventCounter finished;
    finished.Attach(MakeOwner(), Events::AREA_FINISHED);
    BreakFragments(96);
    Sample();
    EXPECT_EQ(finished.count, 1);
    EXPECT_TRUE(game->AreaFinished());
    EXPECT_FALSE(game->AreaCleared());
    EXPECT_EQ(Milestones(), (std::vector<int>{1, 4}));
    // One frame more than a second at 60 frames per second, so the check has run once.
    rt->RunFrames(61);
    EXPECT_EQ(finished.count, 2) << "the once-a-second finish check";
    EXPECT_TRUE(game->AreaCleared());
    rt->RunFrames(180);
    EXPECT_EQ(finished.count, 2);
    EXPECT_EQ(Milestones(), (std::vector<int>{1, 4})) << "the check sends no milestone";
}

// The clear node at 0.8 and the finish fall into the same sample and are reported in that order, 3
// then 4. The area is cleared by the time the once-a-second check runs, so three more seconds
// bring no second event.
TEST_F(GameManagerTest, PassingTheFinishAfterTheClearEmitsFinishedOnce) {
    GameManager* game = MakeLevel({MakeNode(Node::Clear, 0.8f)});
    EventCounter finished, cleared;
    finished.Attach(MakeOwner(), Events::AREA_FINISHED);
    cleared.Attach(MakeOwner(), Events::AREA_CLEARED);
    BreakFragments(95);  // 0.95 reads as finished: 1
    Sample();
    EXPECT_FLOAT_EQ(game->RawProgress(), 1.0f);
    EXPECT_EQ(cleared.count, 1);
    EXPECT_EQ(finished.count, 1);
    EXPECT_EQ(Milestones(), (std::vector<int>{3, 4}));
    rt->RunFrames(180);
    EXPECT_EQ(finished.count, 1);
}

TEST_F(GameManagerTest, TheClearTargetIsTheFirstClearNode) {
    GameManager* game =
        MakeLevel({MakeNode(Node::Money, 0.2f), MakeNode(Node::Clear, 0.7f), MakeNode(Node::Clear, 0.9f)});
    EXPECT_FLOAT_EQ(game->ClearTargetProgress(), 0.7f);
    // Emptying the list shows that the second call does not search it again. Nodes changed after
    // the first call therefore do not move the target.
    game->progressNodes.clear();
    EXPECT_FLOAT_EQ(game->ClearTargetProgress(), 0.7f) << "computed once, then kept";
}

// Progress does not go below 0, so -1 can be told from a real target. Callers have to test for it
// before they use the result as a position.
TEST_F(GameManagerTest, ALevelWithoutAClearNodeHasNoClearTarget) {
    GameManager* game = MakeLevel({MakeNode(Node::Money, 0.2f)});
    // Opened after the level was made, so the line found below comes from the call itself.
    engine::LogCapture log;
    EXPECT_EQ(game->ClearTargetProgress(), -1);
    EXPECT_FALSE(log.Lines().empty());
}

// Both nodes lie below 0.20 and are paid by one sample, which makes two events. The member
// eventfields is filled for one event and emptied after it, so no field runs on into the next.
TEST_F(GameManagerTest, EachMilestoneCarriesOneFieldNamedAfterTheMap) {
    GameManager* game = MakeLevel({MakeNode(Node::Money, 0.05f, 10), MakeNode(Node::Money, 0.1f, 10)});
    BreakFragments(20);
    Sample();
    const auto design = Events("design");
    ASSERT_EQ(design.size(), 2u);
    for (const auto& e : design) {
        EXPECT_EQ(e["fields"].size(), 1u) << e.dump();
        EXPECT_EQ(e["fields"]["Map 1"], 1);
    }
    EXPECT_TRUE(game->eventfields.empty()) << "emptied after each event";
}

// Two keys of different types are stored, so clearing a single key or a single type would not
// pass.
TEST_F(GameManagerTest, TheDesignersToolDeletesEveryStoredSetting) {
    GameManager* game = MakeLevel();
    engine::SettingsStore::SetInt("volume", 3);
    engine::SettingsStore::SetString("name", "x");
    game->DeleteAllPlayerPref();
    EXPECT_FALSE(engine::SettingsStore::HasKey("volume"));
    EXPECT_FALSE(engine::SettingsStore::HasKey("name"));
}

TEST_F(GameManagerTest, TheNextLevelFollowsTheActiveMap) {
    GameManager* game = MakeLevel();
    EXPECT_EQ(game->NextLevel(), Map("Map 2"));
}

// --- Requests of the user interface -----------------------------------------------------------

TEST_F(GameManagerTest, BuyingAnUpgradeWithExactlyItsPriceLeavesNothing) {
    GameManager* game = MakeLevel();
    const game::VehicleData::UpgradeInfo& info = roller->upgrades.front();
    // Money equal to the price is enough. The first price buys the step from level 0 to level 1,
    // so prices[0] belongs to a vehicle without upgrades.
    game->SetMoney(info.prices[0]);
    EventCounter money, upgraded;
    money.Attach(MakeOwner(), Events::MONEY_CHANGED);
    upgraded.Attach(MakeOwner(), Events::VEHICLE_UPGRADED);
    Request(Events::UI_BUTTON_UPGRADE_ITEM, static_cast<engine::DataAsset*>(info.data));
    EXPECT_EQ(game->Money(), 0);
    EXPECT_EQ(money.count, 1);
    EXPECT_EQ(upgraded.count, 1);
    EXPECT_EQ(player->GetUpgradeLevel(roller, info.data), 1);
    // The new level is already in the stored save, so the purchase saves by itself without waiting
    // for a pause or quit.
    EXPECT_EQ(Stored()["vehicles"][0]["upgrades"][0]["level"], 1);
}

// A refused request must leave money and level alone and emit nothing. The first row, one below
// the price, and the test above, exactly at it, fix the limit from both sides.
TEST_F(GameManagerTest, UpgradeRequestsThatCannotBeServedStopSilently) {
    GameManager* game = MakeLevel();
    const game::VehicleData::UpgradeInfo& info = roller->upgrades.front();
    // An upgrade kind the roller does not offer.
    game::UpgradeData* foreign = nullptr;
    // Looks for an excavator upgrade whose data asset the roller lacks; if there are several, the
    // last one stays. The assert after the loop is needed because a null here would merely repeat
    // the "nothing chosen" row.
    for (const auto& other : excavator->upgrades) {
        bool offered = false;
        for (const auto& own : roller->upgrades) offered |= own.data == other.data;
        if (!offered) foreign = other.data;
    }
    ASSERT_NE(foreign, nullptr);
    struct Case {
        const char* what;
        int money;
        int level;
        engine::DataAsset* payload;
    };
    // Each price buys one level, so the number of prices is also the highest level. With three
    // prices, level 3 is the top and no price is left to look up.
    const int top = static_cast<int>(info.prices.size());
    const std::vector<Case> cases = {
        {"one short of the price", info.prices[0] - 1, 0, info.data},
        {"at the highest level", 1000000, top, info.data},
        {"not an upgrade of this vehicle", 1000000, 0, foreign},
        {"not an upgrade at all", 1000000, 0, roller},
        {"nothing chosen", 1000000, 0, nullptr},
    };
    for (const Case& c : cases) {
        game->SetMoney(c.money);
        if (c.level > 0) player->SaveVehicleUpgrade(roller, info.data, c.level);
        // A level saved by one row stays for the rows after it, so each row compares with the
        // level read just before its request and not with a fixed number.
        const int before = player->GetUpgradeLevel(roller, info.data);
        EventCounter upgraded;
        upgraded.Attach(MakeOwner(), Events::VEHICLE_UPGRADED);
        Request(Events::UI_BUTTON_UPGRADE_ITEM, c.payload);
        EXPECT_EQ(game->Money(), c.money) << c.what;
        EXPECT_EQ(upgraded.count, 0) << c.what;
        EXPECT_EQ(player->GetUpgradeLevel(roller, info.data), before) << c.what;
    }
}

// The new vehicle takes over the old one's pose, parent and camera. The pose is set away from the
// spawn point first, since otherwise a vehicle placed at the spawn point would pass too.
TEST_F(GameManagerTest, EquippingAnOwnedVehicleReplacesTheLiveOneInPlace) {
    GameManager* game = MakeLevel();
    rt->RunFrames(1);
    game::Vehicle* old = game->Vehicle();
    const engine::Vec3 pose(-5, 0, 12);
    const engine::Quat turn = engine::Mathf::AngleAxis(90, engine::Vec3(0, 1, 0));
    old->GetTransform().SetPositionAndRotation(pose, turn);
    // Owning the vehicle is what allows the request. The save now lists the excavator after the
    // roller, hence index 1 below.
    player->SaveVehicle(excavator);
    EventCounter equipped;
    equipped.Attach(MakeOwner(), Events::VEHICLE_EQUIPED);
    Request(Events::UI_VEHICLE_EQUIP, static_cast<engine::DataAsset*>(excavator));
    game::Vehicle* now = game->Vehicle();
    ASSERT_NE(now, nullptr);
    EXPECT_NE(now, old);
    EXPECT_EQ(now->Owner().name, "Test Excavator");
    EXPECT_EQ(now->GetTransform().Parent(), game->VehicleArea());
    EXPECT_NEAR(glm::distance(now->GetTransform().Position(), pose), 0, 1e-4f);
    // A quaternion and its negative describe the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_NEAR(std::abs(glm::dot(now->GetTransform().Rotation(), turn)), 1, 1e-5f);
    EXPECT_EQ(cameras->Vehicle(), now);
    EXPECT_EQ(player->vehicleIndex, 1);
    EXPECT_EQ(Stored()["vehicleIndex"], 1);
    EXPECT_EQ(equipped.count, 1);
    // The old vehicle is removed by the end of this frame, so the children are counted after it.
    rt->RunFrames(1);
    EXPECT_EQ(game->VehicleArea()->ChildCount(), 1) << "the old vehicle is gone";
}

// The request is still saved and answered with VEHICLE_EQUIPED, so a screen waiting for the event
// is not left hanging. Only the live object stays as it is.
TEST_F(GameManagerTest, EquippingTheEquippedVehicleSavesAndTellsWithoutReplacingIt) {
    GameManager* game = MakeLevel();
    game::Vehicle* live = game->Vehicle();
    EventCounter equipped;
    equipped.Attach(MakeOwner(), Events::VEHICLE_EQUIPED);
    // No save may exist yet, or finding one afterwards would not show that this request wrote it.
    ASSERT_FALSE(engine::SaveStore::Has(game::PlayerData::SAVE_KEY));
    Request(Events::UI_VEHICLE_EQUIP, static_cast<engine::DataAsset*>(roller));
    EXPECT_EQ(game->Vehicle(), live);
    EXPECT_EQ(equipped.count, 1);
    EXPECT_TRUE(engine::SaveStore::Has(game::PlayerData::SAVE_KEY));
}

// The excavator is in the catalogue but not in the save, and it is the save that decides
// ownership.
TEST_F(GameManagerTest, AVehicleNotOwnedCannotBeEquipped) {
    GameManager* game = MakeLevel();
    game::Vehicle* live = game->Vehicle();
    EventCounter equipped;
    equipped.Attach(MakeOwner(), Events::VEHICLE_EQUIPED);
    Request(Events::UI_VEHICLE_EQUIP, static_cast<engine::DataAsset*>(excavator));
    EXPECT_EQ(game->Vehicle(), live);
    EXPECT_EQ(game->VehicleData(), roller);
    EXPECT_EQ(equipped.count, 0);
    EXPECT_EQ(player->vehicleIndex, 0);
}

// Buying and equipping are separate requests: the vehicle joins the save, while the roller stays
// in use and the index stays at 0.
TEST_F(GameManagerTest, BuyingAVehicleTakesItsPriceAndKeepsTheEquippedOne) {
    GameManager* game = MakeLevel();
    game->SetMoney(excavator->price + 10);
    // The controller's listeners run before those registered after it (the screens').
    int moneySeenByScreen = -1;
    EventBus::Listen(Events::UI_VEHICLE_PURCHASE, MakeOwner("Screen"),
                     [&] { moneySeenByScreen = game->Money(); });
    EventCounter purchased;
    purchased.Attach(MakeOwner(), Events::VEHICLE_PURCHASED);
    Request(Events::UI_VEHICLE_PURCHASE, static_cast<engine::DataAsset*>(excavator));
    EXPECT_EQ(game->Money(), 10);
    // Both listeners ran in the same emit, and the screen already saw the 10 left after payment. A
    // screen can therefore redraw from the controller's state inside its own listener.
    EXPECT_EQ(moneySeenByScreen, 10);
    EXPECT_EQ(purchased.count, 1);
    EXPECT_TRUE(player->HasVehicle(excavator));
    EXPECT_EQ(Stored()["vehicles"].size(), 2u);
    EXPECT_EQ(game->VehicleData(), roller);
    EXPECT_EQ(player->vehicleIndex, 0);
}

// A refused purchase takes no money and emits nothing. The first row has 999 for a price of 1000,
// so it sits just below the limit.
TEST_F(GameManagerTest, VehiclePurchasesThatCannotBeServedStopSilently) {
    GameManager* game = MakeLevel();
    player->SaveVehicle(excavator);
    game::VehicleData* owned = excavator;
    // A second, unowned vehicle of the catalogue, priced above the money.
    game::VehicleData dear;
    dear.name = "Dear";
    dear.price = 1000;
    struct Case {
        const char* what;
        int money;
        engine::DataAsset* payload;
    };
    const std::vector<Case> cases = {
        {"one short of the price", 999, &dear},
        {"already owned", 1000000, owned},
        {"nothing chosen", 1000000, nullptr},
    };
    for (const Case& c : cases) {
        game->SetMoney(c.money);
        EventCounter purchased;
        purchased.Attach(MakeOwner(), Events::VEHICLE_PURCHASED);
        Request(Events::UI_VEHICLE_PURCHASE, c.payload);
        EXPECT_EQ(game->Money(), c.money) << c.what;
        EXPECT_EQ(purchased.count, 0) << c.what;
    }
    EXPECT_FALSE(player->HasVehicle(&dear));
}

// The choices reach the player data at once, but writing them to the store is left to a later
// save. The quality arrives as the text "Ultra" and is turned into the matching level.
TEST_F(GameManagerTest, OptionsRequestsReachTheSaveWithoutSaving) {
    MakeLevel();
    Request(Events::UI_BUTTON_SWITCH_AUDIO, false);
    Request(Events::UI_BUTTON_SWITCH_HAPTIC, false);
    Request(Events::UI_BUTTON_SELECTOR_QUALITY, "Ultra");
    EXPECT_FALSE(player->enableSound);
    EXPECT_FALSE(player->enableHaptic);
    EXPECT_EQ(player->qualityLevel, game::QualityData::QualityLevelType::Ultra);
    EXPECT_FALSE(engine::SaveStore::Has(game::PlayerData::SAVE_KEY));
}

// Map 2 has no entry in the save, so the request is dropped before anything is saved or loaded.
TEST_F(GameManagerTest, ALockedMapCannotBePicked) {
    GameManager* game = MakeLevel();
    game->SetMoney(40);
    Request(Events::UI_BUTTON_MAP_ITEM, static_cast<engine::DataAsset*>(Map("Map 2")));
    EXPECT_EQ(player->levelName, "Map 1");
    EXPECT_FALSE(engine::SaveStore::Has(game::PlayerData::SAVE_KEY));
    // A scene change takes effect in the following frame, so one has to run before its absence
    // means anything.
    rt->RunFrames(1);
    EXPECT_EQ(engine::SceneManager::ActiveScenePath(), "scenes/map_1");
}

// Continuing requires a cleared area. Without it, neither the level name nor the store is touched.
TEST_F(GameManagerTest, ContinuingBeforeTheClearGoesNowhere) {
    MakeLevel();
    Request(Events::UI_BUTTON_CONTINUE);
    EXPECT_EQ(player->levelName, "Map 1");
    EXPECT_FALSE(engine::SaveStore::Has(game::PlayerData::SAVE_KEY));
}

TEST_F(GameManagerTest, ContinuingAfterTheClearSavesAndLoadsTheNextMap) {
    GameManager* game = MakeLevel({MakeNode(Node::Clear, 0.2f)});
    BreakFragments(30);
    Sample();
    ASSERT_TRUE(game->AreaCleared());
    game->SetMoney(321);
    game->SetDiamond(4);
    // Shown progress trails the raw 0.3. Half a second lets it climb, so the value saved for the
    // map can be told from 0.
    rt->RunFrames(30);
    // Read before the request, as the request stores this value and starts the change of scene.
    const float shown = game->Progress();
    Request(Events::UI_BUTTON_CONTINUE);
    const nlohmann::json saved = Stored();
    EXPECT_EQ(saved["money"], 321);
    EXPECT_EQ(saved["diamond"], 4);
    EXPECT_EQ(saved["levelName"], "Map 2");
    EXPECT_FLOAT_EQ(player->GetMapProgress(Map("Map 1")), shown) << "the left map keeps its shown progress";
    const auto progression = Events("progression");
    EXPECT_EQ(progression.back()["status"], "Start");
    EXPECT_EQ(progression.back()["progression"], "Map 1") << "sent before the switch";
    // The save already names Map 2, but the active scene changes only when the next frame runs.
    rt->RunFrames(1);
    EXPECT_EQ(engine::SceneManager::ActiveScenePath(), "scenes/map_2");
}

// A map counts as reached once the save has an entry for it, here with 0.25. The area is not
// cleared in this test, so picking a map does not depend on that as continuing does.
TEST_F(GameManagerTest, PickingAReachedMapSavesAndLoadsIt) {
    player->SaveMap(Map("Map 2"), 0.25f);
    GameManager* game = MakeLevel();
    game->SetMoney(77);
    Request(Events::UI_BUTTON_MAP_ITEM, static_cast<engine::DataAsset*>(Map("Map 2")));
    EXPECT_EQ(Stored()["money"], 77);
    EXPECT_EQ(Stored()["levelName"], "Map 2");
    rt->RunFrames(1);
    EXPECT_EQ(engine::SceneManager::ActiveScenePath(), "scenes/map_2");
}

}  // namespace
