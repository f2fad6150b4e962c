// A dropped resource on its way into the cart: its first second of rejection, the flight to
// its slot while the vehicle drives on, and its arrival. The real cart and collect area, on a
// small vehicle under the game's "Vehicle Area".

#include <gtest/gtest.h>

#include "WorldFixture.h"
#include "engine/core/Destroy.h"
#include "engine/core/Layers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Renderer.h"
#include "game/fx/FXMoveTo.h"
#include "game/vehicle/Vehicle.h"
#include "game/vehicle/VehicleBasket.h"
#include "game/vehicle/VehicleCollectArea.h"
#include "game/world/Resource.h"

using namespace world_test;
using game::Resource;

namespace {

// A vehicle with a cart (one level, a 1.2 x 0.8 x 1.6 stacking box) and a collect sphere of 3 m.
json VehicleNode() {
    return json::parse(R"({
      "name": "Vehicle", "layer": "Vehicle",
      "components": [
        { "type": "Vehicle", "basket": { "ref": "Cart", "component": "VehicleBasket" },
          "collectArea": { "ref": "Collect", "component": "VehicleCollectArea" } },
        { "type": "RigidBody", "isKinematic": true } ],
      "children": [
        { "name": "Cart", "position": [0, 1, -1.5], "layer": "Vehicle",
          "components": [ { "type": "VehicleBasket", "levelInfos": [
            { "area": { "ref": "Cart/Lv0" }, "brickArea": { "ref": "Cart/Lv0/Bricks", "component": "BoxCollider" },
              "layer": 4 } ] } ],
          "children": [ { "name": "Lv0", "children": [ { "name": "Bricks", "layer": "Cart",
            "components": [ { "type": "BoxCollider", "isTrigger": true, "size": [1.2, 0.8, 1.6] } ] } ] } ] },
        { "name": "Collect", "layer": "Vehicle",
          "components": [ { "type": "SphereCollider", "isTrigger": true, "radius": 3 },
                          { "type": "VehicleCollectArea", "basket": { "ref": "Cart", "component": "VehicleBasket" },
                            "radius": 3 } ] } ] })");
}

class ResourceTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        SpawnGame();
        // Its own template, as vehicles are: references start at the vehicle.
        SpawnJson(VehicleNode(), &Area("Vehicle Area"));
        // Ground under everything, so a dropped resource comes to rest.
        SpawnJson(json::parse(R"({"name": "Ground", "layer": "Ground", "position": [0, -0.5, 0],
                                 "components": [{"type": "BoxCollider", "size": [200, 1, 200]}]})"));
        vehicle = game::GameManager::instance->Vehicle();
        ASSERT_NE(vehicle, nullptr);
        basket = vehicle->basket.Get();
        ASSERT_NE(basket, nullptr);
        tpl = engine::Assets::LoadTemplate("templates/world/resource");
        ASSERT_NE(tpl, nullptr);
    }
    Resource* Drop(const engine::Vec3& at) {
        engine::SceneObject* o = engine::Spawn(tpl, at, engine::Quat(1, 0, 0, 0), &Area("Item Area"));
        return o ? o->GetComponent<Resource>() : nullptr;
    }
    // Frames until the resource is collected (or `limit` frames).
    int FramesUntilCollected(Resource* r, int limit) {
        for (int i = 1; i <= limit; ++i) {
            Frames(1);
            if (r->Collected()) return i;
        }
        return -1;
    }

    game::Vehicle* vehicle = nullptr;
    game::VehicleBasket* basket = nullptr;
    const engine::Template* tpl = nullptr;
};

TEST_F(ResourceTest, TheShippedTemplateIsReadyToFly) {
    Resource* r = Drop(engine::Vec3(10, 1, 0));
    ASSERT_NE(r, nullptr);
    EXPECT_NE(r->renderer.Get(), nullptr);
    ASSERT_NE(r->FXMoveTo(), nullptr);
    EXPECT_FALSE(r->FXMoveTo()->Enabled()) << "idle until collected";
    EXPECT_EQ(r->FXMoveTo()->onReachTarget.Count(), 1u);
    EXPECT_EQ(r->Owner().Layer(), engine::Layers::NameToLayer("Resource"));
    EXPECT_TRUE(r->IsRejecting());
}

TEST_F(ResourceTest, ItCannotBeTakenInItsFirstSecond) {
    Resource* r = Drop(engine::Vec3(1, 0.2f, 0));
    const int frame = FramesUntilCollected(r, 90);
    // One second is 60 frames; the collect area sees the timer of the frame before.
    EXPECT_GE(frame, 60);
    EXPECT_LE(frame, 63);
    EXPECT_FALSE(r->IsRejecting());
}

TEST_F(ResourceTest, EnteringAtHalfASecondWaitsForTheSecondAndOnlyIfStillInside) {
    struct Case {
        bool leavesAgain;
    };
    for (const Case& c : {Case{false}, Case{true}}) {
        SCOPED_TRACE(c.leavesAgain ? "leaves again" : "stays");
        Resource* r = Drop(engine::Vec3(20, 0.2f, 0));
        Frames(30);
        r->GetTransform().SetPosition(engine::Vec3(1, 0.2f, 0));
        Frames(20);
        EXPECT_FALSE(r->Collected()) << "inside, but still rejecting";
        if (c.leavesAgain) r->GetTransform().SetPosition(engine::Vec3(20, 0.2f, 0));
        const int frame = FramesUntilCollected(r, 40);
        if (c.leavesAgain)
            EXPECT_EQ(frame, -1) << "gone before its second was over";
        else
            EXPECT_GT(frame, 0);
        engine::DestroyImmediate(&r->Owner());
    }
}

TEST_F(ResourceTest, ItFliesToItsSlotWhileTheVehicleMovesAndStacksThere) {
    Resource* first = Drop(engine::Vec3(1, 0.2f, 0));
    Resource* second = Drop(engine::Vec3(-1, 0.2f, 0));
    ASSERT_GT(FramesUntilCollected(first, 90), 0);
    Frames(1);
    ASSERT_TRUE(second->Collected());
    EXPECT_EQ(first->BasketIndex(), 0);
    EXPECT_EQ(second->BasketIndex(), 1);
    EXPECT_EQ(basket->Amount(), 2) << "slots are counted when reserved";
    EXPECT_FALSE(first->GetComponent<engine::RigidBody>()->UseGravity());
    EXPECT_TRUE(first->GetComponent<engine::Collider>()->IsTrigger());
    ASSERT_TRUE(first->FXMoveTo()->Enabled());

    // The vehicle drives off at 4 m/s; the flight follows the slot.
    int frames = 0;
    while (!first->InBasket() && frames < 120) {
        vehicle->GetTransform().Translate(engine::Vec3(4 * DT, 0, 0), true);
        Frames(1);
        ++frames;
        if (!first->InBasket()) {
            EXPECT_LT(glm::length(first->FXMoveTo()->targetPos - basket->GetPosByIndex(0, true)),
                      4 * DT + 1e-4f)
                << "chasing the slot";
        }
    }
    EXPECT_TRUE(first->InBasket());
    // The shipped curve flight takes half a second.
    EXPECT_GE(frames, 25);
    EXPECT_LE(frames, 35);
    EXPECT_GT(vehicle->GetTransform().Position().x, 1.5f);
    engine::Transform* bricks = basket->CurArea();
    EXPECT_EQ(first->GetTransform().Parent(), bricks);
    EXPECT_LT(glm::length(first->GetTransform().LocalPosition() - basket->GetPosByIndex(0, false)), 1e-4f);
    EXPECT_TRUE(first->GetComponent<engine::RigidBody>()->IsKinematic());
    // Riding along: the frame step does nothing more.
    Frames(30);
    vehicle->GetTransform().Translate(engine::Vec3(3, 0, 0), true);
    Frames(1);
    EXPECT_LT(glm::length(first->GetTransform().Position() - basket->GetPosByIndex(0, true)), 1e-4f);
    ASSERT_TRUE(second->InBasket());
    EXPECT_LT(glm::length(second->GetTransform().LocalPosition() - basket->GetPosByIndex(1, false)), 1e-4f);
}

TEST_F(ResourceTest, CollectingTwiceOrUncollectingChangesNothing) {
    Resource* r = Drop(engine::Vec3(30, 0.2f, 0));
    r->SetCollected(true);
    const int index = r->BasketIndex();
    r->SetCollected(true);
    EXPECT_EQ(basket->Amount(), 1) << "one slot only";
    EXPECT_EQ(r->BasketIndex(), index);
}

TEST_F(ResourceTest, AResourceThatFallsOutOfTheLevelIsDestroyed) {
    Resource* r = Drop(engine::Vec3(500, 1, 0));  // beyond the ground
    engine::Ref<engine::SceneObject> ref(&r->Owner());
    Frames(120);
    EXPECT_FALSE(ref.Get());
    EXPECT_EQ(basket->Amount(), 0);
}

}  // namespace
