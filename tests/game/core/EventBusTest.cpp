/*
 * Pins down the contract of the static EventBus: named events whose listeners run inside Emit in
 * the order they were added, and one payload slot per name. A sender fills the slot with
 * SetPayload and then emits; listeners take no arguments and read the slot through the getters.
 * Every listener is tied to an owner component and falls silent once that owner is destroyed.
 * Lists and slots are static state that outlasts a scene switch, and Reset() empties both.
 */
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Destroy.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "game/core/EventBus.h"
#include "game/core/Events.h"
#include "game/core/MapData.h"
#include "game/core/VehicleData.h"
#include "tests/game/core/CoreFixture.h"

using core_test::CoreFixture;
using core_test::Owner;
using game::EventBus;
using game::Events;

namespace {

class EventBusTest : public CoreFixture {};

// The list is compared name by name and in order, so adding, renaming or moving an event has to be
// matched here. Names must differ because listeners and slots are found by name; two equal ones
// would share both.
TEST(Events, HoldsTheClosedSetOfNames) {
    const std::vector<std::string> expected = {"input_joystick_move",
                                               "area_cleared",
                                               "area_finished",
                                               "money_changed",
                                               "diamond_changed",
                                               "vehicle_equiped",
                                               "vehicle_upgraded",
                                               "vehicle_purchased",
                                               "ui_button_continue",
                                               "ui_button_switch_camera",
                                               "ui_upgrade_open",
                                               "ui_upgrade_close",
                                               "ui_button_upgrade_item",
                                               "ui_shop_open",
                                               "ui_shop_close",
                                               "ui_map_open",
                                               "ui_map_close",
                                               "ui_button_map_item",
                                               "ui_button_options",
                                               "ui_button_options_close",
                                               "ui_vehicle_item_select",
                                               "ui_vehicle_equip",
                                               "ui_vehicle_purchase",
                                               "ui_button_switch_audio",
                                               "ui_button_switch_haptic",
                                               "ui_button_selector_quality"};
    ASSERT_EQ(Events::ALL.size(), 26u);
    std::vector<std::string> actual(Events::ALL.begin(), Events::ALL.end());
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(std::set<std::string>(actual.begin(), actual.end()).size(), 26u);
    // The constants are C strings. EXPECT_STREQ compares their text, where EXPECT_EQ would compare
    // addresses.
    EXPECT_STREQ(Events::VEHICLE_EQUIPED, "vehicle_equiped");
    EXPECT_STREQ(Events::UI_BUTTON_SELECTOR_QUALITY, "ui_button_selector_quality");
}

// Registrations are neither merged nor grouped by owner: those of a, b, a and b run in just that
// order. The DIAMOND_CHANGED listener stays quiet because an emit reaches only its own name.
TEST_F(EventBusTest, DeliversInRegistrationOrderAndTwiceWhenAddedTwice) {
    Owner* a = MakeOwner("A");
    Owner* b = MakeOwner("B");
    std::vector<std::string> calls;
    // Kept in a variable so that the very same callable can be registered twice.
    auto once = [&calls] { calls.push_back("twice"); };
    EventBus::Listen(Events::MONEY_CHANGED, a, [&] { calls.push_back("a1"); });
    EventBus::Listen(Events::MONEY_CHANGED, b, once);
    EventBus::Listen(Events::MONEY_CHANGED, a, [&] { calls.push_back("a2"); });
    EventBus::Listen(Events::MONEY_CHANGED, b, once);
    EventBus::Listen(Events::DIAMOND_CHANGED, a, [&] { calls.push_back("other"); });
    EventBus::Emit(Events::MONEY_CHANGED);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "twice", "a2", "twice"}));
}

// The listener has finished by the time Emit returns, so a sender may rely on its effects on the
// next line. Nothing waits for a later frame.
TEST_F(EventBusTest, EmitIsSynchronous) {
    int money = 0;
    EventBus::Listen(Events::VEHICLE_UPGRADED, MakeOwner(), [&] { money += 5; });
    EventBus::Emit(Events::VEHICLE_UPGRADED);
    EXPECT_EQ(money, 5);
}

// Emitting to nobody is a normal case and logs nothing, even for a name outside Events. The
// payload is stored all the same and can still be read after an emit that no one heard.
TEST_F(EventBusTest, NameWithoutListenersDoesNothing) {
    engine::LogCapture cap;
    EventBus::SetPayload(Events::UI_BUTTON_SWITCH_CAMERA, true);
    EventBus::Emit(Events::UI_BUTTON_SWITCH_CAMERA);
    EventBus::Emit("never_heard_of");
    EXPECT_TRUE(cap.Lines().empty());
    EXPECT_TRUE(EventBus::GetPayloadBool(Events::UI_BUTTON_SWITCH_CAMERA));
    EXPECT_EQ(EventBus::ListenerCount("never_heard_of"), 0u);
}

// An owner's lifetime is what ends a listener, so one without an owner is turned away at Listen
// with a log line and is not added to the list.
TEST_F(EventBusTest, ListenerWithoutOwnerIsRefused) {
    engine::LogCapture cap;
    int calls = 0;
    EventBus::Listen(Events::AREA_CLEARED, nullptr, [&] { calls++; });
    EventBus::Emit(Events::AREA_CLEARED);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(cap.Contains("no live owner"));
    EXPECT_EQ(EventBus::ListenerCount(Events::AREA_CLEARED), 0u);
}

TEST_F(EventBusTest, SkipsListenersOfDestroyedOwnersSilently) {
    Owner* gone = MakeOwner("Gone");
    Owner* kept = MakeOwner("Kept");
    std::vector<std::string> calls;
    EventBus::Listen(Events::AREA_FINISHED, gone, [&] { calls.push_back("gone"); });
    EventBus::Listen(Events::AREA_FINISHED, kept, [&] { calls.push_back("kept"); });
    engine::Destroy(gone);
    // Destruction is deferred: until the end of the frame the owner still hears.
    EventBus::Emit(Events::AREA_FINISHED);
    EXPECT_EQ(calls, (std::vector<std::string>{"gone", "kept"}));
    // The pending destruction is carried out within this frame, so from here on the owner is gone.
    rt->Frame(1 / 60.f);
    calls.clear();
    engine::LogCapture cap;
    EventBus::Emit(Events::AREA_FINISHED);
    EXPECT_EQ(calls, (std::vector<std::string>{"kept"}));
    EXPECT_TRUE(cap.Lines().empty());
    // Dead entries are dropped once seen; they can never run again.
    EXPECT_EQ(EventBus::ListenerCount(Events::AREA_FINISHED), 1u);
}

// No frame runs between the switch and the emit, so the old scene's owner must already be dead
// when ReplaceActiveScene returns. The survivor keeps its earlier place in the list and therefore
// runs ahead of the listener from the next scene.
TEST_F(EventBusTest, AfterASceneSwitchOnlySurvivingOwnersHearOnceEach) {
    Owner* sceneOwner = MakeOwner("Scene Object");
    engine::SceneObject* survivorObject = engine::SceneObject::Create("Survivor");
    Owner* survivor = survivorObject->AddComponent<Owner>();
    // Has to happen before the scene is replaced; without the mark the object would go the way of
    // sceneOwner.
    engine::SceneManager::MarkSurvivor(survivorObject);
    std::vector<std::string> calls;
    EventBus::Listen(Events::VEHICLE_EQUIPED, sceneOwner, [&] { calls.push_back("scene"); });
    EventBus::Listen(Events::VEHICLE_EQUIPED, survivor, [&] { calls.push_back("survivor"); });
    // The slot belongs to a different name than the one emitted, so it shows that payloads outlast
    // the switch on their own.
    EventBus::SetPayload(Events::UI_VEHICLE_EQUIP, "kept across scenes");

    rt->ReplaceActiveScene("Next", "scenes/next");
    // The next scene's component registers after the old ones.
    Owner* next = MakeOwner("Next Scene Object");
    EventBus::Listen(Events::VEHICLE_EQUIPED, next, [&] { calls.push_back("next"); });

    EventBus::Emit(Events::VEHICLE_EQUIPED);
    EXPECT_EQ(calls, (std::vector<std::string>{"survivor", "next"}));
    EXPECT_EQ(EventBus::GetPayloadString(Events::UI_VEHICLE_EQUIP), "kept across scenes");
}

// An emit serves just the listeners that were there when it began. The first calls one, the second
// calls that one and the 64 it added, 65 in all.
TEST_F(EventBusTest, ListenerAddedDuringEmitRunsFromTheNextEmit) {
    Owner* owner = MakeOwner();
    std::vector<std::string> calls;
    bool added = false;
    EventBus::Listen(Events::UI_SHOP_OPEN, owner, [&] {
        calls.push_back("first");
        // Without the flag, each emit would add another 64 listeners.
        if (!added) {
            added = true;
            // Many listeners at once, to make the list grow under the running emit.
            for (int i = 0; i < 64; ++i)
                EventBus::Listen(Events::UI_SHOP_OPEN, owner, [&] { calls.push_back("late"); });
        }
    });
    EventBus::Emit(Events::UI_SHOP_OPEN);
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    calls.clear();
    EventBus::Emit(Events::UI_SHOP_OPEN);
    ASSERT_EQ(calls.size(), 65u);
    EXPECT_EQ(calls.front(), "first");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "late"), 64);
}

// The inner emit runs to its end inside the outer listener, which is why "money" lands between the
// two upgrade entries.
TEST_F(EventBusTest, ListenersMayEmitOtherEvents) {
    Owner* owner = MakeOwner();
    std::vector<std::string> calls;
    EventBus::Listen(Events::UI_BUTTON_UPGRADE_ITEM, owner, [&] {
        calls.push_back("upgrade");
        EventBus::Emit(Events::MONEY_CHANGED);
        calls.push_back("upgrade done");
    });
    EventBus::Listen(Events::MONEY_CHANGED, owner, [&] { calls.push_back("money"); });
    EventBus::Emit(Events::UI_BUTTON_UPGRADE_ITEM);
    EXPECT_EQ(calls, (std::vector<std::string>{"upgrade", "money", "upgrade done"}));
}

// An unset slot holds monostate, which the typed getters turn into false, an empty string or null
// instead of throwing.
TEST_F(EventBusTest, NeverSetSlotReadsAsNothing) {
    EXPECT_TRUE(std::holds_alternative<std::monostate>(EventBus::GetPayload(Events::UI_BUTTON_MAP_ITEM)));
    EXPECT_FALSE(EventBus::GetPayloadBool(Events::UI_BUTTON_SWITCH_AUDIO));
    EXPECT_EQ(EventBus::GetPayloadString(Events::UI_BUTTON_SELECTOR_QUALITY), "");
    EXPECT_EQ(EventBus::GetPayloadAsset<game::MapData>(Events::UI_BUTTON_MAP_ITEM), nullptr);
    // A listener on a name creates its list but not a value.
    EventBus::Listen(Events::UI_BUTTON_MAP_ITEM, MakeOwner(), [] {});
    EXPECT_TRUE(std::holds_alternative<std::monostate>(EventBus::GetPayload(Events::UI_BUTTON_MAP_ITEM)));
}

// One slot goes through the kinds in turn, and each write replaces both value and kind. A typed
// getter asked for a kind the slot does not hold gives its neutral value. std::get throws on a
// mismatch, so the checks that use it also prove which kind is stored.
TEST_F(EventBusTest, SlotHoldsEachKindAndIsReplaced) {
    game::VehicleData vehicle;
    // A name does not fix the kind of its payload, so this one slot can take them all.
    const char* name = Events::INPUT_JOYSTICK_MOVE;

    EventBus::SetPayload(name, &vehicle);
    EXPECT_EQ(std::get<engine::DataAsset*>(EventBus::GetPayload(name)), &vehicle);
    EXPECT_EQ(EventBus::GetPayloadAsset<game::VehicleData>(name), &vehicle);
    EXPECT_EQ(EventBus::GetPayloadAsset<game::MapData>(name), nullptr);  // another kind of asset
    EXPECT_FALSE(EventBus::GetPayloadBool(name));
    EXPECT_EQ(EventBus::GetPayloadString(name), "");

    EventBus::SetPayload(name, true);
    EXPECT_TRUE(EventBus::GetPayloadBool(name));
    EXPECT_EQ(EventBus::GetPayloadAsset<game::VehicleData>(name), nullptr);

    // A string literal converts to bool by a built-in conversion, which C++ prefers to the one
    // that makes a std::string. These checks make sure that the literal is stored as text and not
    // as true.
    EventBus::SetPayload(name, "High");
    EXPECT_EQ(EventBus::GetPayloadString(name), "High");
    EXPECT_FALSE(EventBus::GetPayloadBool(name));
    EventBus::SetPayload(name, std::string("Low"));
    EXPECT_EQ(std::get<std::string>(EventBus::GetPayload(name)), "Low");

    EventBus::SetPayload(name, engine::Vec2(0.5f, -1.0f));
    EXPECT_EQ(std::get<engine::Vec2>(EventBus::GetPayload(name)), engine::Vec2(0.5f, -1.0f));
    EXPECT_EQ(EventBus::GetPayloadString(name), "");

    // GetPayloadBool gives false for an unset slot too, so the variant is checked as well to show
    // that a bool is really held.
    EventBus::SetPayload(name, false);
    EXPECT_FALSE(EventBus::GetPayloadBool(name));
    EXPECT_TRUE(std::holds_alternative<bool>(EventBus::GetPayload(name)));

    // nullptr is stored as a null asset, not as an empty slot; std::get would throw if the slot
    // went back to monostate.
    EventBus::SetPayload(name, nullptr);
    EXPECT_EQ(std::get<engine::DataAsset*>(EventBus::GetPayload(name)), nullptr);
    // The whole variant form, as a control forwarding any value would.
    EventBus::SetPayload(name, EventBus::Payload(std::string("Ultra")));
    EXPECT_EQ(EventBus::GetPayloadString(name), "Ultra");
}

// Delivery does not use up the payload, so a second emit without a new SetPayload hands on the
// same value.
TEST_F(EventBusTest, EmitKeepsTheSlotAndRepeatsTheSameValue) {
    // Both flags start as false, so a true in each can only come from the slot as read during that
    // delivery.
    bool seenFirst = false, seenSecond = false;
    int delivery = 0;
    EventBus::Listen(Events::UI_BUTTON_SWITCH_HAPTIC, MakeOwner(), [&] {
        (delivery++ == 0 ? seenFirst : seenSecond) =
            EventBus::GetPayloadBool(Events::UI_BUTTON_SWITCH_HAPTIC);
    });
    EventBus::SetPayload(Events::UI_BUTTON_SWITCH_HAPTIC, true);
    EventBus::Emit(Events::UI_BUTTON_SWITCH_HAPTIC);
    EventBus::Emit(Events::UI_BUTTON_SWITCH_HAPTIC);
    EXPECT_EQ(delivery, 2);
    EXPECT_TRUE(seenFirst);
    EXPECT_TRUE(seenSecond);
    EXPECT_TRUE(EventBus::GetPayloadBool(Events::UI_BUTTON_SWITCH_HAPTIC));
}

// The slot does not own the asset, yet it notices when the asset is freed. Reading it after the
// delete gives null instead of a dangling pointer.
TEST_F(EventBusTest, FreedAssetInASlotReadsAsNull) {
    auto* map = new game::MapData();
    EventBus::SetPayload(Events::UI_BUTTON_MAP_ITEM, map);
    EXPECT_EQ(EventBus::GetPayloadAsset<game::MapData>(Events::UI_BUTTON_MAP_ITEM), map);
    delete map;
    EXPECT_EQ(EventBus::GetPayloadAsset<game::MapData>(Events::UI_BUTTON_MAP_ITEM), nullptr);
    // The slot still holds the asset kind, now with a null in it. Had it turned into monostate,
    // std::get would throw.
    EXPECT_EQ(std::get<engine::DataAsset*>(EventBus::GetPayload(Events::UI_BUTTON_MAP_ITEM)), nullptr);
}

// The owner is still alive at the second step, so the silence comes from the emptied list and not
// from a dead owner.
TEST_F(EventBusTest, ResetEmptiesListsAndSlots) {
    int calls = 0;
    EventBus::Listen(Events::UI_MAP_OPEN, MakeOwner(), [&] { calls++; });
    EventBus::SetPayload(Events::UI_MAP_OPEN, true);
    EventBus::Reset();
    EventBus::Emit(Events::UI_MAP_OPEN);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(EventBus::GetPayloadBool(Events::UI_MAP_OPEN));
}

}  // namespace
