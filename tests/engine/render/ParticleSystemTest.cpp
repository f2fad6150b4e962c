/*
 * Drives particle systems through whole frames and checks how many particles exist, where they are
 * and how they change. Most tests configure a system through Make while its object is inactive,
 * start it with Emit or Play, step time with Run and read the particles back. Emit adds particles
 * at once, while rate and bursts need a playing system and passing frames. The random seed, the
 * project settings and the time scale are global, so the fixture or the test itself sets them to
 * known values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "RenderTestUtil.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderWorld.h"

using namespace engine;

namespace {

using PS = ParticleSystem;

class ParticleTest : public ::testing::Test {
protected:
    void SetUp() override {
        ProjectSettings::Reset();
        // A fixed seed makes the random draws repeat from run to run, so checks on how widely
        // values spread do not pass one time and fail the next.
        Random::Seed(7);
    }
    void TearDown() override { ProjectSettings::Reset(); }

    // A system configured before it is first enabled (so playOnAwake sees the settings).
    // Quiet by default: not playing on awake, long-lived particles.
    PS* Make(const std::function<void(PS&)>& setup = {}) {
        SceneObject* o = SceneObject::Create("FX");
        // Adding a component to an active object would enable it at once, before the settings
        // below are in place.
        o->SetActive(false);
        auto* ps = o->AddComponent<PS>();
        ps->main.playOnAwake = false;
        // Minimum and maximum are equal, so the lifetime is exactly 100 seconds. No test runs that
        // long, so counts change only through emission unless a test sets a shorter life.
        ps->main.startLifetime = {100, 100};
        // Runs after the quiet defaults so that a test can override them; an empty function is
        // skipped.
        if (setup) setup(*ps);
        o->SetActive(true);
        return ps;
    }
    // Turns seconds into whole frames at 60 a second, so 0.6 becomes 36. Rounding instead of
    // cutting off keeps a product just below a whole number from losing a frame.
    void Run(float seconds) { rt.RunFrames(static_cast<int>(std::lround(seconds * 60))); }

    Runtime rt;
};

void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

TEST_F(ParticleTest, EmitAddsParticlesAtOnceUpToTheCap) {
    PS* ps = Make([](PS& p) { p.main.maxParticles = 5; });
    EXPECT_EQ(ps->ParticleCount(), 0);
    ps->Emit(3);
    EXPECT_EQ(ps->ParticleCount(), 3);
    EXPECT_FALSE(ps->IsPlaying());  // emitting is not playing
    Run(0.5f);
    EXPECT_EQ(ps->ParticleCount(), 3);  // long-lived, and nothing emits by rate
    ps->Emit(10);
    // Three are already out and the cap is 5, so only two of the ten fit; the rest are dropped.
    EXPECT_EQ(ps->ParticleCount(), 5);
    // Zero and negative counts must change nothing, and above all must not remove particles.
    ps->Emit(0);
    ps->Emit(-2);
    EXPECT_EQ(ps->ParticleCount(), 5);
}

// The expected count is rate times the time spent emitting: the whole run for a looping system, at
// most the duration for a one-shot.
struct RateCase {
    const char* label;
    float rate;
    float seconds;
    bool looping;
    float duration;
    int expected;
};

// ParticleTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in that base a second time.
class ParticleRateTest : public ParticleTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(ParticleRateTest, EmitsByRateOverTime) {
    const RateCase& c = GetParam();
    PS* ps = Make([&](PS& p) {
        p.emission.rateOverTime = c.rate;
        p.main.looping = c.looping;
        p.main.duration = c.duration;
    });
    ps->Play();
    Run(c.seconds);
    // One particle of slack, because the last one may fall just before or just after the final
    // frame.
    EXPECT_NEAR(ps->ParticleCount(), c.expected, 1);
}

// Across loops, 2 seconds cover four cycles of 0.5 and must still give 10 * 2 = 20, so nothing is
// lost where a cycle ends. The one-shot emits for 1 of its 2 seconds: 10.
INSTANTIATE_TEST_SUITE_P(Rates, ParticleRateTest,
                         ::testing::Values(RateCase{"ten_per_second", 10, 1, true, 5, 10},
                                           RateCase{"thirty_for_half_a_second", 30, 0.5f, true, 5, 15},
                                           RateCase{"sixty_per_second", 60, 1, true, 5, 60},
                                           RateCase{"zero_rate", 0, 1, true, 5, 0},
                                           RateCase{"across_loops", 10, 2, true, 0.5f, 20},
                                           RateCase{"one_shot_stops_at_its_duration", 10, 2, false, 1, 10}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(ParticleTest, OneShotStopsPlayingAfterItsDuration) {
    PS* ps = Make([](PS& p) {
        p.main.looping = false;
        p.main.duration = 1;
        p.main.startLifetime = {0.5f, 0.5f};
    });
    ps->Play();
    Run(0.5f);
    EXPECT_TRUE(ps->IsPlaying());
    // Now at 1.1 seconds, past the duration of 1. Particles born near the end live until about
    // 1.5, so the system is alive though no longer playing; at 1.7 the last have gone.
    Run(0.6f);
    EXPECT_FALSE(ps->IsPlaying());
    EXPECT_TRUE(ps->IsAlive());  // the last particles are still out
    Run(0.6f);
    EXPECT_FALSE(ps->IsAlive());
}

TEST_F(ParticleTest, ParticlesDieWhenTheirLifetimeRunsOut) {
    PS* ps = Make([](PS& p) { p.main.startLifetime = {0.5f, 0.5f}; });
    ps->Emit(4);
    Run(0.25f);
    ASSERT_EQ(ps->ParticleCount(), 4);
    EXPECT_NEAR(ps->Particles()[0].remainingLifetime, 0.25f, 1e-3f);
    // The checks sit at 0.4 and 0.6 seconds, on either side of the 0.5 lifetime, so rounding of
    // the frame steps cannot tip them.
    Run(0.15f);
    EXPECT_EQ(ps->ParticleCount(), 4);
    Run(0.2f);
    EXPECT_EQ(ps->ParticleCount(), 0);
}

TEST_F(ParticleTest, TheEmissionSwitchGatesRateAndBursts) {
    PS* ps = Make([](PS& p) {
        p.emission.rateOverTime = 10;
        p.emission.enabled = false;
        // Each burst is a time within the cycle and a count.
        p.emission.bursts = {{0.0f, 5}};
        p.main.duration = 0.5f;
    });
    ps->Play();
    Run(1);
    EXPECT_EQ(ps->ParticleCount(), 0);
    ps->SetEmissionEnabled(true);
    EXPECT_TRUE(ps->EmissionEnabled());
    Run(1);
    // Two cycles of 0.5 s: 10 by rate plus a burst of 5 at the start of each.
    EXPECT_NEAR(ps->ParticleCount(), 20, 1);
    int before = ps->ParticleCount();
    // Writes the field directly, which must work just as the setter does.
    ps->emission.enabled = false;
    Run(1);
    // The count can be compared exactly because no particle dies within this test.
    EXPECT_EQ(ps->ParticleCount(), before);
    // Emit ignores the switch.
    ps->Emit(2);
    EXPECT_EQ(ps->ParticleCount(), before + 2);
}

TEST_F(ParticleTest, BurstsFireOncePerCycle) {
    PS* ps = Make([](PS& p) {
        p.emission.rateOverTime = 0;
        p.emission.bursts = {{0.0f, 7}, {0.25f, 1}};
        p.main.duration = 0.5f;
    });
    ps->Play();
    // One frame is enough: a burst at time 0 fires in the first update.
    rt.Frame(1 / 60.0f);
    EXPECT_EQ(ps->ParticleCount(), 7);
    // About 0.32 seconds in, past the second burst at 0.25, which adds one.
    Run(0.3f);
    EXPECT_EQ(ps->ParticleCount(), 8);
    Run(0.3f);  // into the second cycle
    // At about 0.62 seconds the second cycle has fired its opening burst of 7 but has not reached
    // its burst at 0.75, so 8 + 7 = 15.
    EXPECT_EQ(ps->ParticleCount(), 15);
}

// A position given in EmitParams is in world space whatever the simulation space. A locally
// simulated system has to convert it, and WorldPosition converts it back for the comparison. No
// frame runs between emitting and checking, so the particles have not moved yet.
TEST_F(ParticleTest, EmitAtPositionWithAndWithoutTheShape) {
    struct Case {
        const char* label;
        PS::SimulationSpace space;
        bool applyShape;
    };
    const Case cases[] = {
        {"world, exact", PS::SimulationSpace::World, false},
        {"world, spread over the shape", PS::SimulationSpace::World, true},
        {"local, exact", PS::SimulationSpace::Local, false},
        {"local, spread over the shape", PS::SimulationSpace::Local, true},
    };
    const Vec3 at(10, 5, -3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        PS* ps = Make([&](PS& p) {
            p.main.simulationSpace = c.space;
            p.shape.shapeType = PS::ShapeType::Sphere;
            p.shape.radius = 2;
        });
        // The system itself stands elsewhere, turned: the position is a world position.
        ps->GetTransform().SetPosition({-4, 1, 2});
        ps->GetTransform().SetEulerAngles({0, 90, 0});
        PS::EmitParams params;
        params.position = at;
        params.applyShapeToPosition = c.applyShape;
        ps->Emit(params, 20);
        ASSERT_EQ(ps->ParticleCount(), 20);
        float farthest = 0;
        for (const PS::Particle& p : ps->Particles()) {
            Vec3 w = ps->WorldPosition(p);
            farthest = std::max(farthest, glm::length(w - at));
            // Holds for both kinds: the sphere has radius 2, and an exact position is at distance
            // 0.
            EXPECT_LE(glm::length(w - at), 2.0f + 1e-3f);
        }
        if (c.applyShape) {
            // With twenty particles in a sphere of radius 2, at least one must lie clearly off the
            // centre. Without this check, ignoring the shape would pass unnoticed.
            EXPECT_GT(farthest, 0.5f);
        } else {
            EXPECT_LT(farthest, 1e-4f);
        }
    }
}

TEST_F(ParticleTest, EmitParamsOverrideTheStartValues) {
    // World space lets the velocity below be compared directly, without a transform in between.
    PS* ps = Make([](PS& p) { p.main.simulationSpace = PS::SimulationSpace::World; });
    PS::EmitParams params;
    params.velocity = Vec3(0, 3, 0);
    params.startLifetime = 2.0f;
    params.startSize = 0.25f;
    params.startColor = Color::Red();
    ps->Emit(params, 1);
    // Read before any frame runs, so the lifetime is still the full 2 seconds and the velocity is
    // untouched.
    const PS::Particle& p = ps->Particles().at(0);
    ExpectNear(p.velocity, {0, 3, 0});
    EXPECT_FLOAT_EQ(p.remainingLifetime, 2);
    EXPECT_FLOAT_EQ(p.size, 0.25f);
    EXPECT_EQ(p.color, Color::Red());
}

TEST_F(ParticleTest, StartValuesAreDrawnFromTheirRanges) {
    PS* ps = Make([](PS& p) {
        p.main.startLifetime = {1, 3};
        p.main.startSpeed = {2, 4};
        p.main.startSize = {0.5f, 1.5f};
        p.main.startColor = {Color(1, 0, 0, 1), Color(0, 0, 1, 1)};
        // Leaves room for the 200 particles emitted below.
        p.main.maxParticles = 500;
    });
    ps->Emit(200);
    // The starting values lie outside the range of 1 to 3 on the far side, so the first particle
    // replaces both.
    float minLife = 10, maxLife = 0;
    for (const PS::Particle& p : ps->Particles()) {
        float speed = glm::length(p.velocity);
        EXPECT_GE(speed, 2 - 1e-4f);
        EXPECT_LE(speed, 4 + 1e-4f);
        EXPECT_GE(p.size, 0.5f);
        EXPECT_LE(p.size, 1.5f);
        // Red and blue must come from a single draw along the line: a quarter of the way gives
        // 0.75 and 0.25. Drawing each channel separately would break the sum.
        EXPECT_NEAR(p.color.r + p.color.b, 1, 1e-5f);  // on the line from red to blue
        minLife = std::min(minLife, p.remainingLifetime);
        maxLife = std::max(maxLife, p.remainingLifetime);
    }
    EXPECT_GE(minLife, 1);
    EXPECT_LE(maxLife, 3);
    // The range is 2 wide, so 200 draws should cover more than half of it; a constant lifetime
    // would pass the two checks above.
    EXPECT_GT(maxLife - minLife, 1);  // actually spread
}

// Each case pairs a function that sets up the shape with one that checks a single particle. The
// object is not moved or turned and no frame runs, so the particles still have their starting
// position and velocity.
TEST_F(ParticleTest, ShapesPlaceAndAimParticles) {
    struct Case {
        const char* label;
        std::function<void(PS&)> shape;
        std::function<void(const PS::Particle&)> check;
    };
    const Case cases[] = {
        {"sphere: inside the radius, moving outwards",
         [](PS& p) {
             p.shape.shapeType = PS::ShapeType::Sphere;
             p.shape.radius = 2;
         },
         [](const PS::Particle& p) {
             EXPECT_LE(glm::length(p.position), 2 + 1e-4f);
             // Close to the centre the direction of the position is meaningless, and normalising a
             // zero vector gives no usable number.
             if (glm::length(p.position) > 1e-3f) {
                 EXPECT_NEAR(glm::dot(glm::normalize(p.position), glm::normalize(p.velocity)), 1, 1e-4f);
             }
         }},
        {"box: inside the box, moving along +Z",
         [](PS& p) {
             p.shape.shapeType = PS::ShapeType::Box;
             p.shape.boxSize = {2, 4, 6};
         },
         [](const PS::Particle& p) {
             // boxSize is the full edge length and the box is centred, so the limits are half of
             // 2, 4 and 6.
             EXPECT_LE(std::fabs(p.position.x), 1 + 1e-5f);
             EXPECT_LE(std::fabs(p.position.y), 2 + 1e-5f);
             EXPECT_LE(std::fabs(p.position.z), 3 + 1e-5f);
             ExpectNear(p.velocity, {0, 0, 1});
         }},
        {"cone: on the base disc, within the angle",
         [](PS& p) {
             p.shape.shapeType = PS::ShapeType::Cone;
             p.shape.radius = 1;
             p.shape.angle = 30;
         },
         [](const PS::Particle& p) {
             EXPECT_NEAR(p.position.z, 0, 1e-6f);
             float r = glm::length(Vec2(p.position.x, p.position.y));
             EXPECT_LE(r, 1 + 1e-5f);
             // The lean grows with the distance from the centre of the disc: with radius 1 and
             // angle 30, a particle starting at 0.5 tilts by 15 degrees and one on the rim by 30.
             float tilt = Mathf::Angle(p.velocity, Vec3(0, 0, 1));
             EXPECT_NEAR(tilt, 30 * r, 1e-2f);  // leaning out as far as it starts out
         }},
        {"no shape: at the origin along +Z", [](PS& p) { p.shape.enabled = false; },
         [](const PS::Particle& p) {
             ExpectNear(p.position, Vec3(0));
             ExpectNear(p.velocity, {0, 0, 1});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        PS* ps = Make([&](PS& p) {
            // At speed 1 the velocity equals the direction, so the checks can compare it with a
            // unit vector.
            p.main.startSpeed = {1, 1};
            c.shape(p);
        });
        ps->Emit(50);
        for (const PS::Particle& p : ps->Particles()) c.check(p);
    }
}

TEST_F(ParticleTest, GravityAndMotion) {
    PS* ps = Make([](PS& p) {
        p.main.startSpeed = {0, 0};
        p.main.gravityModifier = 2;
        p.main.simulationSpace = PS::SimulationSpace::World;
    });
    ps->Emit(1);
    Run(0.5f);
    const PS::Particle& p = ps->Particles().at(0);
    // Twice normal gravity for half a second: 9.81 * 2 * 0.5 = 9.81 downwards.
    EXPECT_NEAR(p.velocity.y, -9.81f, 1e-3f);
    // The exact fall is 0.5 * 19.62 * 0.25 = 2.45. Stepping by frames comes out slightly above or
    // below that, depending on whether velocity or position is updated first, and the limits leave
    // room for either.
    EXPECT_LT(p.position.y, -2.0f);  // about -2.45 with per-frame steps
    EXPECT_GT(p.position.y, -2.8f);
}

TEST_F(ParticleTest, LocalParticlesMoveWithTheObjectWorldOnesStay) {
    for (auto space : {PS::SimulationSpace::Local, PS::SimulationSpace::World}) {
        PS* ps = Make([&](PS& p) {
            p.main.startSpeed = {0, 0};
            p.main.simulationSpace = space;
            // Without a shape the particle starts exactly at the origin, so its x shows nothing
            // but the effect of moving the object.
            p.shape.enabled = false;
        });
        ps->Emit(1);
        // Moved after emitting: a local particle is carried along to 5, while a world one stays
        // where it was born.
        ps->GetTransform().SetPosition({5, 0, 0});
        Run(0.1f);
        float x = ps->WorldPosition(ps->Particles().at(0)).x;
        EXPECT_NEAR(x, space == PS::SimulationSpace::Local ? 5.0f : 0.0f, 1e-4f);
    }
}

TEST_F(ParticleTest, PlayStopPauseClear) {
    PS* ps = Make([](PS& p) {
        p.emission.rateOverTime = 10;
        p.main.startLifetime = {1, 1};
    });
    Run(0.5f);
    EXPECT_EQ(ps->ParticleCount(), 0);  // not playing: no rate
    ps->Play();
    EXPECT_TRUE(ps->IsPlaying());
    Run(0.5f);
    int count = ps->ParticleCount();
    EXPECT_NEAR(count, 5, 1);

    ps->Pause();
    EXPECT_FALSE(ps->IsPlaying());
    EXPECT_TRUE(ps->IsPaused());
    // Taken while paused, to show that half a second of frames neither ages particles nor advances
    // the playback time.
    float remaining = ps->Particles().at(0).remainingLifetime;
    float time = ps->PlaybackTime();
    Run(0.5f);
    EXPECT_EQ(ps->ParticleCount(), count);
    EXPECT_FLOAT_EQ(ps->Particles().at(0).remainingLifetime, remaining);
    ps->Play();  // resumes where it was
    EXPECT_FLOAT_EQ(ps->PlaybackTime(), time);
    EXPECT_TRUE(ps->IsPlaying());

    ps->Stop();
    EXPECT_FALSE(ps->IsPlaying());
    count = ps->ParticleCount();
    Run(0.2f);
    EXPECT_LE(ps->ParticleCount(), count);  // no new ones; the old ones age on
    // The particles were at most about 0.5 seconds old when Stop was called and live for 1, so
    // after 0.2 more some must remain. Another second outlasts them all.
    EXPECT_GT(ps->ParticleCount(), 0);
    Run(1);
    EXPECT_EQ(ps->ParticleCount(), 0);

    // Emit works on a stopped system, and Clear removes the particles at once, without a frame in
    // between.
    ps->Emit(3);
    ps->Clear();
    EXPECT_EQ(ps->ParticleCount(), 0);
}

TEST_F(ParticleTest, PlayOnAwakeAndDisabling) {
    PS* ps = Make([](PS& p) {
        p.main.playOnAwake = true;
        p.emission.rateOverTime = 60;
    });
    // No frame has run yet: Make enables the object last, and that alone must start the playing.
    EXPECT_TRUE(ps->IsPlaying());
    EXPECT_EQ(RenderWorld::Get().ParticleSystems().size(), 1u);
    Run(0.5f);
    // About 30 are expected after half a second at 60 a second; the limit is loose because only
    // the automatic start matters here.
    EXPECT_GT(ps->ParticleCount(), 20);

    // Deactivating must drop the particles, stop playing and take the system out of the render
    // world at once. Activating again counts as a new awake, so it plays from time 0 and does not
    // resume.
    ps->Owner().SetActive(false);
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_FALSE(ps->IsPlaying());
    EXPECT_TRUE(RenderWorld::Get().ParticleSystems().empty());
    EXPECT_TRUE(RenderWorld::Get().Renderers().empty());
    ps->Owner().SetActive(true);
    EXPECT_TRUE(ps->IsPlaying());
    EXPECT_FLOAT_EQ(ps->PlaybackTime(), 0);
}

TEST_F(ParticleTest, StandsStillWhenTimeIsFrozen) {
    PS* ps = Make([](PS& p) { p.main.startLifetime = {1, 1}; });
    ps->Emit(1);
    Time::SetTimeScale(0);
    // Twice the particle's lifetime in frames, so it would be long dead if frozen time still
    // counted.
    Run(2);
    ASSERT_EQ(ps->ParticleCount(), 1);
    EXPECT_FLOAT_EQ(ps->Particles()[0].remainingLifetime, 1);
    // The time scale is global and would otherwise stay at 0 for the tests that follow.
    Time::SetTimeScale(1);
}

// End colour and end size are factors on the start values, not replacements. Halfway through, the
// size factor is between 1 and 3, so 2 * 2 = 4. Green stays at 0.5 * 1, where blending towards the
// end colour would give 0.75, and alpha has fallen halfway to 0.
TEST_F(ParticleTest, LifetimeModuleFadesAndGrows) {
    PS* ps = Make([](PS& p) {
        p.main.startLifetime = {1, 1};
        p.main.startSize = {2, 2};
        p.main.startColor = {Color(1, 0.5f, 0, 1), Color(1, 0.5f, 0, 1)};
        p.lifetime.enabled = true;
        p.lifetime.endColor = Color(1, 1, 1, 0);
        p.lifetime.endSize = 3;
    });
    ps->Emit(1);
    Run(0.5f);
    const PS::Particle& p = ps->Particles().at(0);
    EXPECT_NEAR(p.color.a, 0.5f, 1e-3f);
    EXPECT_NEAR(p.color.g, 0.5f, 1e-5f);
    EXPECT_NEAR(p.size, 4, 1e-2f);
}

TEST_F(ParticleTest, SameSeedSameParticles) {
    auto run = [this] {
        // Seeded inside the function, so both runs start from the same random state.
        Random::Seed(99);
        PS* ps = Make([](PS& p) {
            p.main.startSpeed = {1, 5};
            p.shape.shapeType = PS::ShapeType::Sphere;
            p.emission.rateOverTime = 30;
        });
        ps->Play();
        Run(1);
        std::vector<Vec3> out;
        for (const PS::Particle& p : ps->Particles()) out.push_back(p.position);
        // Switches the first system off, so it cannot draw random numbers during the second run
        // and shift its sequence.
        ps->Owner().SetActive(false);
        return out;
    };
    std::vector<Vec3> a = run(), b = run();
    // Two empty lists would compare equal and prove nothing.
    ASSERT_FALSE(a.empty());
    // Exact equality without tolerance: the same seed and the same steps must give the same
    // numbers bit for bit.
    EXPECT_EQ(a, b);
}

// Calls methods through the type registry by name, the way bindings in content do. Self turns the
// component into the object pointer that invoke expects, and MethodArg carries the single argument
// or nothing.
TEST_F(ParticleTest, DesignersCanBindItsMethods) {
    PS* ps = Make();
    const TypeInfo* type = TypeRegistry::Find("ParticleSystem");
    ASSERT_NE(type, nullptr);
    const MethodInfo* emit = type->FindMethod("Emit");
    ASSERT_NE(emit, nullptr);
    EXPECT_EQ(emit->arg, MethodInfo::Arg::Int);
    emit->invoke(type->Self(ps), MethodArg(3));
    EXPECT_EQ(ps->ParticleCount(), 3);
    type->FindMethod("Play")->invoke(type->Self(ps), MethodArg());
    EXPECT_TRUE(ps->IsPlaying());
    type->FindMethod("Stop")->invoke(type->Self(ps), MethodArg());
    EXPECT_FALSE(ps->IsPlaying());
    type->FindMethod("SetEmissionEnabled")->invoke(type->Self(ps), MethodArg(false));
    EXPECT_FALSE(ps->emission.enabled);
    EXPECT_NE(type->FindMethod("SetEnabled"), nullptr);
}

TEST_F(ParticleTest, ReadsItsModulesFromContent) {
    PS* ps = Make();
    rendertest::FieldReader reader;
    // Feeds nested JSON into the modules. A colour may be hex text or four numbers, enums are
    // given by name, and json::array makes plain that the single burst is a list with one entry.
    ASSERT_TRUE(reader.Read(
        *ps, {{"main",
               {{"startLifetime", {1, 2}},
                {"startColor", {{"min", "#FFFFFF"}, {"max", {0.5, 0.5, 0.5, 0}}}},
                {"simulationSpace", "World"},
                {"maxParticles", 50}}},
              {"shape", {{"shapeType", "Sphere"}, {"radius", 3}}},
              {"emission",
               {{"rateOverTime", 0}, {"bursts", nlohmann::json::array({{{"time", 0.5}, {"count", 4}}})}}},
              {"castShadows", false}}));
    EXPECT_EQ(ps->main.startLifetime, Vec2(1, 2));
    EXPECT_FLOAT_EQ(ps->main.startColor.max.a, 0);
    EXPECT_EQ(ps->main.simulationSpace, PS::SimulationSpace::World);
    EXPECT_EQ(ps->main.maxParticles, 50);
    EXPECT_FLOAT_EQ(ps->main.duration, 5);  // untouched values keep their defaults
    EXPECT_EQ(ps->shape.shapeType, PS::ShapeType::Sphere);
    EXPECT_FLOAT_EQ(ps->shape.radius, 3);
    // Stops the test before bursts[0] is read from an empty list.
    ASSERT_EQ(ps->emission.bursts.size(), 1u);
    EXPECT_EQ(ps->emission.bursts[0].count, 4);
    EXPECT_FALSE(ps->castShadows);
}
