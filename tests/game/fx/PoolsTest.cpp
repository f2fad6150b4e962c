// The smoke and spark pools: one shared particle system per kind, made on first use in the
// scene; emitting costs particles, never objects.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/ParticleSystem.h"
#include "game/fx/SmokeGenerator.h"
#include "game/fx/SparkGenerator.h"
#include "tests/game/core/CoreFixture.h"

using engine::Vec3;
using game::SmokeGenerator;
using game::SparkGenerator;

namespace {

// The tests emit through the generators' static calls and then read the outcome from the static
// instance reference, the particle counts and a count of the objects in the scenes. Counting both
// the active and the survivor scene means an extra object is noticed in either one.
class PoolsTest : public core_test::CoreFixture {
protected:
    // Recursive: an object counts as 1 plus the counts of its children, so a lone object gives 1.
    static size_t Count(const engine::SceneObject& o) {
        size_t n = 1;
        for (engine::Transform* c : o.transform.Children()) n += Count(c->Owner());
        return n;
    }
    size_t Objects() {
        size_t n = 0;
        for (engine::Scene* s : {&rt->ActiveScene(), &rt->SurvivorScene()})
            for (engine::SceneObject* r : s->Roots()) n += Count(*r);
        return n;
    }
    static int Particles(SparkGenerator* g, size_t level) { return g->psList[level]->ParticleCount(); }
};

TEST_F(PoolsTest, SmokeIsTwoParticlesAPuffFromOneSystem) {
    const size_t before = Objects();
    SmokeGenerator::Emit(Vec3(1, 2, 3));
    SmokeGenerator* smoke = SmokeGenerator::instance.Get();
    ASSERT_NE(smoke, nullptr) << "made by the first puff";
    EXPECT_EQ(smoke->Owner().GetScene(), &rt->ActiveScene()) << "in the scene, not among the survivors";
    const size_t withPool = Objects();
    // Exactly one object more, because the generator and its particle system sit on the same
    // object.
    EXPECT_EQ(withPool, before + 1);
    auto* ps = smoke->GetComponent<engine::ParticleSystem>();
    ASSERT_EQ(ps->ParticleCount(), 2);
    // No frame has run since the puff, so both particles must still be at the emission point; the
    // margin covers float rounding.
    for (const auto& p : ps->Particles()) EXPECT_LT(glm::length(ps->WorldPosition(p) - Vec3(1, 2, 3)), 1e-4f);
    for (int i = 0; i < 150; ++i) SmokeGenerator::Emit(Vec3(static_cast<float>(i), 0, 0));
    EXPECT_EQ(SmokeGenerator::Instance(), smoke) << "reused";
    // The first puff and the 150 from the loop give 151 puffs of two particles, 302 in total.
    EXPECT_EQ(ps->ParticleCount(), 302);
    EXPECT_EQ(Objects(), withPool) << "no object per puff";
    // A few frames let deferred creation or destruction show up in the count.
    rt->RunFrames(3);
    EXPECT_EQ(Objects(), withPool);
}

TEST_F(PoolsTest, ASceneChangeTakesThePoolsAlongAndTheNextEmissionMakesNewOnes) {
    SmokeGenerator::Emit(Vec3(0));
    SparkGenerator::Emit(Vec3(0), 1);
    ASSERT_NE(SmokeGenerator::instance.Get(), nullptr);
    ASSERT_NE(SparkGenerator::instance.Get(), nullptr);
    rt->ReplaceActiveScene("Next", "scenes/next");
    EXPECT_EQ(SmokeGenerator::instance.Get(), nullptr);
    EXPECT_EQ(SparkGenerator::instance.Get(), nullptr);
    SmokeGenerator::Emit(Vec3(0));
    ASSERT_NE(SmokeGenerator::instance.Get(), nullptr);
    EXPECT_EQ(SmokeGenerator::instance->Owner().GetScene(), &rt->ActiveScene());
}

TEST_F(PoolsTest, SparksComeOneAtATimeFromTheSystemOfTheirLevel) {
    SparkGenerator* sparks = SparkGenerator::Instance();
    ASSERT_NE(sparks, nullptr);
    ASSERT_EQ(sparks->psList.size(), 4u);
    // Taken after Instance() has made the pool, so the pool's own objects are already included.
    const size_t before = Objects();
    SparkGenerator::Emit(Vec3(5, 0, 0), 0);
    for (size_t level = 1; level < 4; ++level)
        EXPECT_EQ(Particles(sparks, level), 0) << "level 0 is no spark";
    for (int i = 0; i < 100; ++i) SparkGenerator::Emit(Vec3(5, 0, 0), 2);
    EXPECT_EQ(Particles(sparks, 2), 100);
    EXPECT_EQ(Particles(sparks, 3), 0);
    // Spread over the system's shape (a sphere of 0.25) around the point.
    float farthest = 0;
    engine::ParticleSystem* ps = sparks->psList[2].Get();
    for (const auto& p : ps->Particles())
        farthest = std::max(farthest, glm::length(ps->WorldPosition(p) - Vec3(5, 0, 0)));
    // If every spark came out at the point itself, the farthest distance would stay near 0 and
    // fail here.
    EXPECT_GT(farthest, 0.01f);
    EXPECT_LE(farthest, 0.25f + 1e-4f);
    EXPECT_EQ(Objects(), before);

    // The capture starts here so that the two errors belong to the calls below: level 4 is one
    // past the last index, 3, and -1 is below the first.
    engine::LogCapture cap;
    SparkGenerator::Emit(Vec3(0), 4);
    SparkGenerator::Emit(Vec3(0), -1);
    EXPECT_EQ(cap.Errors().size(), 2u) << "a level without a system is reported";
    // Level 2 is left out of the sum because it already holds its 100 sparks.
    EXPECT_EQ(Particles(sparks, 1) + Particles(sparks, 3), 0);
}

}  // namespace
