/*
 * Lets the automatic player loose in a small level and checks where it heads, how its stick
 * reaches the game and when it changes state between crushing, selling and backing off. Level
 * builds the world, Bot then starts the run, and stepping frames does the rest. Without a joystick
 * in the scene the stick value goes straight to the event bus; with one it goes in as a gamepad.
 * The later tests cover the field's bounds and the summary and percentiles of the run recorder.
 */
#include <nlohmann/json.hpp>
#include <variant>

#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/VirtualJoystick.h"
#include "game/base/Base.h"
#include "game/base/BaseSell.h"
#include "game/core/AutoPlayer.h"
#include "game/core/Events.h"
#include "game/core/GameRun.h"
#include "game/core/MapBounds.h"
#include "game/core/RunRecorder.h"
#include "game/core/RunStats.h"
#include "game/vehicle/PlayerInput.h"
#include "game/vehicle/VehicleBasket.h"
#include "tests/game/core/LevelFixture.h"

using core_test::LevelFixture;
using game::AutoPlayer;
using State = AutoPlayer::State;

namespace {

// A level with its fragments north of the vehicle, a sell zone west of it, and the automatic
// player on a survivor, as `--autoplay` makes it.
class AutoPlayerTest : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        // Input and RunStats are global: a stick held by an earlier bot or counts from an earlier
        // run would leak into this test.
        engine::Input::Reset();
        game::RunStats::Reset();
    }
    void TearDown() override {
        // Lets go of the stick the bot may still be holding as a gamepad.
        engine::Input::Reset();
        LevelFixture::TearDown();
    }
    // Makes 20 fragments, the total the summary test expects, and moves their building to the
    // exact point that tests compare with the bot's target.
    game::GameManager* Level() {
        game::GameManager* game = MakeLevel({}, 20);
        building->GetTransform().SetPosition(engine::Vec3(3, 0, 20));
        engine::SceneObject* baseObject = engine::SceneObject::Create("Base");
        base = baseObject->AddComponent<game::Base>();
        engine::SceneObject* zone = engine::SceneObject::Create("Sell", &baseObject->transform);
        zone->transform.SetPosition(engine::Vec3(-15, 0, 4));
        sell = zone->AddComponent<game::BaseSell>();
        base->sellArea = sell;
        return game;
    }
    // The run creates the player, so the instance is read only after Begin.
    AutoPlayer* Bot() {
        game::GameRun::Begin({/*autoplay=*/true, /*quiet=*/true});
        return AutoPlayer::instance.Get();
    }
    // The payload slot is a variant. If it holds something other than a Vec2, the result is -9 on
    // both axes, far outside a stick's range, so a comparison with the bot's stick fails instead
    // of matching a zero.
    static engine::Vec2 Published() {
        const auto slot = game::EventBus::GetPayload(game::Events::INPUT_JOYSTICK_MOVE);
        const engine::Vec2* v = std::get_if<engine::Vec2>(&slot);
        return v ? *v : engine::Vec2(-9);
    }

    game::Base* base = nullptr;
    game::BaseSell* sell = nullptr;
};

TEST_F(AutoPlayerTest, DrivesToTheFragmentsThroughTheBusWithoutAJoystick) {
    game::GameManager* game = Level();
    AutoPlayer* bot = Bot();
    ASSERT_NE(bot, nullptr);
    rt->RunFrames(2);
    EXPECT_EQ(bot->CurrentState(), State::Crush);
    ASSERT_TRUE(bot->HasTarget());
    EXPECT_EQ(bot->Target(), engine::Vec3(3, 0, 20));
    EXPECT_GT(glm::length(bot->Stick()), 0.25f);
    EXPECT_EQ(Published(), bot->Stick()) << "published as the joystick would";
    const float before = glm::distance(game->Vehicle()->GetTransform().Position(), bot->Target());
    // A second and a half of driving must bring the vehicle more than 3 units closer.
    rt->RunFrames(90);
    EXPECT_LT(glm::distance(game->Vehicle()->GetTransform().Position(), bot->Target()), before - 3);
}

TEST_F(AutoPlayerTest, HoldsTheScenesJoystickLikeAGamepad) {
    Level();
    engine::SceneObject* ui = engine::SceneObject::Create("Joystick");
    // Inactive until PlayerInput has its joystick, so it never goes live without one.
    ui->SetActive(false);
    ui->AddComponent<engine::RectTransform>();
    auto* stick = ui->AddComponent<engine::VirtualJoystick>();
    auto* input = ui->AddComponent<game::PlayerInput>();
    input->joystick = stick;
    ui->SetActive(true);
    AutoPlayer* bot = Bot();
    rt->RunFrames(3);
    EXPECT_GT(glm::length(bot->Stick()), 0.25f);
    // The value enters as the gamepad's stick unchanged, then passes through the joystick to
    // PlayerInput and the bus, hence the exact comparison here and a small tolerance after it.
    EXPECT_EQ(engine::Input::GamepadLeftStick(), bot->Stick());
    EXPECT_NEAR(glm::distance(input->Direction(), bot->Stick()), 0, 1e-4f);
    EXPECT_NEAR(glm::distance(Published(), bot->Stick()), 0, 1e-4f) << "the joystick reported it";
}

TEST_F(AutoPlayerTest, TakesAFullCartToTheSellZoneAndComesBack) {
    game::GameManager* game = Level();
    game::VehicleBasket* cart = game->Vehicle()->basket.Get();
    AutoPlayer* bot = Bot();
    rt->RunFrames(2);
    while (!cart->IsFull()) cart->RegisterPos();
    // Each RegisterPos call takes a slot, so the cart is full without any crushing, and that alone
    // must send the bot to the zone.
    rt->RunFrames(2);
    EXPECT_EQ(bot->CurrentState(), State::ToSell);
    EXPECT_EQ(bot->Target(), sell->GetTransform().Position());
    // Called by hand to spare the drive; the bot notices on the next frame and counts a visit.
    sell->OnVehicleEnter();
    rt->RunFrames(1);
    EXPECT_EQ(bot->CurrentState(), State::Sell);
    EXPECT_EQ(bot->SellVisits(), 1);
    // Nothing is sold here (the slots were only reserved): it gives up waiting in the end and
    // crushes on for a while before it tries the sell zone again.
    rt->RunFrames(static_cast<int>((bot->sellWaitMax + 0.5f) * 60));
    EXPECT_EQ(bot->CurrentState(), State::Crush);
    // The cart is still full, so it is the pause after giving up that keeps the bot from heading
    // straight back.
    rt->RunFrames(60);
    EXPECT_EQ(bot->CurrentState(), State::Crush);
    EXPECT_EQ(bot->SellVisits(), 1);
}

TEST_F(AutoPlayerTest, NoHeadwayBacksOffAndLeavesThatTargetAlone) {
    game::GameManager* game = Level();
    // The bot still pushes the stick, but the vehicle cannot answer, which is what being stuck
    // looks like to it.
    game->Vehicle()->speedMax = 0;  // held fast
    AutoPlayer* bot = Bot();
    // The extra 0.2 s is 12 frames: enough to enter the back-off, too little to finish it.
    rt->RunFrames(static_cast<int>((bot->stuckTime + 0.2f) * 60));
    EXPECT_EQ(bot->StuckCount(), 1);
    EXPECT_EQ(bot->CurrentState(), State::BackOff);
    // Backing off is active steering, not waiting with the stick at rest.
    EXPECT_GT(glm::length(bot->Stick()), 0.5f);
    rt->RunFrames(static_cast<int>((bot->backOffTime + 0.2f) * 60));
    EXPECT_EQ(bot->CurrentState(), State::Crush);
    ASSERT_TRUE(bot->HasTarget());
    // Fragments of one building share its point, so the target reads the same although the bot has
    // moved on to another fragment.
    EXPECT_EQ(bot->Target(), engine::Vec3(3, 0, 20)) << "the next fragment of the same building";
}

TEST_F(AutoPlayerTest, TheFieldsEdgeHoldsTheVehicle) {
    game::GameManager* game = Level();
    auto* bounds = engine::SceneObject::Create("Border")->AddComponent<game::MapBounds>();
    // The bounds are flat: the second component is z, and height is left alone. Clamping (-12, 1,
    // 40) moves x to -10 and z to 30 but keeps y at 1.
    bounds->min = engine::Vec2(-10, -5);
    bounds->max = engine::Vec2(10, 30);
    EXPECT_TRUE(bounds->Contains(engine::Vec3(0, 3, 0)));
    EXPECT_EQ(bounds->Clamp(engine::Vec3(-12, 1, 40)), engine::Vec3(-10, 1, 30));
    engine::Transform& vehicle = game->Vehicle()->GetTransform();
    // Outside on both axes, so a single frame must correct x from 25 to 10 and z from -9 to -5.
    vehicle.SetPosition(engine::Vec3(25, 0, -9));
    rt->RunFrames(1);
    EXPECT_EQ(vehicle.Position(), engine::Vec3(10, 0, -5));
}

// --- The run's summary --------------------------------------------------------------------

TEST_F(AutoPlayerTest, TheSummaryCarriesTheRunsFacts) {
    game::GameManager* game = Level();
    // The recorder exists without the automatic player too, and the summary has to say that
    // autoplay was off.
    game::GameRun::Begin({/*autoplay=*/false, /*quiet=*/true});
    game::RunRecorder* recorder = game::RunRecorder::instance.Get();
    ASSERT_NE(recorder, nullptr);
    rt->RunFrames(3);
    BreakFragments(5);
    game->SetMoney(40);
    for (double ms : {3.0, 1.0, 2.0}) recorder->AddFrameTime(ms);
    // Collected last, so the broken fragments, the money and the frame times are all in it.
    game::RunRecorder::Summary s = recorder->Collect();
    for (const char* key :
         {"scene", "frames", "seconds", "money", "diamond", "fragmentsTotal", "fragmentsBroken",
          "resourcesDropped", "resourcesCollected", "resourcesSold", "coinsPaid", "progress", "areaCleared",
          "areaFinished", "frameMsMedian", "frameMsP99"})
        EXPECT_TRUE(s.count(key)) << key;
    // std::get throws if the entry holds another type, so these lines fix the type of each value
    // as well as its content.
    EXPECT_EQ(std::get<std::string>(s["scene"]), "scenes/map_1");
    EXPECT_EQ(std::get<std::int64_t>(s["frames"]), 3);
    EXPECT_EQ(std::get<std::int64_t>(s["money"]), 40);
    EXPECT_EQ(std::get<std::int64_t>(s["fragmentsTotal"]), 20);
    EXPECT_EQ(std::get<std::int64_t>(s["fragmentsBroken"]), 5);
    EXPECT_FALSE(std::get<bool>(s["autoplay"]));
    EXPECT_GT(std::get<double>(s["frameMsMedian"]), 0);
}

TEST(RunRecorderTest, PercentilesOfTheFrameTimes) {
    // Scene objects need a live runtime, but percentiles need no level, so this test does without
    // the fixture.
    engine::Runtime rt;
    auto* recorder = engine::SceneObject::Create("Run")->AddComponent<game::RunRecorder>();
    EXPECT_EQ(recorder->FrameMsPercentile(0.5), 0) << "no frames yet";
    for (int i = 1; i <= 100; ++i) recorder->AddFrameTime(i);
    // The results fit a zero-based rank of p times 99, rounded: 49.5 goes to 50, which holds 51;
    // 98.01 goes to 98, which holds 99; 1.0 takes the last. Neighbours are not averaged, or the
    // middle would be 50.5.
    EXPECT_EQ(recorder->FrameMsPercentile(0.5), 51);
    EXPECT_EQ(recorder->FrameMsPercentile(0.99), 99);
    EXPECT_EQ(recorder->FrameMsPercentile(1.0), 100);
}

}  // namespace
