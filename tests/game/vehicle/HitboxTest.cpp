// The hitbox's 0.1 s tick: it breaks whatever it touches, keeps the lowest damage-to-hit-points
// ratio as the efficiency, lets it go back to 1 once empty, and asks for at most one damage
// number every 0.15 s.
#include "engine/core/Destroy.h"
#include "tests/game/vehicle/VehicleFixture.h"

namespace {

using namespace vehicle_test;

class HitboxTest : public VehicleTest {
protected:
    // A trigger box of 2 x 1 x 1 at the origin on the "Hitbox" layer.
    game::Hitbox* MakeHitbox(int damage, float damageMul = 1, bool onBody = true) {
        SceneObject* o = SceneObject::Create("Hitbox");
        o->SetActive(false);
        o->SetLayer(engine::Layers::NameToLayer("Hitbox"));
        auto* box = o->AddComponent<engine::BoxCollider>();
        box->SetSize(Vec3(2, 1, 1));
        box->SetIsTrigger(true);
        if (onBody) o->AddComponent<engine::RigidBody>()->SetIsKinematic(true);
        auto* hitbox = o->AddComponent<game::Hitbox>();
        hitbox->damage = damage;
        hitbox->SetDamageMul(damageMul);
        o->SetActive(true);
        return hitbox;
    }
    // Broken fragments are destroyed at the end of their frame (medium quality).
    static bool Broken(const engine::Ref<game::BuildingFrag>& frag) { return !frag || frag->HP() <= 0; }
};

TEST_F(HitboxTest, EverythingInsideBreaksAtTheNextTickWithOneDamageNumber) {
    game::Hitbox* hitbox = MakeHitbox(10);
    // Ticks come every 7 frames (the first 0.1 s passed); one frame after the first, and late
    // enough for a number at the second.
    Frames(8);
    engine::Ref<game::BuildingFrag> a = MakeFrag(Vec3(-0.6f, 0, 0), 20);
    engine::Ref<game::BuildingFrag> b = MakeFrag(Vec3(0, 0, 0), 40);
    engine::Ref<game::BuildingFrag> c = MakeFrag(Vec3(0.6f, 0, 0), 5);
    Frames(3);
    ASSERT_EQ(hitbox->FragList().size(), 3u);
    EXPECT_FALSE(Broken(a) || Broken(b) || Broken(c));
    Frames(4);  // past the second tick
    EXPECT_TRUE(Broken(a) && Broken(b) && Broken(c));
    EXPECT_TRUE(hitbox->FragList().empty());
    EXPECT_NEAR(hitbox->Efficiency(), 0.25f, 1e-6f);  // the lowest of 0.5, 0.25 and 1
    EXPECT_EQ(hitbox->DamageNumberCount(), 1);
    EXPECT_EQ(hitbox->LastDamageNumber(), 10);
}

TEST_F(HitboxTest, RatioUsesTheMultipliedDamageAndIsCappedAtOne) {
    struct Case {
        int damage;
        float mul;
        int hp;
        float efficiency;
        int number;
    } cases[] = {{10, 2, 80, 0.25f, 20}, {10, 1, 10, 1, 10}, {10, 1.25f, 5, 1, 12}, {7, 1.5f, 42, 0.25f, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hp);
        game::Hitbox* hitbox = MakeHitbox(c.damage, c.mul);
        Run(0.2f);
        EXPECT_FLOAT_EQ(hitbox->Damage(), c.damage * c.mul);
        engine::Ref<game::BuildingFrag> frag = MakeFrag(Vec3(0), c.hp);
        Run(0.15f);
        EXPECT_TRUE(Broken(frag));
        EXPECT_NEAR(hitbox->Efficiency(), c.efficiency, 1e-6f);
        // The number is the damage rounded halves to even (12.5 shows as 12).
        EXPECT_EQ(hitbox->LastDamageNumber(), c.number);
        engine::DestroyImmediate(&hitbox->Owner());
        Frames(1);
    }
}

TEST_F(HitboxTest, AFragmentThatLeavesBetweenTwoTicksIsSpared) {
    game::Hitbox* hitbox = MakeHitbox(10);
    Run(0.05f);  // half way to the tick
    game::BuildingFrag* frag = MakeFrag(Vec3(0), 30);
    Frames(2);
    ASSERT_EQ(hitbox->FragList().size(), 1u);
    frag->GetTransform().SetPosition(Vec3(5, 0, 0));
    Frames(2);
    EXPECT_TRUE(hitbox->FragList().empty());
    Run(0.3f);
    EXPECT_EQ(frag->HP(), 30);
}

TEST_F(HitboxTest, OnlyFragmentsOnTheBuildingLayerAreTaken) {
    game::Hitbox* hitbox = MakeHitbox(10);
    game::BuildingFrag* frag = MakeFrag(Vec3(0), 30);
    frag->Owner().SetLayer(engine::Layers::NameToLayer("Debris"));
    SceneObject* crate = SceneObject::Create("Crate");
    crate->SetLayer(engine::Layers::NameToLayer("Building"));
    crate->AddComponent<engine::BoxCollider>();
    crate->AddComponent<engine::RigidBody>()->SetIsKinematic(true);
    Run(0.3f);
    EXPECT_EQ(frag->HP(), 30);
    EXPECT_TRUE(hitbox->FragList().empty());
}

TEST_F(HitboxTest, BrokenOrGoneFragmentsAreDroppedWithoutASecondBreak) {
    game::Hitbox* first = MakeHitbox(10);
    game::Hitbox* second = MakeHitbox(40);
    engine::Ref<game::BuildingFrag> shared = MakeFrag(Vec3(-0.5f, 0, 0), 80);
    game::BuildingFrag* doomed = MakeFrag(Vec3(0.5f, 0, 0), 80);
    Frames(2);
    ASSERT_EQ(first->FragList().size(), 2u);
    ASSERT_EQ(second->FragList().size(), 2u);
    engine::DestroyImmediate(&doomed->Owner());
    Run(0.1f);
    // Both tick in the same frame: the first breaks it, the second finds it broken.
    EXPECT_TRUE(Broken(shared));
    EXPECT_NEAR(first->Efficiency(), 0.125f, 1e-6f);
    EXPECT_EQ(second->Efficiency(), 1);
    EXPECT_EQ(second->DamageNumberCount(), 0);
    EXPECT_TRUE(second->FragList().empty());
}

TEST_F(HitboxTest, EfficiencyHoldsItsLowUntilACheckFindsTheHitboxEmpty) {
    game::Hitbox* hitbox = MakeHitbox(10);
    MakeFrag(Vec3(0), 40);
    Run(0.12f);
    ASSERT_NEAR(hitbox->Efficiency(), 0.25f, 1e-6f);
    // The first 0.2 s check after the break resets it (the tick at 0.1 s emptied the list).
    int frames = 0;
    while (hitbox->Efficiency() < 1 && frames < 60) {
        Frames(1);
        ++frames;
    }
    EXPECT_EQ(hitbox->Efficiency(), 1);
    EXPECT_LE(frames * DT, 0.2f + DT);
}

TEST_F(HitboxTest, AtMostOneDamageNumberEveryFifteenHundredths) {
    game::Hitbox* hitbox = MakeHitbox(10);
    // A fresh fragment in the volume every frame for two seconds: 20 ticks break them all.
    int made = 0;
    for (int i = 0; i < 120; ++i) {
        MakeFrag(Vec3(0.01f * (i % 7), 0, 0), 10);
        ++made;
        Frames(1);
    }
    EXPECT_GT(made, 100);
    // Ticks come every 7 frames; a number needs 0.15 s since the last: every other tick.
    EXPECT_GE(hitbox->DamageNumberCount(), 7);
    EXPECT_LE(hitbox->DamageNumberCount(), 120 * DT / 0.15f + 1);
}

TEST_F(HitboxTest, AnInactiveHitboxNeitherCollectsNorBreaks) {
    game::Hitbox* hitbox = MakeHitbox(10);
    hitbox->Owner().SetActive(false);
    engine::Ref<game::BuildingFrag> frag = MakeFrag(Vec3(0), 30);
    Run(0.3f);
    EXPECT_EQ(frag->HP(), 30);
    hitbox->Owner().SetActive(true);
    Run(0.2f);
    EXPECT_TRUE(Broken(frag));
}

}  // namespace
