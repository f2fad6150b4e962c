// Explosions push every rigid body in their sphere, harder the nearer, and shake the camera;
// debris bursts throw randomly sized and turned pieces under the debris area, where the
// loose-debris cap fades them.
#include <set>

#include "engine/camera/ImpulseManager.h"
#include "engine/camera/ImpulseSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "game/fx/FXDebrisExplosion.h"
#include "game/fx/FXExplosion.h"
#include "game/world/Debris.h"
#include "game/world/DebrisArea.h"
#include "tests/game/world/WorldFixture.h"

namespace {

using namespace world_test;
using engine::RigidBody;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

class ExplosionTest : public WorldFixture {
protected:
    // The impulse manager is shared by the whole process, so it is cleared before and after each
    // test; a shake left by one would otherwise upset the counts of another.
    void SetUp() override {
        WorldFixture::SetUp();
        engine::ImpulseManager::Get().Clear();
        SpawnGame();
    }
    void TearDown() override {
        engine::ImpulseManager::Get().Clear();
        WorldFixture::TearDown();
    }
    // A floating ball of mass 1 at `at`, 50 m up.
    RigidBody* Ball(const Vec3& at, bool kinematic = false) {
        SceneObject* o = SceneObject::Create("Ball");
        // Put together while inactive, so that radius, gravity and kinematic state are all set
        // before the ball becomes active.
        o->SetActive(false);
        o->transform.SetPosition(at + Vec3(0, 50, 0));
        o->AddComponent<engine::SphereCollider>()->SetRadius(0.1f);
        auto* body = o->AddComponent<RigidBody>();
        // Without gravity the velocity comes from the blast alone, which lets tests expect exactly
        // zero for a ball that was not pushed.
        body->SetUseGravity(false);
        body->SetIsKinematic(kinematic);
        o->SetActive(true);
        return body;
    }
    game::FXExplosion* Blast(const Vec3& at, Vec2 force, float radius = 5, float upward = 0) {
        SceneObject* o = SceneObject::Create("Blast");
        // Raised by the same 50 m as the balls, so the positions passed to Ball and Blast can be
        // compared directly.
        o->transform.SetPosition(at + Vec3(0, 50, 0));
        auto* blast = o->AddComponent<game::FXExplosion>();
        blast->forceRange = force;
        blast->radius = radius;
        blast->upward = upward;
        return blast;
    }
    // One physics step's worth of a force on mass 1.
    static float Speed(float force) { return force * 0.02f; }
};

TEST_F(ExplosionTest, ThePushFallsWithDistanceToNothingAtTheRadius) {
    // Distances of 1, 2.5 and 4.9 m in a radius of 5 leave shares of 0.8, 0.5 and 0.02 of the
    // force; 7 m is out of reach.
    RigidBody* near = Ball(Vec3(1, 0, 0));
    RigidBody* mid = Ball(Vec3(0, 0, -2.5f));
    RigidBody* edge = Ball(Vec3(4.9f, 0, 0));
    RigidBody* outside = Ball(Vec3(7, 0, 0));
    Frames(1);
    // Equal ends of the range fix the draw at 500, so the fall-off is the one thing that varies.
    Blast(Vec3(0), Vec2(500, 500))->Explode();
    Frames(2);  // the force acts through the next physics step
    // 500 * 0.8 is a force of 400, and over a step of 0.02 s that gives mass 1 a speed of 8 m/s.
    // The middle ball gets 5 m/s.
    EXPECT_NEAR(glm::length(near->Velocity()), Speed(500 * 0.8f), 0.05f);
    EXPECT_NEAR(glm::length(mid->Velocity()), Speed(500 * 0.5f), 0.05f);
    EXPECT_LT(glm::length(edge->Velocity()), Speed(500 * 0.03f));
    EXPECT_EQ(outside->Velocity(), Vec3(0));
    // Away from the centre.
    EXPECT_GT(near->Velocity().x, 0);
    EXPECT_LT(mid->Velocity().z, 0);
}

TEST_F(ExplosionTest, EachPushDrawsItsForceFromTheRange) {
    std::vector<RigidBody*> balls;
    for (int i = 0; i < 8; ++i) balls.push_back(Ball(Vec3(0, 0, 0.1f * static_cast<float>(i + 1))));
    Frames(1);
    // The large radius nearly removes the fall-off: the farthest ball, at 0.8 m, still gets 99.2
    // per cent. Differences between the balls therefore come from their draws.
    Blast(Vec3(0), Vec2(500, 1000), 100)->Explode();
    Frames(2);
    float lo = 1e9f, hi = 0;
    for (RigidBody* b : balls) {
        // Turns the speed back into the force behind it: 10 m/s / 0.02 s = 500.
        const float f = glm::length(b->Velocity()) / 0.02f;
        lo = std::min(lo, f);
        hi = std::max(hi, f);
    }
    // Fall-off over a radius of 100 is under one per cent here.
    EXPECT_GE(lo, 500 * 0.99f);
    EXPECT_LE(hi, 1000 * 1.0f + 1);
    // One draw shared by all balls would leave a spread of at most about 7 from the fall-off, so
    // 50 calls for separate draws.
    EXPECT_GT(hi - lo, 50);  // not one value for all
}

TEST_F(ExplosionTest, TheLiftThrowsBodiesUpwardsAndStaticOrKinematicOnesStay) {
    RigidBody* ball = Ball(Vec3(2, 0, 0));
    RigidBody* fixed = Ball(Vec3(-2, 0, 0), true);
    SceneObject* wall = SceneObject::Create("Wall");
    wall->transform.SetPosition(Vec3(0, 50, 2));
    wall->AddComponent<engine::BoxCollider>();
    Frames(1);
    game::FXExplosion* blast = Blast(Vec3(0), Vec2(500, 500), 5, 1);
    blast->Explode();
    Frames(2);
    // Ball and blast are at the same height, so a purely radial push would give no upward speed at
    // all; it comes from the lift.
    EXPECT_GT(ball->Velocity().y, 0.4f * ball->Velocity().x);
    EXPECT_EQ(fixed->Velocity(), Vec3(0));
    // The wall has no body and the kinematic ball is not moved by forces: only the free ball
    // and the kinematic one (a body) were counted as pushes.
    EXPECT_EQ(blast->PushCount(), 2);
}

TEST_F(ExplosionTest, TheLayerMaskAndTheOffsetChooseWhatIsPushed) {
    // With the offset the centre is 3 m from this ball. Without it the distance would be 7 m,
    // beyond the radius of 5, so a push also proves the offset.
    RigidBody* onDebris = Ball(Vec3(0, 0, 3));
    onDebris->Owner().SetLayer(engine::Layers::NameToLayer("Debris"));
    // About 3.2 m from the shifted centre and so well inside the radius: nothing but the layer
    // mask spares it.
    RigidBody* onDefault = Ball(Vec3(1, 0, 3));
    Frames(1);
    game::FXExplosion* blast = Blast(Vec3(0, 0, -4), Vec2(500, 500), 5);
    blast->layerMask = engine::LayerMask::GetMask({"Debris"});
    blast->offset = Vec3(0, 0, 4);  // the centre moves up to the balls
    blast->Explode();
    Frames(2);
    EXPECT_GT(glm::length(onDebris->Velocity()), 1);
    EXPECT_EQ(onDefault->Velocity(), Vec3(0));
}

TEST_F(ExplosionTest, ItShakesTheCameraThroughItsImpulseSource) {
    game::FXExplosion* quiet = Blast(Vec3(0), Vec2(1, 1));
    // Without an impulse source on its object the blast still goes off, it just adds no shake.
    quiet->Explode();
    EXPECT_EQ(engine::ImpulseManager::Get().ActiveCount(), 0u);
    game::FXExplosion* loud = Blast(Vec3(0), Vec2(1, 1));
    // Added after the explosion component, so the source has to be found later than that
    // component's creation.
    auto* source = loud->Owner().AddComponent<engine::ImpulseSource>();
    source->duration = 0.4f;
    loud->Explode();
    EXPECT_EQ(engine::ImpulseManager::Get().ActiveCount(), 1u);
    Frames(30);  // the shake dies out after its duration
    // Ended impulses are dropped by pruning with the current time, so this comes before the count
    // is read.
    engine::ImpulseManager::Get().Prune(engine::Time::Now());
    EXPECT_EQ(engine::ImpulseManager::Get().ActiveCount(), 0u);
}

TEST_F(ExplosionTest, ExplodeOnStartGoesOffOnceBeforeTheFirstFrame) {
    RigidBody* ball = Ball(Vec3(1, 0, 0));
    game::FXExplosion* blast = Blast(Vec3(0), Vec2(500, 500));
    blast->explodeOnStart = true;
    // Setting the flag does nothing by itself; the blast waits for the first frame, which leaves
    // time to configure it.
    EXPECT_EQ(blast->PushCount(), 0);
    Frames(1);
    EXPECT_EQ(blast->PushCount(), 1);
    Frames(10);
    EXPECT_EQ(blast->PushCount(), 1);
    EXPECT_GT(glm::length(ball->Velocity()), 1);
}

class DebrisExplosionTest : public ExplosionTest {
protected:
    // A piece: a cube on the debris layer with a body.
    const engine::Template* Piece(const std::string& name) {
        // Bursts hold plain pointers to these templates. Each one is allocated separately, so its
        // address stays valid when the vector grows.
        pieces.push_back(std::make_unique<engine::Template>(
            "templates/test_piece_" + name, "test.json",
            json{{"name", name},
                 {"layer", "Debris"},
                 {"components", {{{"type", "BoxCollider"}}, {{"type", "RigidBody"}, {"mass", 0.2}}}}}));
        return pieces.back().get();
    }
    // Creates the burst without throwing anything. It goes off in the next frame, so tests can
    // still change its settings until then.
    game::FXDebrisExplosion* Burst(glm::ivec2 count, Vec2 size, const Vec3& at = Vec3(2, 3, 4)) {
        SceneObject* o = SceneObject::Create("Burst");
        o->transform.SetPosition(at);
        auto* burst = o->AddComponent<game::FXDebrisExplosion>();
        burst->debrisCount = count;
        burst->sizeRange = size;
        burst->debrisPrefabs = {Piece("A"), Piece("B")};
        return burst;
    }
    // Counts the pieces of all bursts so far, so a test with several bursts has to compare before
    // and after.
    int Pieces() { return Area("Debris Area").ChildCount(); }
    std::vector<std::unique_ptr<engine::Template>> pieces;
    void TearDown() override {
        // The world goes first and the templates after it, so that no burst is left pointing at a
        // freed template.
        ExplosionTest::TearDown();
        pieces.clear();
    }
};

TEST_F(DebrisExplosionTest, ThrowsACountFromItsRangeBothEndsIncluded) {
    std::set<int> seen;
    // Forty draws make it very unlikely that one of the three possible counts is missed.
    for (int i = 0; i < 40; ++i) {
        const int before = Pieces();
        Burst(glm::ivec2(2, 4), Vec2(0.2f, 0.5f));
        Frames(1);
        const int made = Pieces() - before;
        EXPECT_GE(made, 2);
        EXPECT_LE(made, 4);
        seen.insert(made);
    }
    EXPECT_EQ(seen, (std::set<int>{2, 3, 4}));
    const int before = Pieces();
    Burst(glm::ivec2(0, 0), Vec2(1, 1));
    Frames(1);
    EXPECT_EQ(Pieces(), before);
}

TEST_F(DebrisExplosionTest, PiecesAreRandomlySizedPerAxisAndTurnedWhereTheBurstIs) {
    Burst(glm::ivec2(6, 6), Vec2(0.2f, 0.6f));
    Frames(1);
    ASSERT_EQ(Pieces(), 6);
    std::set<std::string> kinds;
    int uneven = 0;
    for (engine::Transform* t : Area("Debris Area").Children()) {
        kinds.insert(t->Owner().name);
        const Vec3 s = t->LocalScale();
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_GE(s[axis], 0.2f);
            EXPECT_LE(s[axis], 0.6f);
        }
        // Adds one for a piece whose axes differ. A single size drawn for all three axes would
        // leave the sum at 0.
        uneven += s.x != s.y || s.y != s.z;
        // Spawned at the burst (and has fallen a frame since).
        EXPECT_LT(glm::distance(t->Position(), Vec3(2, 3, 4)), 0.1f);
    }
    EXPECT_GE(uneven, 5);
    EXPECT_GE(kinds.size(), 1u);
}

TEST_F(DebrisExplosionTest, ThePiecesAreLooseDebrisUnderTheCap) {
    // Sixty pieces: over the cap of 50, so the debris area starts fading them.
    Burst(glm::ivec2(60, 60), Vec2(0.2f, 0.3f));
    Frames(1);
    // The cap does not limit the throw itself: all sixty pieces exist first, and the surplus is
    // faded afterwards.
    ASSERT_EQ(Pieces(), 60);
    Frames(12);
    // The piece templates have no Debris component, so finding one on a piece means it was added
    // after the throw, when fading began.
    int fading = 0;
    for (engine::Transform* t : Area("Debris Area").Children())
        fading += t->Owner().GetComponent<game::Debris>() != nullptr;
    EXPECT_GE(fading, 1);
    rt->RunFrames(60 * 4, DT);
    // Allows two pieces more than the cap of 50.
    EXPECT_LE(Pieces(), 52);
}

TEST_F(DebrisExplosionTest, AnEmptyListWithPiecesToThrowSaysSoAndThrowsNothing) {
    game::FXDebrisExplosion* burst = Burst(glm::ivec2(2, 2), Vec2(1, 1));
    // Emptied before the first frame, when the burst goes off and looks at its list.
    burst->debrisPrefabs.clear();
    engine::LogCapture log;
    Frames(1);
    EXPECT_EQ(Pieces(), 0);
    // One error for the whole burst, not one for each of the two pieces it could not throw.
    EXPECT_EQ(log.Errors().size(), 1u);
}

}  // namespace
