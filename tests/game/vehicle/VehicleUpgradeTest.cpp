// Every kind of upgrade applied to the vehicle: turning, magnet radius, part versions with
// their hitboxes, the damage product on every hitbox, cart size and capacity, and the outline
// flash when an upgrade is bought.
#include "engine/content/Assets.h"
#include "engine/core/Destroy.h"
#include "engine/core/Log.h"
#include "engine/render/HighlightEffect.h"
#include "game/tween/TweenColor.h"
#include "tests/game/vehicle/VehicleFixture.h"

namespace {

using namespace vehicle_test;
using Type = game::UpgradeData::Type;

// Each test buys upgrades through Bought, which fills the vehicle data, records the owned levels,
// builds the vehicle and runs one frame. It then reads the result off the vehicle, its drum, its
// cart and its collect area. The bought levels live in the player data and not in the vehicle, so
// a test can change one with SetLevel. The vehicle takes up the new level when it is built again,
// when ApplyUpgrade is called, or when the upgrade event is emitted.
class VehicleUpgradeTest : public VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        drum = engine::Assets::Load<game::UpgradeData>("data/upgrades/roller_drum");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with a
        // null drum.
        ASSERT_NE(drum, nullptr);
        data.name = "Test Roller";
    }

    // The vehicle with `infos` as its upgrades and the given levels bought, after its first frame.
    game::Vehicle* Bought(std::vector<game::VehicleData::UpgradeInfo> infos,
                          const std::vector<std::pair<game::UpgradeData*, int>>& levels,
                          const std::function<void(nlohmann::json&)>& edit = {}) {
        // The data and the owned levels must be in place before MakeVehicle, because the vehicle
        // reads them while it starts up. `data` is a fixture member, so it outlives this call and
        // a later MakeVehicle can use it again.
        data.upgrades = std::move(infos);
        Own(data, levels);
        MakeVehicle(edit);
        Frames(1);
        return vehicle;
    }
    // Writes only the saved level of the first vehicle, matched by upgrade name. A name that is
    // not owned changes nothing, and a vehicle already built keeps its old values until the
    // upgrades are applied again.
    void SetLevel(game::UpgradeData* upgrade, int level) {
        for (auto& u : game::DataManager::PlayerData()->vehicles[0].upgrades)
            if (u.name == upgrade->name) u.level = level;
    }

    // Reads through `vehicle` on each call, so after a rebuild it gives the new vehicle's drum. A
    // pointer kept from before the rebuild would dangle.
    game::VehicleUpgradablePart* Drum() const { return vehicle->efficiencySource.Get(); }
    game::VehicleBasket* Cart() const { return vehicle->basket.Get(); }
    float SphereRadius() const {
        return vehicle->collectArea->GetComponent<engine::SphereCollider>()->Radius();
    }
    // Takes in the hitboxes of the hidden part versions too, not just the current one, so a test
    // can tell whether a multiplier reached them all.
    std::vector<game::Hitbox*> AllHitboxes() const {
        std::vector<game::Hitbox*> all;
        for (auto& info : Drum()->partInfos) all.push_back(info.hitbox.Get());
        return all;
    }

    game::UpgradeData* drum = nullptr;
    game::VehicleData data;
};

// Turn is owned at level 0 while the other three are not owned at all, and both cases must leave
// the defaults. The values on offer differ from the defaults, so reading a first value by mistake
// would show up, for example as a turning speed of 180 instead of 90.
TEST_F(VehicleUpgradeTest, NothingBoughtChangesNothing) {
    game::UpgradeData* turn = Upgrade("Turn");
    game::UpgradeData* magnet = Upgrade("Magnet");
    game::UpgradeData* cart = Upgrade("Cart Size");
    Bought({Info(turn, {{Type::RotSpeedMul, {2}}}), Info(magnet, {{Type::Magnet, {3}}}),
            Info(drum, {{Type::UpgradablePart, {1, 2}}, {Type::DamageMul, {2, 3}}}),
            Info(cart, {{Type::CartSize, {1}}})},
           {{turn, 0}});
    EXPECT_EQ(vehicle->RotSpeed(), 90);
    EXPECT_EQ(vehicle->CollectAreaRadiusMul(), 1);
    EXPECT_EQ(SphereRadius(), 2);  // the template's radius stays until something is bought
    EXPECT_EQ(Drum()->Level(), 0);
    EXPECT_TRUE(Drum()->partInfos[0].part->ActiveSelf());
    EXPECT_FALSE(Drum()->partInfos[1].part->ActiveSelf());
    for (game::Hitbox* h : AllHitboxes()) EXPECT_EQ(h->DamageMul(), 1);
    EXPECT_EQ(Cart()->Level(), 0);
    EXPECT_EQ(Cart()->Capacity(), 48);
}

// Level n takes the n-th value, so level 2 of {1.2, 1.5} is 1.5. From the defaults that gives a
// turning speed of 90 * 1.5 = 135, a radius of 2 * 1.4 = 2.8 and a capacity of 48 * 1.5 = 72.
TEST_F(VehicleUpgradeTest, EachKindReachesItsPart) {
    game::UpgradeData* speed = Upgrade("Speed");
    game::UpgradeData* turn = Upgrade("Turn");
    game::UpgradeData* magnet = Upgrade("Magnet");
    game::UpgradeData* capacity = Upgrade("Cart Capacity");
    {
        // The capture has to exist before the vehicle is built, since that is when a failed lookup
        // would be logged.
        engine::LogCapture log;
        Bought(
            {Info(speed, {{Type::SpeedMul, {1.2f, 1.5f}}}), Info(turn, {{Type::RotSpeedMul, {1.2f, 1.5f}}}),
             Info(magnet, {{Type::Magnet, {1.2f, 1.4f}}}), Info(capacity, {{Type::CartCapacity, {1.5f}}})},
            {{speed, 2}, {turn, 2}, {magnet, 2}, {capacity, 1}});
        EXPECT_TRUE(log.Errors().empty());
    }
    EXPECT_FLOAT_EQ(vehicle->RotSpeedMul(), 1.5f);
    EXPECT_FLOAT_EQ(vehicle->RotSpeed(), 135);
    EXPECT_FLOAT_EQ(vehicle->CollectAreaRadiusMul(), 1.4f);
    EXPECT_FLOAT_EQ(vehicle->collectArea->RadiusMul(), 1.4f);
    EXPECT_FLOAT_EQ(SphereRadius(), 2.8f);
    EXPECT_EQ(Cart()->Capacity(), 72);
    // The speed upgrade is looked up but scales nothing: the top speed and multiplier stay.
    EXPECT_EQ(vehicle->SpeedMax(), 6);
    EXPECT_EQ(vehicle->SpeedMul(), 1);
}

// The value is an index into partInfos: level 1 reads the first value, 1, and so shows the second
// part. Without the upgrade the part at index 0 is shown.
TEST_F(VehicleUpgradeTest, PartVersionSwitchesTheShownPartAndTheHitboxThatDamages) {
    Bought({Info(drum, {{Type::UpgradablePart, {1, 2}}})}, {{drum, 1}});
    EXPECT_EQ(Drum()->Level(), 1);
    EXPECT_FALSE(Drum()->partInfos[0].part->ActiveSelf());
    EXPECT_TRUE(Drum()->partInfos[1].part->ActiveSelf());
    EXPECT_FALSE(Drum()->partInfos[2].part->ActiveSelf());
    EXPECT_EQ(Drum()->CurHitbox(), Drum()->partInfos[1].hitbox.Get());
    EXPECT_EQ(Drum()->CurHitbox()->damage, 20);
    // A fragment only the wider version reaches: x 1.05..1.25, beyond the first drum's 1.0.
    engine::Ref<game::BuildingFrag> edge = MakeFrag(Vec3(1.15f, 0.5f, 1.5f), 30, Vec3(0.2f));
    // One hit of 20 leaves 10 of the fragment's 30 hit points, so the run must be long enough for
    // a second hit.
    Run(0.3f);
    EXPECT_FALSE(edge);  // broken, and gone at the end of that frame

    // Back on the first version (a new save), the same spot is out of reach.
    SetLevel(drum, 0);
    // The old vehicle goes at once and not at the end of a frame, so it cannot touch the new
    // fragment. Until MakeVehicle has run, `vehicle` must not be used.
    engine::DestroyImmediate(&vehicle->Owner());
    MakeVehicle();
    Frames(1);
    EXPECT_EQ(Drum()->Level(), 0);
    game::BuildingFrag* spared = MakeFrag(Vec3(1.15f, 0.5f, 1.5f), 30, Vec3(0.2f));
    Run(0.3f);
    EXPECT_EQ(spared->HP(), 30);
}

// The damage upgrade at level 2 gives 1.5 and the drum's own at level 1 gives 2, so each hitbox
// gets 1.5 * 2 = 3. The current version's base damage of 20 then becomes 60. The drum's one level
// picks both its part version and its multiplier.
TEST_F(VehicleUpgradeTest, EveryHitboxOfEveryVersionCarriesTheDamageProduct) {
    game::UpgradeData* damage = Upgrade("Damage");
    Bought({Info(damage, {{Type::DamageMul, {1.2f, 1.5f}}}),
            Info(drum, {{Type::UpgradablePart, {1, 2}}, {Type::DamageMul, {2, 2.5f}}})},
           {{damage, 2}, {drum, 1}});
    for (game::Hitbox* h : AllHitboxes()) EXPECT_FLOAT_EQ(h->DamageMul(), 3);
    EXPECT_FLOAT_EQ(Drum()->CurHitbox()->Damage(), 60);
    EXPECT_EQ(Drum()->Level(), 1);
}

// The upgrade holds a capacity value beside a damage value, and only the damage is applied. Had
// the capacity counted, the cart would hold 48 * 2 = 96.
TEST_F(VehicleUpgradeTest, CartKindsApplyOnlyWhenAlone) {
    game::UpgradeData* mixed = Upgrade("Mixed");
    Bought({Info(mixed, {{Type::CartCapacity, {2}}, {Type::DamageMul, {1.5f}}})}, {{mixed, 1}});
    EXPECT_EQ(Cart()->CapacityMul(), 1);
    EXPECT_EQ(Cart()->Capacity(), 48);
    for (game::Hitbox* h : AllHitboxes()) EXPECT_FLOAT_EQ(h->DamageMul(), 1.5f);
}

TEST_F(VehicleUpgradeTest, CartSizeValuesRoundHalvesToEven) {
    // Two more levels that reuse the largest cart, so a value of 3.5 has a level 4 to go to.
    auto fiveLevels = [](nlohmann::json& v) {
        // The path goes by position, so it holds only while the cart is the third child of the
        // vehicle template and its script the first component. Reordering the template means
        // changing these indices.
        auto& levels = v["children"][2]["components"][0]["levelInfos"];
        levels.push_back(levels[2]);
        levels.push_back(levels[2]);
    };
    // The value 2.5 is the telling case: rounding halves upwards would give 3, rounding to even
    // gives 2. Both 1.5 and 3.5 go up to the even number, and 0.4 falls to level 0.
    struct Case {
        float value;
        int level;
    } cases[] = {{1, 1}, {2.5f, 2}, {3.5f, 4}, {1.5f, 2}, {0.4f, 0}};
    game::UpgradeData* size = Upgrade("Cart Size");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Bought({Info(size, {{Type::CartSize, {c.value}}})}, {{size, 1}}, fiveLevels);
        EXPECT_EQ(Cart()->Level(), c.level);
        // Each case builds its own vehicle, so the last one is removed before the next is made.
        engine::DestroyImmediate(&vehicle->Owner());
    }
}

// The one entry is tagged with two kinds joined together, so a lookup for either kind alone finds
// no match. The missing value counts as 0 and is still multiplied in: 90 * 0 for turning and 2 * 0
// for the radius.
TEST_F(VehicleUpgradeTest, AMissingValueIsReportedAndAppliedAsZero) {
    game::UpgradeData* odd = Upgrade("Odd");
    game::VehicleData::UpgradeInfo info = Info(odd, {});
    info.valueInfos.push_back({Type::RotSpeedMul | Type::Magnet, {2}});
    info.prices = {100};
    engine::LogCapture log;
    Bought({info}, {{odd, 1}});
    EXPECT_TRUE(log.Contains("Upgrade data type not found in this upgrade info"));
    EXPECT_EQ(vehicle->RotSpeed(), 0);
    EXPECT_EQ(SphereRadius(), 0);
}

// Level 0 is skipped and not applied as a multiplier of 1, so the radius stays at 2 * 1.5 = 3 and
// does not go back to 2.
TEST_F(VehicleUpgradeTest, AnUpgradeAtLevelZeroLeavesWhatWasSetBefore) {
    game::UpgradeData* magnet = Upgrade("Magnet");
    Bought({Info(magnet, {{Type::Magnet, {1.5f}}})}, {{magnet, 1}});
    ASSERT_FLOAT_EQ(SphereRadius(), 3);
    SetLevel(magnet, 0);
    vehicle->ApplyUpgrade();
    EXPECT_FLOAT_EQ(SphereRadius(), 3);
}

TEST_F(VehicleUpgradeTest, ABoughtUpgradeIsAppliedAndFlashesTheOutline) {
    game::UpgradeData* turn = Upgrade("Turn");
    Bought({Info(turn, {{Type::RotSpeedMul, {1.5f, 2}}})}, {{turn, 1}});
    auto* highlight = vehicle->Owner().GetComponent<engine::HighlightEffect>();
    ASSERT_NE(highlight, nullptr);
    EXPECT_FLOAT_EQ(vehicle->RotSpeed(), 135);
    // Applying upgrades while the vehicle is built must not flash, so the outline is still fully
    // transparent.
    EXPECT_EQ(highlight->outlineColor.a, 0);

    SetLevel(turn, 2);
    // The handlers run inside Emit, so the new speed can be read with no frame in between. It is
    // 90 * 2 = 180 and not 135 * 2 = 270: the new multiplier replaces the old one.
    game::EventBus::Emit(game::Events::VEHICLE_UPGRADED);
    EXPECT_FLOAT_EQ(vehicle->RotSpeed(), 180);
    // The flash starts at the out colour and settles back on the in colour.
    EXPECT_EQ(highlight->outlineColor, vehicle->outline->valueOut);
    // A quarter of a second lands in the middle of the fade, and the 0.3 s after it go past its
    // end.
    Run(0.25f);
    EXPECT_GT(highlight->outlineColor.a, 0);
    EXPECT_LT(highlight->outlineColor.a, 1);
    Run(0.3f);
    EXPECT_EQ(highlight->outlineColor, vehicle->outline->valueIn);
}

// No upgrades are recorded before the vehicle is built, so both the start-up and the direct
// ApplyUpgrade call must cope with having no data.
TEST_F(VehicleUpgradeTest, WithoutVehicleDataNothingIsApplied) {
    MakeVehicle();
    Frames(1);
    vehicle->ApplyUpgrade();
    EXPECT_EQ(vehicle->RotSpeedMul(), 1);
    for (game::Hitbox* h : AllHitboxes()) EXPECT_EQ(h->DamageMul(), 1);
}

}  // namespace
