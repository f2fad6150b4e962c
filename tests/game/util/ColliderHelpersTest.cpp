/*
 * Exercises drawing a random point inside a collider and forwarding trigger events filtered by
 * layer. The first test checks drawn points against the collider's world bounds, then replays the
 * seed to pin down how the generator is consumed. The receiver tests put a receiver and a
 * recording component on one object and join them by event bindings that name reflected methods. A
 * collider handed to the receiver passes the layer mask, goes through the binding and ends as a
 * string in the recorder's list. One test calls the receiver directly, the other lets simulated
 * frames produce the events.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/reflect/Codec.h"
#include "engine/reflect/EventList.h"
#include "game/util/ColliderTriggerEventReceiver.h"
#include "game/util/ColliderUtils.h"
#include "support/TestRegistration.h"

using engine::Vec3;

namespace {

TEST(ColliderUtils, RandomPointLiesInTheWorldBoundsAndReplaysBySeed) {
    engine::Runtime rt;
    engine::SceneObject* object = engine::SceneObject::Create("Drop Box");
    object->transform.SetPosition(Vec3(10, 2, -4));
    object->transform.SetLocalScale(Vec3(2, 1, 1));
    object->transform.SetRotation(engine::Mathf::Euler(0, 90, 0));  // x and z swap in the world
    auto* box = object->AddComponent<engine::BoxCollider>();
    box->SetSize(Vec3(1, 2, 3));
    // The centre offset is local, but the y scale is 1 and the turn is about y, so it simply lifts
    // the box: the world centre is (10, 3, -4). With the world size (3, 2, 2) the bounds run from
    // (8.5, 2, -5) to (11.5, 4, -3).
    box->SetCenter(Vec3(0, 1, 0));
    const engine::Bounds bounds = box->Bounds();
    // Size (2, 2, 3) after the scale, turned a quarter about y: world size (3, 2, 2).
    EXPECT_NEAR(bounds.Size().x, 3, 1e-4f);
    EXPECT_NEAR(bounds.Size().y, 2, 1e-4f);
    EXPECT_NEAR(bounds.Size().z, 2, 1e-4f);

    engine::Random::Seed(42);
    std::vector<Vec3> first;
    // Starts inverted, so the first draw replaces both ends on each axis.
    Vec3 lo(1e9f), hi(-1e9f);
    for (int i = 0; i < 500; ++i) {
        const Vec3 p = game::ColliderUtils::RandomPoint(*box);
        for (int a = 0; a < 3; ++a) {
            ASSERT_GE(p[a], bounds.Min()[a] - 1e-4f);
            ASSERT_LE(p[a], bounds.Max()[a] + 1e-4f);
            lo[a] = std::min(lo[a], p[a]);
            hi[a] = std::max(hi[a], p[a]);
        }
        first.push_back(p);
    }
    // The draws spread over the whole box.
    for (int a = 0; a < 3; ++a) EXPECT_GT(hi[a] - lo[a], 0.9f * bounds.Size()[a]);

    // Drawn x, y, z from the generator in that order.
    engine::Random::Seed(42);
    const Vec3 min = bounds.Min(), max = bounds.Max();
    // Three separate statements fix the order of the draws. As arguments of one Vec3(...) call
    // they could be evaluated in any order, and the comparison with the first point would depend
    // on the compiler.
    const float x = engine::Random::Range(min.x, max.x);
    const float y = engine::Random::Range(min.y, max.y);
    const float z = engine::Random::Range(min.z, max.z);
    EXPECT_EQ(first[0], Vec3(x, y, z));
}

// Records what the receiver forwards.
struct Listener : engine::Component {
    static void RegisterType();
    // Both handlers append to this one list, so comparing it checks the order of enter and exit as
    // well as their number.
    std::vector<std::string> calls;
    void Entered(engine::Collider* c) { calls.push_back("enter " + c->Owner().name); }
    void Left(engine::Collider* c) { calls.push_back("exit " + c->Owner().name); }
};
// These strings are the keys the tests pass to FindMethod when they build bindings, so a rename
// has to be made in both places.
RUBBLE_TYPE(Listener, "ColliderHelpersTest.Listener", engine::Component) {
    type.Method("Entered", &Listener::Entered);
    type.Method("Left", &Listener::Left);
}

RUBBLE_TEST_TYPES(Listener);

// Calls the receiver's handlers by hand, without running a frame, so the result depends on the
// layer filter and the bindings alone and not on any overlap.
TEST(ColliderTriggerEventReceiver, ForwardsOnlyTheChosenLayers) {
    engine::Runtime rt;
    engine::SceneObject* zone = engine::SceneObject::Create("Zone");
    auto* receiver = zone->AddComponent<game::ColliderTriggerEventReceiver>();
    auto* listener = zone->AddComponent<Listener>();
    receiver->layerMask = engine::LayerMask((1u << 6) | (1u << 31));
    const engine::TypeInfo* type = engine::TypeRegistry::Find(typeid(Listener));
    // Fatal on failure, because the bindings below dereference the type to find their methods.
    ASSERT_NE(type, nullptr);
    engine::EventList::Binding enter{
        engine::Ref<engine::Object>(listener), type, type->FindMethod("Entered"), {}, false};
    engine::EventList::Binding exit{
        engine::Ref<engine::Object>(listener), type, type->FindMethod("Left"), {}, false};
    receiver->onTriggerEnter.AddBinding(enter);
    receiver->onTriggerExit.AddBinding(exit);

    struct Case {
        const char* name;
        int layer;
        bool reported;
    };
    // The two silent cases differ: layer 9 has no bit in the mask, while layer 31 has its bit set
    // and must still not be reported.
    const Case cases[] = {{"Vehicle", 6, true}, {"Resource", 9, false}, {"Sign Bit", 31, false}};
    for (const Case& c : cases) {
        engine::SceneObject* other = engine::SceneObject::Create(c.name);
        other->SetLayer(c.layer);
        auto* collider = other->AddComponent<engine::BoxCollider>();
        // The listener is shared by all cases, so what an earlier one recorded has to go first.
        listener->calls.clear();
        receiver->OnTriggerEnter(*collider);
        receiver->OnTriggerExit(*collider);
        if (c.reported)
            EXPECT_EQ(listener->calls, (std::vector<std::string>{std::string("enter ") + c.name,
                                                                 std::string("exit ") + c.name}));
        else
            EXPECT_TRUE(listener->calls.empty()) << c.name;
    }
}

// Runs the whole path from moving objects through the physics step to the listener, with one mover
// that should be heard and one that should not.
TEST(ColliderTriggerEventReceiver, HearsVehiclesDrivingThroughItsZone) {
    // Matches the 0.02 passed to each frame below, so a frame is as long as one fixed step.
    engine::Time::SetFixedDeltaTime(0.02f);
    engine::Runtime rt;
    engine::SceneObject* zone = engine::SceneObject::Create("Zone");
    auto* volume = zone->AddComponent<engine::BoxCollider>();
    // Around the origin this covers x and z from -2 to 2. A unit cube moving along x therefore
    // overlaps it while its centre is between -2.5 and 2.5.
    volume->SetSize(Vec3(4, 1, 4));
    volume->SetIsTrigger(true);
    auto* receiver = zone->AddComponent<game::ColliderTriggerEventReceiver>();
    auto* listener = zone->AddComponent<Listener>();
    receiver->layerMask = engine::LayerMask(1u << 6);
    const engine::TypeInfo* type = engine::TypeRegistry::Find(typeid(Listener));
    receiver->onTriggerEnter.AddBinding(
        {engine::Ref<engine::Object>(listener), type, type->FindMethod("Entered"), {}, false});
    receiver->onTriggerExit.AddBinding(
        {engine::Ref<engine::Object>(listener), type, type->FindMethod("Left"), {}, false});

    // Two kinematic movers side by side: one on the reported layer, one not.
    auto mover = [](const char* name, int layer, float z) {
        engine::SceneObject* o = engine::SceneObject::Create(name);
        o->SetLayer(layer);
        o->transform.SetPosition(Vec3(-8, 0, z));
        // Kinematic, so gravity does not pull the mover off its line and its path comes from the
        // Translate calls alone.
        o->AddComponent<engine::RigidBody>()->SetIsKinematic(true);
        o->AddComponent<engine::BoxCollider>()->SetSize(Vec3(1, 1, 1));
        return o;
    };
    // The lanes at z -1 and 1 keep the unit cubes apart (-1.5 to -0.5 and 0.5 to 1.5), yet both
    // lie within the zone's depth.
    engine::SceneObject* vehicle = mover("Vehicle", 6, -1);
    engine::SceneObject* resource = mover("Resource", 9, 1);
    // 80 moves of 0.2 carry each mover from x -8 to 8. The overlap begins at about move 28 (x
    // -2.4) and is over by move 53 (x 2.6), which leaves room on both sides for an enter and an
    // exit.
    for (int i = 0; i < 80; ++i) {
        vehicle->transform.Translate(Vec3(0.2f, 0, 0), true);
        resource->transform.Translate(Vec3(0.2f, 0, 0), true);
        rt.Frame(0.02f);
    }
    // An exact list: a repeated enter during the roughly 25 frames inside, or anything from the
    // other mover, would fail here.
    EXPECT_EQ(listener->calls, (std::vector<std::string>{"enter Vehicle", "exit Vehicle"}));
}

}  // namespace
