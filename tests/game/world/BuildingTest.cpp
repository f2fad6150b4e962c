// Fragments and buildings: hit point writes, breaking at each quality, resources, sounds and
// the destroyed share.

#include <gtest/gtest.h>

#include <cmath>

#include "WorldFixture.h"
#include "engine/core/Destroy.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/StaticBatch.h"
#include "engine/render/null/NullRenderBackend.h"
#include "game/fx/SmokeGenerator.h"
#include "game/world/Resource.h"

using namespace world_test;
using game::Building;
using game::BuildingFrag;
using Quality = game::QualityData::QualityLevelType;

namespace {

// The tests spawn a small game, lower the hit points of chosen fragments and read what follows:
// sounds playing, resources under the item area, debris and effects under their areas, and
// children left in the building. Timing matters throughout. Sounds and resources appear within the
// SetHP call, while a destroyed fragment stays a child of its building until the frame ends, so
// checks stand before or after Frames(1) on purpose. Tests that loop over cases clear the game
// away after each one.
class BuildingTest : public WorldFixture {
protected:
    // One counted building of `count` fragments (30 hit points each).
    Building* OneBuilding(int count = 4, int resourceAmount = 10, json extra = json::object()) {
        SpawnGame(json::array({BuildingNode("House", "test/buildings/counted", count, resourceAmount,
                                            engine::Vec3(0), extra)}));
        return BuildingAt(0);
    }
    // Counts what lies under the item area right now, so the number starts again from zero once
    // the game is destroyed.
    int Resources() { return Area("Item Area").ChildCount(); }
};

TEST_F(BuildingTest, FragmentsStartAtTheirKindsHitPointsWithoutASound) {
    Building* b = OneBuilding(4);
    for (int i = 0; i < 4; ++i) {
        BuildingFrag* f = Frag(b, i);
        EXPECT_EQ(f->HP(), 30);
        EXPECT_EQ(f->MaxHP(), 30);
        EXPECT_EQ(f->Building(), b);
        EXPECT_EQ(f->OriginScale(), engine::Vec3(0.5f));
        // Full hit points: the top of the scale range.
        EXPECT_EQ(f->GetTransform().LocalScale(), engine::Vec3(0.5f));
    }
    EXPECT_EQ(Playing(stress), 0) << "loading a level is not damage";
    EXPECT_EQ(b->OriginFragCount(), 4);
}

TEST_F(BuildingTest, HitPointWritesPlayStressOnlyWhenLowerAndScaleByHitPoints) {
    struct Case {
        const char* label;
        int write;
        bool scaleOnDamage;
        bool stressSound;
        // The factor is 0.5 + 0.5 * hit points / 30, with the share held at 1. At 15 that is 0.75,
        // so a half-metre cube shrinks to 0.375, and at 1 it is about 0.517: a living fragment
        // never gets below half its size.
        float scale;  // times originScale
    };
    const Case cases[] = {
        {"lower", 15, true, true, 0.75f},
        {"equal", 30, true, false, 1.0f},
        {"higher", 45, true, false, 1.0f},  // the factor is clamped to 1
        {"lower, no shrinking", 15, false, true, 1.0f},
        {"one left", 1, true, true, 0.5f + 0.5f / 30.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Shrinking is switched per building, so with it off the stress sound still plays but the
        // scale stays as it was.
        Building* b = OneBuilding(1, 10, {{"scaleFragOnDamage", c.scaleOnDamage}});
        BuildingFrag* f = Frag(b, 0);
        f->SetHP(c.write);
        // Only the scale is limited, not the write: 45 reads back as 45 although the fragment
        // started with 30.
        EXPECT_EQ(f->HP(), c.write);
        EXPECT_EQ(Playing(stress), c.stressSound ? 1 : 0);
        const engine::Vec3 s = f->GetTransform().LocalScale();
        EXPECT_NEAR(s.x, 0.5f * c.scale, 1e-5f);
        EXPECT_NEAR(s.z, 0.5f * c.scale, 1e-5f);
        EXPECT_EQ(BreakSounds(), 0) << "not broken";
        EXPECT_EQ(Resources(), 0);
        engine::DestroyImmediate(game);
        // A sound still playing from this case would be counted in the next one.
        StopSounds();
        Frames(1);
    }
}

// A write below zero must act just like zero, with one set of sounds and one resource.
TEST_F(BuildingTest, ZeroOrLessBreaksWithStressBreakAndHitMarker) {
    for (int write : {0, -7}) {
        SCOPED_TRACE(write);
        Building* b = OneBuilding(2);
        BuildingFrag* f = Frag(b, 0);
        // Read before the write, because the break may move or destroy the fragment.
        const engine::Vec3 at = f->GetTransform().Position();
        f->SetHP(write);
        EXPECT_EQ(Playing(stress), 1);
        EXPECT_EQ(BreakSounds(), 1);
        EXPECT_EQ(Playing(hitMarker), 1) << "the marker goes with the break sound";
        for (const auto& ref : game::AudioManager::Instance()->AudioUnits()) {
            game::AudioUnit* u = ref.Get();
            // The list can hold units that are gone or idle, and these say nothing about where the
            // break was heard.
            if (!u || !u->IsPlaying()) continue;
            // The fragment stands 0.25 above the ground, so its place and the origin cannot be
            // mixed up.
            if (u->AudioData() == hitMarker)
                EXPECT_EQ(u->Position(), engine::Vec3(0)) << "the marker has no place of its own";
            else
                EXPECT_EQ(u->Position(), at);
        }
        EXPECT_EQ(Resources(), 1);
        Frames(1);
        // The broken fragment has now left the building, and one of the two remains.
        EXPECT_EQ(b->GetTransform().ChildCount(), 1);
        engine::DestroyImmediate(game);
        StopSounds();
        Frames(1);
    }
}

// Sounds have a cooldown and resources do not: eight breaks in one frame give one stress and one
// break sound but eight resources.
TEST_F(BuildingTest, ManyBreaksInOneFrameGiveOneOfEachSoundButOneResourceEach) {
    Building* b = OneBuilding(8, 10);
    // The fragments stay children until the frame ends, so index i still means the same fragment
    // while the loop runs.
    for (int i = 0; i < 8; ++i) Frag(b, i)->SetHP(0);
    EXPECT_EQ(Playing(stress), 1);
    EXPECT_EQ(BreakSounds(), 1);
    EXPECT_EQ(Resources(), 8);
    // The cooldowns run out after 0.1 s of frames.
    Frames(1);
    // The building must be empty here, so that the fragment spawned next is the one at index 0.
    ASSERT_EQ(b->GetTransform().ChildCount(), 0);
    SpawnJson(Fragment(engine::Vec3(0, 0.25f, 3)), &b->GetTransform());
    Frames(6);  // 0.1 s in all
    // Whatever still plays from the first breaks is stopped, so the counts below can only come
    // from the new one.
    StopSounds();
    Frag(b, 0)->SetHP(0);
    EXPECT_EQ(Playing(stress), 1) << "a new stress sound once the cooldown is over";
    EXPECT_EQ(BreakSounds(), 1);
}

TEST_F(BuildingTest, ABreakAtMediumMakesTheFragmentVanishWithSmoke) {
    SetQuality(Quality::Medium);
    Building* b = OneBuilding(3);
    BuildingFrag* f = Frag(b, 1);
    // The object is only marked for destruction by the break and can be read until the frame ends.
    // After Frames(1) neither this reference nor `body` may be used.
    engine::SceneObject& object = f->Owner();
    auto* body = object.GetComponent<engine::RigidBody>();
    f->SetHP(0);
    EXPECT_FALSE(body->IsKinematic());
    // The speed may be any value from 0.1 to 5, so the test checks the range, with a little room
    // for rounding.
    const float speed = glm::length(body->Velocity());
    EXPECT_GE(speed, 0.1f - 1e-4f);
    EXPECT_LE(speed, 5.0f + 1e-4f);
    ASSERT_NE(game::SmokeGenerator::instance.Get(), nullptr) << "the break puffs smoke";
    auto* smoke = game::SmokeGenerator::instance->GetComponent<engine::ParticleSystem>();
    EXPECT_EQ(smoke->ParticleCount(), 2);
    EXPECT_TRUE(object.IsDestroying());
    // The destroyed count follows the children the building has lost, so it lags behind the break
    // by up to a frame here. At High quality the fragment changes parent at once and the count
    // rises right away.
    EXPECT_EQ(b->DestroyedFragCount(), 0) << "still a child until the frame ends";
    Frames(1);
    EXPECT_EQ(b->GetTransform().ChildCount(), 2);
    EXPECT_EQ(b->DestroyedFragCount(), 1);
    EXPECT_EQ(Area("Debris Area").ChildCount(), 0);
}

TEST_F(BuildingTest, ABreakAtHighLeavesLooseDebrisThatFalls) {
    SetQuality(Quality::High);
    // With the rate at 1 every break spawns its debris explosion, so the test does not hang on a
    // random draw.
    Building* b = OneBuilding(1, 10, {{"debrisFxRate", 1}});
    BuildingFrag* f = Frag(b, 0);
    // At this quality the object outlives its fragment component. Everything after the next frame
    // goes through the object, because `f` is gone by then.
    engine::SceneObject& object = f->Owner();
    const float y0 = object.transform.Position().y;
    const engine::Vec3 at = object.transform.Position();
    f->SetHP(0);
    EXPECT_EQ(&object.transform.Parent()->Owner(), &Area("Debris Area").Owner());
    EXPECT_LT(glm::length(object.transform.Position() - at), 1e-5f) << "moved without a jump";
    EXPECT_EQ(object.Layer(), engine::Layers::NameToLayer("Debris"));
    EXPECT_EQ(object.GetComponent<engine::MeshRenderer>()->SharedMaterial(), global->matDebris);
    EXPECT_EQ(b->DestroyedFragCount(), 1) << "counted at once";
    ASSERT_EQ(Area("FX Area").ChildCount(), 1) << "the debris explosion";
    EXPECT_EQ(Area("FX Area").GetChild(0)->Position(), at);
    Frames(1);
    EXPECT_EQ(object.GetComponent<BuildingFrag>(), nullptr) << "no longer a fragment";
    EXPECT_FALSE(object.IsDestroying());
    // Six frames make 0.1 s, so this is 1.5 s of falling.
    Frames(90);
    EXPECT_LT(object.transform.Position().y, y0 - 0.3f) << "it falls";
    EXPECT_EQ(object.transform.Parent(), &Area("Debris Area")) << "and stays";
    // Beside it the pieces its debris explosion threw, loose debris too.
    EXPECT_GE(Area("Debris Area").ChildCount(), 2);
    // The fragment itself is one child, so the explosion added between one and three pieces.
    EXPECT_LE(Area("Debris Area").ChildCount(), 4);
}

TEST_F(BuildingTest, DebrisFxRateZeroSpawnsNoExplosion) {
    SetQuality(Quality::Ultra);
    // The rate governs only the explosion: both fragments must still turn into debris.
    Building* b = OneBuilding(3, 10, {{"debrisFxRate", 0}});
    engine::Random::Seed(99);
    // A broken fragment leaves the building at once here and the others move down, so index 1 on
    // the next line is the one that began as the third. That is why two breaks need three
    // fragments.
    Frag(b, 0)->SetHP(0);
    Frag(b, 1)->SetHP(0);
    EXPECT_EQ(Area("FX Area").ChildCount(), 0);
    EXPECT_EQ(Area("Debris Area").ChildCount(), 2);
}

TEST_F(BuildingTest, AFragmentWithoutABodyDropsItsResourceButStays) {
    // The count is 0 because the children are written by hand below: the first fragment is made
    // without a body, the second with one.
    json house = BuildingNode("House", "test/buildings/counted", 0, 10);
    house["children"] =
        json::array({Fragment(engine::Vec3(0, 0.25f, 0), false), Fragment(engine::Vec3(1, 0.25f, 0))});
    SpawnGame(json::array({house}));
    Building* b = BuildingAt(0);
    BuildingFrag* f = Frag(b, 0);
    // Sound and resource do not depend on the body. What the body decides is whether the fragment
    // is thrown and removed, so this one stays in place.
    f->SetHP(0);
    EXPECT_EQ(BreakSounds(), 1);
    EXPECT_EQ(Resources(), 1);
    EXPECT_EQ(game::SmokeGenerator::instance.Get(), nullptr) << "no smoke";
    Frames(1);
    EXPECT_EQ(b->GetTransform().ChildCount(), 2) << "never counted as destroyed";
    // The fragment can still be written to after its break, and without a guard each further write
    // would drop another resource.
    f->SetHP(0);
    EXPECT_EQ(Resources(), 1) << "a broken fragment drops nothing more";
}

TEST_F(BuildingTest, OneResourcePerBrokenFragmentWithItsMoney) {
    struct Case {
        int moneyPerBrick;
        float mul;
        int money;
    };
    // The money is the price per brick divided by the multiplier and brought to a whole number: 5
    // / 2 = 2.5 becomes 3, 5 / 3 = 1.67 becomes 2 and 7 / 0.5 gives 14. More resources are thus
    // each worth less.
    const Case cases[] = {{5, 1, 5}, {5, 2, 3}, {6, 2, 3}, {7, 0.5f, 14}, {5, 3, 2}, {0, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.moneyPerBrick) + " / " + std::to_string(c.mul));
        counted->moneyPerBrick = c.moneyPerBrick;
        global->resourceCountMul = c.mul;
        Building* b = OneBuilding(3, 10);
        // An amount of 10 over 3 fragments is 3.33, which rounds up to 4. This figure does not set
        // how many resources drop: the check below still finds one for each fragment.
        EXPECT_EQ(b->ResourcePerFrag(), std::ceil(10.0f / 3.0f * c.mul));
        for (int i = 0; i < 3; ++i) Frag(b, i)->SetHP(0);
        ASSERT_EQ(Resources(), 3);
        for (int i = 0; i < 3; ++i) {
            engine::SceneObject& r = Area("Item Area").GetChild(i)->Owner();
            auto* resource = r.GetComponent<game::Resource>();
            ASSERT_NE(resource, nullptr);
            EXPECT_EQ(resource->money, c.money);
            EXPECT_EQ(resource->renderer->SharedMaterial(), counted->material);
            // Resources lie in the order of the breaks, each exactly where its fragment stood:
            // half a metre apart, so the third is at x = 1. No frame may run before this check, or
            // they would have moved.
            EXPECT_EQ(r.transform.Position(), engine::Vec3(0.5f * static_cast<float>(i), 0.25f, 0));
            const engine::Vec3 v = r.GetComponent<engine::RigidBody>()->Velocity();
            EXPECT_GE(v.y, 0) << "pops upwards";
            // The launch speed lies between 5 and 10, and the margin allows for rounding in the
            // length.
            EXPECT_GE(glm::length(v), 5 - 1e-3f);
            EXPECT_LE(glm::length(v), 10 + 1e-3f);
        }
        engine::DestroyImmediate(game);
        Frames(1);
    }
    // The quotient is about 5e12, far above what an int can hold. Converting it directly would be
    // undefined behaviour, so the result must stop at the largest int.
    EXPECT_EQ(Building::MoneyPerResource(5, 1e-12f), std::numeric_limits<int>::max()) << "no overflow";
}

TEST_F(BuildingTest, ResourceCountsFollowTheAmountNotTheFragments) {
    struct Case {
        int fragments;
        int amount;
        int resources;
    };
    // Any amount above 0 gives one resource per broken fragment; 0 gives none.
    for (const Case& c : {Case{40, 10, 40}, Case{5, 100, 5}, Case{6, 0, 0}}) {
        SCOPED_TRACE(c.amount);
        Building* b = OneBuilding(c.fragments, c.amount);
        for (int i = 0; i < c.fragments; ++i) Frag(b, i)->SetHP(0);
        EXPECT_EQ(Resources(), c.resources);
        engine::DestroyImmediate(game);
        Frames(1);
    }
}

TEST_F(BuildingTest, AKindWithoutHitPointsBreaksItsFragmentsOnLoad) {
    // Must be set before the building is made, because the fragments take their hit points from
    // the kind while loading.
    counted->fragHp = 0;
    Building* b = OneBuilding(3, 10);
    // The breaks happened while spawning, so the resources are there before the first frame, while
    // the fragments leave with it.
    EXPECT_EQ(Resources(), 3);
    Frames(1);
    EXPECT_EQ(b->GetTransform().ChildCount(), 0);
}

TEST_F(BuildingTest, DestroyPercentCountsOnlyLevelledBuildings) {
    SpawnGame(json::array({BuildingNode("A", "test/buildings/counted", 20, 10),
                           BuildingNode("Scenery", "test/buildings/scenery", 30, 10, engine::Vec3(0, 0, 5)),
                           BuildingNode("B", "test/buildings/counted", 80, 10, engine::Vec3(0, 0, 10))}));
    auto* area = Area("Building Area").Owner().GetComponent<game::BuildingArea>();
    ASSERT_EQ(area->Buildings().size(), 3u);
    EXPECT_EQ(area->OriginFragCount(), 100) << "scenery does not count";
    Building* scenery = BuildingAt(1);
    for (int i = 0; i < 30; ++i) Frag(scenery, i)->SetHP(0);
    // The frame lets the broken scenery really go, since fragments that were still children would
    // prove nothing about the count.
    Frames(1);
    EXPECT_EQ(area->DestroyedFragCount(), 0);
    EXPECT_EQ(area->DestroyPercent(), 0);
    // 0.94, then 0.95 (read as 1).
    struct Step {
        int breakInA, breakInB;
        float percent;
    };
    // A and B start with 20 and 80 fragments. The first step takes 20 + 74 = 94 of the 100, and
    // the second takes one more.
    Building* a = BuildingAt(0);
    Building* bb = BuildingAt(2);
    for (const Step& s : {Step{20, 74, 0.94f}, Step{0, 1, 1.0f}}) {
        // Taking a fragment out of its building is enough to count it as destroyed, with no break
        // needed. Index 0 is used each time because the remaining children move down.
        for (int i = 0; i < s.breakInA; ++i) Frag(a, 0)->GetTransform().SetParent(nullptr);
        for (int i = 0; i < s.breakInB; ++i) Frag(bb, 0)->GetTransform().SetParent(nullptr);
        EXPECT_FLOAT_EQ(area->DestroyPercent(), s.percent);
    }
    // Only the percentage jumps to 1 at 95 of 100. The count itself stays exact.
    EXPECT_EQ(area->DestroyedFragCount(), 95);
}

// With no counted fragments the share would be 0 / 0, so the area must answer 0 and not a NaN or a
// finished level.
TEST_F(BuildingTest, AnAreaWithoutCountedFragmentsReportsNoProgress) {
    SpawnGame(json::array({BuildingNode("Scenery", "test/buildings/scenery", 3, 10)}));
    auto* area = Area("Building Area").Owner().GetComponent<game::BuildingArea>();
    EXPECT_EQ(area->OriginFragCount(), 0);
    EXPECT_EQ(area->DestroyPercent(), 0);
}

TEST_F(BuildingTest, AnIntactBuildingDrawsAsOneMeshAndAHitFragmentDrawsItself) {
    SetQuality(Quality::High);
    // Merged meshes are built for frames that are drawn: a backend that counts is enough.
    engine::RenderBackend::Install(std::make_unique<engine::NullRenderBackend>());
    Building* b = OneBuilding(6);
    engine::StaticBatch* batch = b->Batch();
    ASSERT_NE(batch, nullptr);
    // The merged mesh is built during a frame, so the batch has nothing to show before this one.
    Frames(1);
    // Six cubes of 12 triangles make 72. Each of the five joints hides two faces of two triangles,
    // which leaves 72 - 20 = 52 for the check below.
    EXPECT_EQ(batch->MergedRenderers(), 6);
    // A row of six half-metre cubes: the five joints are gone.
    EXPECT_EQ(batch->MergedTriangles(), 6u * 12u - 5u * 4u);
    // This pointer is used until the end of the test. That works because at High quality a broken
    // fragment lives on as debris with the same renderer.
    auto* hit = Frag(b, 2)->Owner().GetComponent<engine::MeshRenderer>();
    EXPECT_TRUE(hit->IsBatched());
    Frag(b, 2)->SetHP(15);
    EXPECT_FALSE(hit->IsBatched()) << "hit: on its own at once";
    // The hit fragment leaves the batch at once, but the merged count follows only when the mesh
    // is rebuilt in a frame.
    Frames(1);
    EXPECT_EQ(batch->MergedRenderers(), 5);
    // Broken into debris, it stays on its own under the debris area.
    Frag(b, 2)->SetHP(0);
    Frames(1);
    EXPECT_FALSE(hit->IsBatched());
    // Still five, since this fragment had already left the mesh when it was hit and its break
    // takes nothing more away.
    EXPECT_EQ(batch->MergedRenderers(), 5);
    EXPECT_EQ(hit->SharedMaterial(), global->matDebris);
    // A break without a hit first (at once to 0) also leaves the mesh.
    auto* other = Frag(b, 0)->Owner().GetComponent<engine::MeshRenderer>();
    // Break is called directly, without a hit point write, so leaving the mesh must not depend on
    // SetHP.
    Frag(b, 0)->Break();
    EXPECT_FALSE(other->IsBatched());
}

}  // namespace
