// A bullet damages every fragment within its radius on its first collision, by distance,
// shows its explosion and goes; later collisions change nothing.
#include "engine/physics/Collision.h"
#include "engine/physics/RigidBody.h"
#include "game/vehicle/Bullet.h"
#include "tests/game/vehicle/WeaponsFixture.h"

namespace {

using namespace vehicle_test;
using nlohmann::json;

class BulletTest : public WeaponsTest {
protected:
    game::Bullet* MakeBullet(int damage, float radius, const Vec3& at, const Vec3& velocity = Vec3(0),
                             const json& extra = json::object()) {
        SceneObject* o = engine::Spawn(Tpl(BulletJson(damage, radius, extra)), at, engine::Quat(1, 0, 0, 0),
                                       game->FxArea());
        o->GetComponent<engine::RigidBody>()->SetVelocity(velocity);
        return o->GetComponent<game::Bullet>();
    }
    static engine::Collision Touch(const Vec3& point) {
        engine::Collision c;
        c.contacts.push_back({point, Vec3(0, 0, -1), 0, nullptr, nullptr});
        return c;
    }
};

TEST_F(BulletTest, DamageFallsWithDistanceAndIsRoundedUp) {
    struct Case {
        float distance;
        int hp;
        int expected;
    } cases[] = {{0, 100, 60},  {1, 100, 80},  {0.5f, 100, 70}, {1.93f, 100, 98},
                 {2, 100, 100}, {3, 100, 100}, {1.5f, 5, -5}};
    // Damage 40, radius 2: one unit away is half strength, ceiling(0.5 x 40) = 20.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        game::BuildingFrag* frag = MakeFrag(Vec3(c.distance, 30, 0), c.hp, Vec3(0.2f));
        game::Bullet* bullet = MakeBullet(40, 2, Vec3(0, 30, -5));
        bullet->ProcessDestruction(Vec3(0, 30, 0));
        EXPECT_EQ(frag->HP(), c.expected);
        Frames(1);
    }
}

TEST_F(BulletTest, ABulletWithoutARadiusDamagesNothing) {
    // 1 - d / 0 has no value at the impact point itself: such a bullet only explodes.
    game::BuildingFrag* frag = MakeFrag(Vec3(0, 30, 0), 100, Vec3(0.2f));
    game::Bullet* bullet = MakeBullet(40, 0, Vec3(0, 30, -5));
    bullet->ProcessDestruction(Vec3(0, 30, 0));
    EXPECT_EQ(frag->HP(), 100);
}

TEST_F(BulletTest, OnlyFragmentsOnTheBuildingLayersAreHit) {
    game::BuildingFrag* onBuilding = MakeFrag(Vec3(0.5f, 30, 0), 100, Vec3(0.2f));
    game::BuildingFrag* loose = MakeFrag(Vec3(-0.5f, 30, 0), 100, Vec3(0.2f));
    loose->Owner().SetLayer(engine::Layers::NameToLayer("Debris"));
    // A body on the building layer without a fragment is left alone too.
    SceneObject* crate = SceneObject::Create("Crate");
    crate->SetLayer(engine::Layers::NameToLayer("Building"));
    crate->transform.SetPosition(Vec3(0, 30.5f, 0));
    crate->AddComponent<engine::BoxCollider>()->SetSize(Vec3(0.2f));
    game::Bullet* bullet = MakeBullet(40, 2, Vec3(0, 30, -5));
    bullet->ProcessDestruction(Vec3(0, 30, 0));
    EXPECT_EQ(onBuilding->HP(), 100 - 30);
    EXPECT_EQ(loose->HP(), 100);
}

TEST_F(BulletTest, AFragmentWithTwoCollidersInReachIsHitTwice) {
    game::BuildingFrag* frag = MakeFrag(Vec3(1, 30, 0), 100, Vec3(0.2f));
    auto* second = frag->Owner().AddComponent<engine::BoxCollider>();
    second->SetSize(Vec3(0.2f));
    second->SetCenter(Vec3(0, 0.3f, 0));
    game::Bullet* bullet = MakeBullet(40, 2, Vec3(0, 30, -5));
    bullet->ProcessDestruction(Vec3(0, 30, 0));
    EXPECT_EQ(frag->HP(), 100 - 2 * 20);
}

TEST_F(BulletTest, TheFirstCollisionHitsAndLaterOnesAreIgnored) {
    game::BuildingFrag* frag = MakeFrag(Vec3(0, 30, 0), 100, Vec3(0.2f));
    const engine::Template* blast = Tpl({{"name", "Blast"}});
    game::Bullet* bullet = MakeBullet(40, 2, Vec3(0, 30, -5));
    bullet->explosionPrefab = blast;
    engine::Ref<SceneObject> bulletObject = &bullet->Owner();
    bullet->GetTransform().SetEulerAngles(Vec3(0, 30, 0));
    bullet->OnCollisionEnter(Touch(Vec3(0, 30, -1)));
    EXPECT_TRUE(bullet->Destroyed());
    EXPECT_EQ(frag->HP(), 100 - 20);
    // Reported again before the end of the frame: nothing more.
    bullet->OnCollisionEnter(Touch(Vec3(0, 30, 0)));
    EXPECT_EQ(frag->HP(), 100 - 20);
    // One explosion, at the hit point, turned as the bullet, with no parent.
    int blasts = 0;
    for (SceneObject* root : rt->ActiveScene().Roots())
        if (root->name == "Blast") {
            ++blasts;
            EXPECT_LT(glm::distance(root->transform.Position(), Vec3(0, 30, -1)), 1e-5f);
            EXPECT_NEAR(root->transform.EulerAngles().y, 30, 1e-3f);
        }
    EXPECT_EQ(blasts, 1);
    Frames(1);
    EXPECT_FALSE(bulletObject);
}

TEST_F(BulletTest, TheExplosionSoundsWhereTheBulletIs) {
    auto* boom = engine::Assets::Load<game::AudioData>("data/audio/explosion");
    ASSERT_NE(boom, nullptr);
    game::Bullet* bullet = MakeBullet(10, 1, Vec3(0, 30, -5));
    bullet->audioExplosion = boom;
    bullet->OnHit(Vec3(0, 30, -4));
    const std::vector<Vec3> at = Playing(boom);
    ASSERT_EQ(at.size(), 1u);
    EXPECT_LT(glm::distance(at[0], Vec3(0, 30, -5)), 1e-4f);
}

TEST_F(BulletTest, AFlyingBulletBreaksWhatItHitsThroughPhysics) {
    // A wall of three fragments across the flight path at z = 5, half a metre apart.
    engine::Ref<game::BuildingFrag> middle = MakeFrag(Vec3(0, 30, 5), 50);
    game::BuildingFrag* side = MakeFrag(Vec3(0.5f, 30, 5), 50);
    game::BuildingFrag* far = MakeFrag(Vec3(4, 30, 5), 50);
    engine::Ref<game::Bullet> bullet = MakeBullet(60, 1.5f, Vec3(0, 30, 0), Vec3(0, 0, 20));
    Run(0.5f);
    EXPECT_FALSE(bullet);
    // The middle one took nearly the whole damage and broke; its neighbour lost some.
    EXPECT_TRUE(!middle || middle->HP() <= 0);
    EXPECT_LT(side->HP(), 50);
    EXPECT_EQ(far->HP(), 50);
}

}  // namespace
