// The collect area and the cart: what is picked up when, the slot grid, stacking, selling from
// the top and re-laying the stack when the cart changes size.
#include "engine/core/Destroy.h"
#include "game/base/Item.h"
#include "tests/game/vehicle/VehicleFixture.h"

namespace {

using namespace vehicle_test;

constexpr float EPS = 1e-4f;

class VehicleCartTest : public VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        MakeVehicle();
        cart = vehicle->basket.Get();
        area = vehicle->collectArea.Get();
        Frames(1);
    }
    // A resource that has arrived in its reserved slot, as after its flight.
    game::Resource* Stacked() {
        game::Resource* r = MakeResource(Vec3(0, 5, 20));
        r->SetCollected(true);
        r->FXMoveTo()->SetEnabled(false);  // what the flight does on arrival
        r->OnReachTarget();
        return r;
    }
    // An item that can be picked up at once (its first second already over).
    game::Item* MakeItem(const Vec3& position) {
        SceneObject* o = SceneObject::Create("Coin", game->ItemArea());
        o->SetActive(false);
        o->SetLayer(engine::Layers::NameToLayer("Item"));
        o->transform.SetPosition(position);
        o->AddComponent<engine::SphereCollider>()->SetRadius(0.2f);
        o->AddComponent<engine::RigidBody>()->SetUseGravity(false);
        o->AddComponent<game::FXMoveTo>()->SetEnabled(false);
        auto* item = o->AddComponent<game::Item>();
        o->SetActive(true);
        return item;
    }
    // Resources lying in the sphere that can be taken now.
    std::vector<game::Resource*> Waiting(int n) {
        std::vector<game::Resource*> made;
        for (int i = 0; i < n; ++i) made.push_back(MakeResource(Vec3(0.3f * i - 0.5f, 0.5f, 0.5f)));
        Run(1.05f);  // their first second
        return made;
    }

    game::VehicleBasket* cart = nullptr;
    game::VehicleCollectArea* area = nullptr;
};

TEST_F(VehicleCartTest, CapacityComesFromTheBoxTheLayersAndTheUpgrade) {
    struct Case {
        float mul;
        int capacity;
    } cases[] = {{1, 48}, {1.5f, 72}, {1.1f, 53}, {1.2f, 58}, {1.25f, 60}, {0.5f, 24}};
    EXPECT_EQ(cart->AmountX(), 4);
    EXPECT_EQ(cart->AmountZ(), 3);
    EXPECT_EQ(cart->AmountPerLayer(), 12);
    for (const Case& c : cases) {
        cart->SetCapacityMul(c.mul);
        EXPECT_EQ(cart->Capacity(), c.capacity) << c.mul;
    }
}

TEST_F(VehicleCartTest, CountsOfWholeSlotsAreNotRaisedByFloatRounding) {
    // 2.8 / 0.4 and 1.2 x 40 land a hair above whole numbers in floats.
    auto* box = cart->CurCollider();
    box->SetSize(Vec3(2.8f, 0.8f, 2.0f));
    EXPECT_EQ(cart->AmountX(), 7);
    EXPECT_EQ(cart->AmountZ(), 5);
    box->SetSize(Vec3(1.6f, 0.8f, 0.8f));
    cart->levelInfos[0].layer = 5;
    cart->SetCapacityMul(1.2f);
    EXPECT_EQ(cart->Capacity(), 48);  // 1.2 x 40
    // A real share of a slot still takes a whole one.
    box->SetSize(Vec3(1.65f, 0.8f, 1.0f));
    EXPECT_EQ(cart->AmountX(), 5);
}

TEST_F(VehicleCartTest, SlotsFillRowsAlongXColumnsAlongZAndLayersUpwards) {
    // The box: centre (0, 0.4, 0), size 1.6 x 0.8 x 1.2; slot 0 sits in its minimum corner.
    EXPECT_NEAR(glm::distance(cart->StartPos(), Vec3(-0.6f, 0.2f, -0.4f)), 0, EPS);
    struct Case {
        int index;
        Vec3 offset;
    } cases[] = {{0, {0, 0, 0}},        {1, {0, 0, 0.4f}},        {2, {0, 0, 0.8f}},
                 {3, {0.4f, 0, 0}},     {11, {1.2f, 0, 0.8f}},    {12, {0, 0.4f, 0}},
                 {13, {0, 0.4f, 0.4f}}, {47, {1.2f, 1.2f, 0.8f}}, {50, {0, 1.6f, 0.8f}}};
    for (const Case& c : cases) {
        const Vec3 local = cart->GetPosByIndex(c.index, false);
        EXPECT_NEAR(glm::distance(local, cart->StartPos() + c.offset), 0, EPS) << c.index;
    }
}

TEST_F(VehicleCartTest, WorldSlotsTurnWithTheVehicle) {
    // A vehicle facing any direction stacks its first resource in the box's own minimum corner.
    vehicle->GetTransform().SetPosition(Vec3(3, 0, -2));
    vehicle->GetTransform().SetRotation(engine::Mathf::Euler(0, 90, 0));
    engine::Transform* box = cart->CurArea();
    for (int i : {0, 5, 13}) {
        const Vec3 world = cart->GetPosByIndex(i, true);
        EXPECT_NEAR(glm::distance(world, box->TransformPoint(cart->GetPosByIndex(i, false))), 0, EPS);
    }
    const Vec3 corner = box->InverseTransformPoint(cart->GetPosByIndex(0, true));
    EXPECT_NEAR(glm::distance(corner, Vec3(-0.6f, 0.2f, -0.4f)), 0, EPS);
}

TEST_F(VehicleCartTest, ACollectedResourceFliesToItsSlotAndStacksThere) {
    game::Resource* r = MakeResource(Vec3(0.5f, 0.5f, 0.5f));
    Frames(20);
    EXPECT_FALSE(r->Collected());  // its first second
    EXPECT_EQ(area->Bricks().size(), 1u);
    Run(1);
    EXPECT_TRUE(r->Collected());
    EXPECT_TRUE(area->Bricks().empty());
    EXPECT_EQ(cart->Amount(), 1);
    EXPECT_EQ(r->BasketIndex(), 0);
    Run(1);
    ASSERT_TRUE(r->InBasket());
    EXPECT_EQ(r->GetTransform().Parent(), cart->CurArea());
    EXPECT_NEAR(glm::distance(r->GetTransform().LocalPosition(), cart->GetPosByIndex(0, false)), 0, EPS);
    EXPECT_EQ(r->GetTransform().LocalScale(), Vec3(1));
    EXPECT_TRUE(r->GetComponent<engine::RigidBody>()->IsKinematic());
    EXPECT_TRUE(r->GetComponent<engine::Collider>()->IsTrigger());
    // It rides with the cart.
    game::EventBus::SetPayload(game::Events::INPUT_JOYSTICK_MOVE, Vec2(1, 0));
    game::EventBus::Emit(game::Events::INPUT_JOYSTICK_MOVE);
    Run(1);
    EXPECT_NEAR(glm::distance(r->GetTransform().Position(), cart->GetPosByIndex(0, true)), 0, EPS);
}

TEST_F(VehicleCartTest, AFullCartLeavesResourcesLyingButStillTakesItems) {
    for (int i = 0; i < cart->Capacity(); ++i) cart->RegisterPos();
    ASSERT_TRUE(cart->IsFull());
    EXPECT_EQ(cart->CapacityPercent(), 1);
    std::vector<game::Resource*> lying = Waiting(2);
    game::Item* coin = MakeItem(Vec3(-0.5f, 0.5f, -0.5f));
    Run(1.1f);
    for (game::Resource* r : lying) EXPECT_FALSE(r->Collected());
    EXPECT_EQ(area->Bricks().size(), 2u);
    EXPECT_TRUE(coin->Collected());
    EXPECT_TRUE(area->Items().empty());
    // Room again: they are taken.
    cart->SetCapacityMul(2);
    Frames(1);
    for (game::Resource* r : lying) EXPECT_TRUE(r->Collected());
}

TEST_F(VehicleCartTest, OneShortOfFullTakesEveryEligibleResourceOfTheFrame) {
    for (int i = 0; i < cart->Capacity() - 1; ++i) cart->RegisterPos();
    Waiting(3);
    EXPECT_EQ(cart->Amount(), cart->Capacity() + 2);
    EXPECT_EQ(cart->CapacityPercent(), 1);
    EXPECT_TRUE(area->Bricks().empty());
}

TEST_F(VehicleCartTest, GoneEntriesAreDroppedWithoutEffect) {
    std::vector<game::Resource*> made;
    for (int i = 0; i < 3; ++i) made.push_back(MakeResource(Vec3(0.3f * i, 0.5f, 0.5f)));
    Frames(5);
    ASSERT_EQ(area->Bricks().size(), 3u);
    engine::DestroyImmediate(&made[1]->Owner());
    Run(1.05f);
    EXPECT_TRUE(area->Bricks().empty());
    EXPECT_EQ(cart->Amount(), 2);
}

TEST_F(VehicleCartTest, RadiusAndItsMultiplierSizeTheSphere) {
    auto* sphere = area->GetComponent<engine::SphereCollider>();
    EXPECT_EQ(sphere->Radius(), 2);
    area->SetRadiusMul(1.5f);
    EXPECT_FLOAT_EQ(sphere->Radius(), 3);
    area->SetRadius(4);
    EXPECT_FLOAT_EQ(sphere->Radius(), 6);
    // A resource 5 units away is now inside.
    game::Resource* far = MakeResource(Vec3(5, 0.5f, 0));
    Run(1.1f);
    EXPECT_TRUE(far->Collected());
}

TEST_F(VehicleCartTest, SellSendsFromTheTopOfTheStack) {
    std::vector<game::Resource*> stack;
    for (int i = 0; i < 3; ++i) stack.push_back(Stacked());
    ASSERT_EQ(cart->Amount(), 3);
    ASSERT_EQ(cart->CurArea()->ChildCount(), 3);
    cart->Sell(1);
    EXPECT_EQ(cart->Amount(), 2);
    // The last stacked left first, to the effects area, flying.
    EXPECT_EQ(stack[2]->GetTransform().Parent(), game->FxArea());
    EXPECT_TRUE(stack[2]->FXMoveTo()->Enabled());
    EXPECT_FALSE(stack[2]->FXMoveTo()->enableScaleCurve);
    EXPECT_EQ(stack[1]->GetTransform().Parent(), cart->CurArea());
    cart->Sell(5);
    EXPECT_EQ(cart->Amount(), 0);
    EXPECT_EQ(cart->CurArea()->ChildCount(), 0);
    cart->Sell(5);
    cart->Sell(0);
    EXPECT_EQ(cart->Amount(), 0);
}

TEST_F(VehicleCartTest, SellCountsOffAChildThatIsNoResource) {
    Stacked();
    SceneObject::Create("Sticker", cart->CurArea());
    cart->Sell(-1);
    EXPECT_EQ(cart->Amount(), 1);
    cart->Sell(2);
    EXPECT_EQ(cart->Amount(), -1);
    // The resource left; the sticker stays where it is.
    EXPECT_EQ(cart->CurArea()->ChildCount(), 1);
}

TEST_F(VehicleCartTest, ALargerCartTakesTheStackAndLaysItOutFromSlotZero) {
    std::vector<game::Resource*> stack;
    for (int i = 0; i < 20; ++i) stack.push_back(Stacked());
    engine::Transform* small = cart->CurArea();
    cart->SetLevel(1);
    engine::Transform* large = cart->CurArea();
    ASSERT_NE(large, small);
    EXPECT_EQ(small->ChildCount(), 0);
    ASSERT_EQ(large->ChildCount(), 20);
    EXPECT_FALSE(cart->levelInfos[0].area->ActiveSelf());
    EXPECT_TRUE(cart->levelInfos[1].area->ActiveSelf());
    EXPECT_EQ(cart->Capacity(), 100);
    for (int i = 0; i < 20; ++i) {
        engine::Transform* child = large->GetChild(i);
        EXPECT_EQ(child, &stack[i]->GetTransform());
        EXPECT_NEAR(glm::distance(child->LocalPosition(), cart->GetPosByIndex(i, false)), 0, EPS) << i;
    }
    // The same level again changes nothing; a level the cart does not have is refused.
    cart->SetLevel(1);
    cart->SetLevel(7);
    EXPECT_EQ(cart->Level(), 1);
    EXPECT_EQ(large->ChildCount(), 20);
    // A resource still on its way lands in the new box, in the slot it reserved.
    game::Resource* late = MakeResource(Vec3(0, 5, 20));
    late->SetCollected(true);
    EXPECT_EQ(late->BasketIndex(), 20);
    late->FXMoveTo()->SetEnabled(false);
    late->OnReachTarget();
    EXPECT_EQ(late->GetTransform().Parent(), large);
    EXPECT_NEAR(glm::distance(late->GetTransform().LocalPosition(), cart->GetPosByIndex(20, false)), 0, EPS);
}

}  // namespace
