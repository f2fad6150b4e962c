/*
 * Checks that a particle emitter switched on by hand lets its system emit for a time drawn from a
 * range and then goes out. The fixture puts both on one object, with emission off and a range of 1
 * to 2 s, and nothing starts until SetIsEmitting(true). The tests then compare the emitter's state
 * with the system's own emission switch.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/ParticleSystem.h"
#include "game/fx/FXParticleSystemEmitter.h"

using game::FXParticleSystemEmitter;

namespace {

class FXParticleSystemEmitterTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt.emplace();
        engine::Random::Seed(3);
        engine::SceneObject* o = engine::SceneObject::Create("Chimney");
        ps = o->AddComponent<engine::ParticleSystem>();
        ps->emission.enabled = false;
        emitter = o->AddComponent<FXParticleSystemEmitter>();
        emitter->emitTime = engine::Vec2(1, 2);
    }
    std::optional<engine::Runtime> rt;
    engine::ParticleSystem* ps = nullptr;
    FXParticleSystemEmitter* emitter = nullptr;
};

TEST_F(FXParticleSystemEmitterTest, EmitsForADrawnTimeThenStops) {
    emitter->SetIsEmitting(true);
    EXPECT_TRUE(emitter->IsEmitting());
    EXPECT_TRUE(ps->EmissionEnabled());
    EXPECT_TRUE(ps->IsPlaying());
    const float drawn = emitter->EmitTimer();
    EXPECT_GE(drawn, 1);
    EXPECT_LE(drawn, 2);
    // Stops about two frames short of the drawn time; the four frames below then cross it despite
    // rounding.
    rt->RunFrames(static_cast<int>(drawn * 60) - 2);
    EXPECT_TRUE(emitter->IsEmitting());
    rt->RunFrames(4);
    EXPECT_FALSE(emitter->IsEmitting());
    EXPECT_FALSE(ps->EmissionEnabled());
}

TEST_F(FXParticleSystemEmitterTest, StartingAgainWhileEmittingKeepsTheTimer) {
    emitter->SetIsEmitting(true);
    rt->RunFrames(30);
    const float left = emitter->EmitTimer();
    // A second start must not draw again, or repeated calls could keep it burning.
    emitter->SetIsEmitting(true);
    EXPECT_EQ(emitter->EmitTimer(), left);
}

TEST_F(FXParticleSystemEmitterTest, StoppingSwitchesTheEmissionOffAtOnce) {
    emitter->SetIsEmitting(true);
    emitter->SetIsEmitting(false);
    EXPECT_FALSE(emitter->IsEmitting());
    EXPECT_FALSE(ps->EmissionEnabled());
}

}  // namespace
