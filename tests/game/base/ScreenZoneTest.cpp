/*
 * Takes the upgrade, shop and map zones through the same visits: a vehicle that rests long enough
 * opens the screen, is parked and gets the zone's rig, and leaving or the close event undoes this.
 * Entry and exit are called directly instead of driving there, while steering goes over the event
 * bus as joystick input. Two counters on the bus record what the zone emits. Most timings sit a
 * few frames either side of the half-second delay.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/WorldText.h"
#include "game/base/BaseMap.h"
#include "game/base/BaseShop.h"
#include "game/base/BaseUpgrade.h"
#include "game/core/Events.h"
#include "game/tween/TweenAlpha.h"
#include "tests/game/core/LevelFixture.h"

using core_test::EventCounter;
using core_test::LevelFixture;
using game::BaseScreenZone;
using game::EventBus;
using game::Events;

namespace {

// Pairs a zone class with the events it must emit; add returns the base pointer, so one test body
// serves every kind.
struct ZoneKind {
    const char* name;
    std::function<BaseScreenZone*(engine::SceneObject*)> add;
    const char* open;
    const char* close;
};

// Built on the first call and then shared. Tests that need just one kind take entry 0, the upgrade
// zone, so the close event they emit must be UI_UPGRADE_CLOSE.
const std::vector<ZoneKind>& Kinds() {
    static const std::vector<ZoneKind> kinds = {
        {"BaseUpgrade",
         [](engine::SceneObject* o) -> BaseScreenZone* { return o->AddComponent<game::BaseUpgrade>(); },
         Events::UI_UPGRADE_OPEN, Events::UI_UPGRADE_CLOSE},
        {"BaseShop",
         [](engine::SceneObject* o) -> BaseScreenZone* { return o->AddComponent<game::BaseShop>(); },
         Events::UI_SHOP_OPEN, Events::UI_SHOP_CLOSE},
        {"BaseMap",
         [](engine::SceneObject* o) -> BaseScreenZone* { return o->AddComponent<game::BaseMap>(); },
         Events::UI_MAP_OPEN, Events::UI_MAP_CLOSE},
    };
    return kinds;
}

// A screen zone with its parking spot, its rig (off) and its floating label, in a level.
class ScreenZoneTest : public LevelFixture {
protected:
    // The object is inactive while it is wired, so the zone goes live with its spot, rig and label
    // already set. The counters attach last and so miss anything emitted during activation.
    void Make(const ZoneKind& kind) {
        game = MakeLevel();
        engine::SceneObject* object = engine::SceneObject::Create(kind.name);
        object->SetActive(false);
        spot = engine::SceneObject::Create("Spot", &object->transform);
        spot->transform.SetPosition(engine::Vec3(-12, 0, 6));
        rig = engine::SceneObject::Create("Rig", &object->transform)->AddComponent<engine::VirtualCamera>();
        rig->SetEnabled(false);
        // Higher than the 15 the camera manager gives its chosen rig, so this one outranks it once
        // enabled.
        rig->SetPriority(20);
        engine::SceneObject* labelObject = engine::SceneObject::Create("Label", &object->transform);
        labelObject->AddComponent<engine::WorldText>();
        label = labelObject->AddComponent<game::TweenAlpha>();
        label->state = true;
        zone = kind.add(object);
        zone->vehiclePos = spot;
        zone->vcam = rig;
        zone->text = label;
        object->SetActive(true);
        // Make can run several times in one test, so each run starts from fresh counters.
        opened = {};
        closed = {};
        opened.Attach(MakeOwner(), kind.open);
        closed.Attach(MakeOwner(), kind.close);
    }
    // Emit carries no value: the payload has to be set first for listeners to find the new
    // direction.
    void Steer(engine::Vec2 direction) {
        EventBus::SetPayload(Events::INPUT_JOYSTICK_MOVE, direction);
        EventBus::Emit(Events::INPUT_JOYSTICK_MOVE);
    }
    // Adding a half rounds to the nearest frame where the cast alone would cut: 0.28 s is 16.8
    // frames and becomes 17.
    void Seconds(float s) { rt->RunFrames(static_cast<int>(s * 60 + 0.5f)); }
    bool Parked() const {
        game::Vehicle* v = game->Vehicle();
        return v->EnableForcePos() && v->ForcePosTrans() == spot;
    }

    game::GameManager* game = nullptr;
    BaseScreenZone* zone = nullptr;
    engine::SceneObject* spot = nullptr;
    engine::VirtualCamera* rig = nullptr;
    game::TweenAlpha* label = nullptr;
    EventCounter opened, closed;
};

TEST_F(ScreenZoneTest, RestingOpensTheScreenParksTheVehicleAndTurnsTheRigOn) {
    for (const ZoneKind& kind : Kinds()) {
        // A new scene for each kind keeps the previous zone out of the way; it must come before
        // Make, which creates its objects in the active scene.
        rt->ReplaceActiveScene("Map 1", "scenes/map_1");
        Make(kind);
        EXPECT_EQ(zone->delay, 0.5f);
        zone->OnVehicleEnter();
        // 27 frames, then 6 more: 33 in all, with the 30-frame delay falling between the two
        // checks.
        Seconds(0.45f);
        EXPECT_EQ(opened.count, 0) << kind.name;
        Seconds(0.1f);
        EXPECT_EQ(opened.count, 1) << kind.name;
        EXPECT_TRUE(zone->IsUiOpened());
        EXPECT_EQ(zone->DelayTimer(), 0);
        EXPECT_TRUE(rig->Enabled());
        EXPECT_EQ(rig->lookAt.Get(), &game->Vehicle()->Owner());
        EXPECT_FALSE(label->State());
        EXPECT_TRUE(Parked()) << kind.name;
        Seconds(2);
        EXPECT_EQ(opened.count, 1) << "opens once per visit";
    }
}

TEST_F(ScreenZoneTest, LeavingAnOpenScreenClosesItAndFreesTheVehicle) {
    for (const ZoneKind& kind : Kinds()) {
        rt->ReplaceActiveScene("Map 1", "scenes/map_1");
        Make(kind);
        zone->OnVehicleEnter();
        Seconds(0.6f);
        ASSERT_TRUE(zone->IsUiOpened());
        zone->OnVehicleExit();
        EXPECT_EQ(closed.count, 1) << kind.name;
        EXPECT_FALSE(zone->IsVehicleIn());
        EXPECT_FALSE(zone->IsUiOpened());
        EXPECT_FALSE(rig->Enabled());
        EXPECT_TRUE(label->State());
        EXPECT_FALSE(game->Vehicle()->EnableForcePos()) << kind.name;
        // The vehicle no longer counts as inside, so a second exit emits nothing.
        zone->OnVehicleExit();
        EXPECT_EQ(closed.count, 1) << "leaving twice closes once";
    }
}

TEST_F(ScreenZoneTest, DrivingThroughWithoutStoppingNeverOpensTheScreen) {
    Make(Kinds()[0]);
    // Steering starts before the entry, so no frame inside counts as rest.
    Steer(engine::Vec2(0, 1));
    zone->OnVehicleEnter();
    Seconds(3);
    zone->OnVehicleExit();
    EXPECT_EQ(opened.count, 0);
    EXPECT_EQ(zone->DelayTimer(), 0);
    // The close event depends on the vehicle having been inside, not on the screen having opened.
    EXPECT_EQ(closed.count, 1) << "leaving always tells the screen";
}

TEST_F(ScreenZoneTest, RestingTimeAddsUpAcrossShortStops) {
    Make(Kinds()[0]);
    zone->OnVehicleEnter();
    // 12 resting frames here, 60 driving frames that neither add nor reset, then 17 more make 29,
    // one short of the delay. The last 2 take it to 31.
    Seconds(0.2f);
    Steer(engine::Vec2(0.3f, 0));
    Seconds(1);
    Steer(engine::Vec2(0.1f, 0.1f));  // a light touch counts as resting
    Seconds(0.28f);
    EXPECT_EQ(opened.count, 0);
    Seconds(0.03f);
    EXPECT_EQ(opened.count, 1);
}

TEST_F(ScreenZoneTest, RestingGatheredOnAnEarlierVisitCountsTowardsTheNext) {
    Make(Kinds()[0]);
    zone->OnVehicleEnter();
    Seconds(0.3f);
    // Leaving keeps the 18 frames gathered so far; the 15 of the next visit would not reach 30
    // alone.
    zone->OnVehicleExit();
    zone->OnVehicleEnter();
    Seconds(0.25f);
    EXPECT_EQ(opened.count, 1);
}

TEST_F(ScreenZoneTest, AfterTheCloseButtonRestingDoesNotReopenUntilTheVehicleComesBack) {
    Make(Kinds()[0]);
    zone->OnVehicleEnter();
    Seconds(0.6f);
    ASSERT_EQ(opened.count, 1);
    EventBus::Emit(Events::UI_UPGRADE_CLOSE);  // the page's close button
    EXPECT_FALSE(rig->Enabled());
    EXPECT_TRUE(label->State());
    EXPECT_FALSE(game->Vehicle()->EnableForcePos());
    // Staying "opened" is what keeps the timer from opening the screen again while the vehicle
    // rests on; only the exit clears it.
    EXPECT_TRUE(zone->IsUiOpened()) << "closed but inside";
    Seconds(3);
    EXPECT_EQ(opened.count, 1);
    zone->OnVehicleExit();
    zone->OnVehicleEnter();
    Seconds(0.6f);
    EXPECT_EQ(opened.count, 2);
}

TEST_F(ScreenZoneTest, EachZoneListensOnlyToItsOwnCloseEvent) {
    Make(Kinds()[0]);
    zone->OnVehicleEnter();
    Seconds(0.6f);
    // The zone under test is the upgrade zone, so the shop's event must leave its rig and parking
    // untouched.
    EventBus::Emit(Events::UI_SHOP_CLOSE);
    EXPECT_TRUE(rig->Enabled());
    EXPECT_TRUE(Parked());
}

}  // namespace
