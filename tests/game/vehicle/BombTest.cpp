// A bomb knocks every building fragment in its radius loose and blasts it away without touching
// its hit points: nothing breaks, nothing drops, and the building does not count them destroyed.
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/StaticBatch.h"
#include "engine/render/null/NullRenderBackend.h"
#include "game/fx/FXExplosion.h"
#include "game/vehicle/Bomb.h"
#include "tests/game/world/WorldFixture.h"

namespace {

using namespace world_test;
using engine::Vec3;

class BombTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        // Twelve fragments from x = 0 to 5.5, a bomb at x = 0.
        SpawnGame(json::array({BuildingNode("Wall", "test/buildings/counted", 12, 12)}));
        wall = BuildingAt(0);
        bombObject = SpawnJson({{"name", "Bomb"},
                                {"position", {0, 0.25, -0.5}},
                                {"components",
                                 {{{"type", "FXExplosion"}, {"radius", 1}, {"forceRange", {1, 1}}},
                                  {{"type", "Bomb"}, {"radius", 2}, {"forceRange", {300, 300}}}}}});
        bomb = bombObject->GetComponent<game::Bomb>();
        Frames(1);
    }
    static bool Loose(game::BuildingFrag* f) {
        auto* body = f->GetComponent<engine::RigidBody>();
        return !body->IsKinematic() && f->Owner().Layer() == engine::Layers::NameToLayer("Debris");
    }
    int Resources() { return Area("Item Area").ChildCount(); }

    game::Building* wall = nullptr;
    engine::SceneObject* bombObject = nullptr;
    game::Bomb* bomb = nullptr;
};

TEST_F(BombTest, KnocksFragmentsInReachLooseWithoutDamage) {
    std::vector<game::BuildingFrag*> frags;
    for (int i = 0; i < 12; ++i) frags.push_back(Frag(wall, i));
    const int hp = frags[0]->HP();
    bomb->Explode();
    // Within 2 of (0, 0.25, -0.5): the fragments at x = 0 .. 1.5 (the box at 2 reaches in too).
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        const float reach =
            glm::distance(Vec3(0.5f * static_cast<float>(i), 0.25f, 0), Vec3(0, 0.25f, -0.5f));
        EXPECT_EQ(Loose(frags[i]), reach - 0.25f < 2) << reach;
        EXPECT_EQ(frags[i]->HP(), hp);
    }
    Frames(30);
    // They fell and flew, but they are still the building's: nothing counts as destroyed,
    // nothing was dropped, no fragment broke.
    EXPECT_EQ(wall->GetTransform().ChildCount(), 12);
    EXPECT_EQ(wall->DestroyedFragCount(), 0);
    EXPECT_EQ(Resources(), 0);
    EXPECT_GT(glm::distance(frags[0]->GetTransform().Position(), Vec3(0, 0.25f, 0)), 0.5f);
    EXPECT_EQ(frags[11]->GetTransform().Position(), Vec3(5.5f, 0.25f, 0));
}

TEST_F(BombTest, TheBlastUsesTheBombsOwnRadiusAndForce) {
    auto* blast = bombObject->GetComponent<game::FXExplosion>();
    bomb->Explode();
    EXPECT_FLOAT_EQ(blast->radius, 2);
    EXPECT_EQ(blast->forceRange, engine::Vec2(300, 300));
    EXPECT_GE(blast->PushCount(), 4);
}

TEST_F(BombTest, LooseFragmentsLeaveTheBuildingsMergedMesh) {
    // Merged meshes are built for frames that are drawn: a backend that counts is enough.
    engine::RenderBackend::Install(std::make_unique<engine::NullRenderBackend>());
    Frames(1);
    engine::StaticBatch* batch = wall->Batch();
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->MergedRenderers(), 12);
    auto* near = Frag(wall, 0)->GetComponent<engine::MeshRenderer>();
    EXPECT_TRUE(near->IsBatched());
    bomb->Explode();
    EXPECT_FALSE(near->IsBatched());
    Frames(1);
    EXPECT_LE(batch->MergedRenderers(), 8);
    EXPECT_TRUE(Frag(wall, 11)->GetComponent<engine::MeshRenderer>()->IsBatched());
}

TEST_F(BombTest, ExplodeIsACallDesignersBind) {
    const engine::TypeInfo* type = engine::TypeRegistry::Find("Bomb");
    ASSERT_NE(type, nullptr);
    const engine::MethodInfo* explode = type->FindMethod("Explode");
    ASSERT_NE(explode, nullptr);
    explode->invoke(type->Self(bomb), engine::MethodArg());
    EXPECT_TRUE(Loose(Frag(wall, 0)));
}

}  // namespace
