// The cannon fires clips of bullets: a shot every fireInterval while firing, a reload after
// the clip's last shot, a fire timer that only runs while firing and not reloading; every shot
// launches a bullet from the muzzle, flashes and kicks the barrel back.
#include "engine/core/Log.h"
#include "engine/physics/RigidBody.h"
#include "game/vehicle/Bullet.h"
#include "game/vehicle/VehicleBarrel.h"
#include "game/vehicle/VehicleCannon.h"
#include "tests/game/vehicle/WeaponsFixture.h"

namespace {

using namespace vehicle_test;
using nlohmann::json;

class CannonTest : public WeaponsTest {
protected:
    void SetUp() override {
        WeaponsTest::SetUp();
        gun = SceneObject::Create("Gun");
        gun->transform.SetPosition(Vec3(0, 20, 0));  // far above everything: bullets fly freely
        SceneObject* barrelObject = SceneObject::Create("Barrel", &gun->transform);
        barrelObject->transform.SetLocalPosition(Vec3(0, 0, 0.5f));
        barrel = barrelObject->AddComponent<game::VehicleBarrel>();
        barrel->recoilCurve = engine::Curve({{0, 0}, {0.5f, 1}, {1, 0}});
        SceneObject* muzzle = SceneObject::Create("Muzzle", &barrelObject->transform);
        muzzle->transform.SetLocalPosition(Vec3(0, 0, 1));
        cannon = gun->AddComponent<game::VehicleCannon>();
        cannon->muzzle = muzzle;
        cannon->barrel = barrel;
        cannon->bulletPrefab = Tpl(BulletJson(10, 1));
    }
    // Frames (from 0) in which a shot went, over `frames` frames.
    std::vector<int> ShotFrames(int frames, int from = 0) {
        std::vector<int> shots;
        for (int i = from; i < from + frames; ++i) {
            const int before = cannon->ShotCount();
            Frames(1);
            if (cannon->ShotCount() > before) shots.push_back(i);
        }
        return shots;
    }
    std::vector<SceneObject*> Bullets() const {
        std::vector<SceneObject*> out;
        for (engine::Transform* c : game->FxArea()->Children())
            if (c->Owner().GetComponent<game::Bullet>()) out.push_back(&c->Owner());
        return out;
    }
    static void ExpectFrames(const std::vector<int>& got, const std::vector<int>& want) {
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1) << "shot " << i;
    }

    SceneObject* gun = nullptr;
    game::VehicleBarrel* barrel = nullptr;
    game::VehicleCannon* cannon = nullptr;
};

TEST_F(CannonTest, AFreshCannonFiresAClipThenReloadsWithItsFireTimerFrozen) {
    // The defaults: three shots half a second apart, 1.5 s of reloading.
    EXPECT_EQ(cannon->bulletPerClip, 3);
    EXPECT_FLOAT_EQ(cannon->fireInterval, 0.5f);
    EXPECT_FLOAT_EQ(cannon->reloadInterval, 1.5f);
    cannon->SetIsFiring(true);
    // Shots at 0, 0.5 and 1.0 s; reloading from 1.0 to 2.5 s; the fire timer set after the
    // third shot ran only after the reload, so the fourth shot goes at 3.0 s.
    const std::vector<int> shots = ShotFrames(60 * 5);
    ExpectFrames(shots, {0, 30, 60, 180, 210, 240});
}

TEST_F(CannonTest, TheClipEmptiesIntoAReloadThatRefillsIt) {
    cannon->SetIsFiring(true);
    Frames(1);
    EXPECT_EQ(cannon->CurBullet(), 2);
    EXPECT_FALSE(cannon->IsReloading());
    Run(1.0f);
    EXPECT_EQ(cannon->CurBullet(), 0);
    EXPECT_TRUE(cannon->IsReloading());
    EXPECT_GT(cannon->ReloadTimer(), 1.3f);
    Run(1.55f);
    EXPECT_FALSE(cannon->IsReloading());
    EXPECT_EQ(cannon->CurBullet(), 3);
}

TEST_F(CannonTest, SwitchingOffMidClipKeepsTheShotsAndFreezesTheTimer) {
    cannon->SetIsFiring(true);
    Frames(1);  // the first shot
    Frames(15);
    cannon->SetIsFiring(false);
    const float left = cannon->FireTimer();
    EXPECT_NEAR(left, 0.25f, 0.02f);
    const std::vector<int> idle = ShotFrames(120);
    EXPECT_TRUE(idle.empty());
    EXPECT_EQ(cannon->CurBullet(), 2);
    EXPECT_FLOAT_EQ(cannon->FireTimer(), left);
    cannon->SetIsFiring(true);
    // The rest of the interval, not a whole one, and not at once.
    ExpectFrames(ShotFrames(40), {15});
}

TEST_F(CannonTest, ReloadingCanBeStartedAndEndedFromOutside) {
    cannon->SetIsFiring(true);
    Frames(1);
    cannon->SetIsReloading(true);
    EXPECT_TRUE(cannon->IsReloading());
    EXPECT_FLOAT_EQ(cannon->ReloadTimer(), 1.5f);
    EXPECT_TRUE(ShotFrames(60).empty());
    cannon->SetIsReloading(false);
    EXPECT_EQ(cannon->CurBullet(), 3);
    // The interval left after the last shot was frozen during the reload and runs now.
    ExpectFrames(ShotFrames(40), {30});
}

TEST_F(CannonTest, EveryShotLaunchesABulletFromTheMuzzleAlongItsForward) {
    gun->transform.SetEulerAngles(Vec3(0, 90, 0));  // muzzle facing +X
    cannon->bulletSpeed = 25;
    cannon->muzzleFlarePrefab = Tpl({{"name", "Flash"}});
    cannon->Fire();
    const std::vector<SceneObject*> bullets = Bullets();
    ASSERT_EQ(bullets.size(), 1u);
    const SceneObject* muzzle = cannon->muzzle.Get();
    EXPECT_LT(glm::distance(bullets[0]->transform.Position(), muzzle->transform.Position()), 1e-4f);
    EXPECT_GT(glm::dot(bullets[0]->transform.Forward(), Vec3(1, 0, 0)), 0.9999f);
    // The flash appears at the muzzle too, under the FX area.
    engine::Transform* flash = game->FxArea()->Find("Flash");
    ASSERT_NE(flash, nullptr);
    EXPECT_LT(glm::distance(flash->Position(), muzzle->transform.Position()), 1e-4f);
    EXPECT_TRUE(barrel->IsRecoiling());
    Frames(3);
    const auto* body = bullets[0]->GetComponent<engine::RigidBody>();
    EXPECT_NEAR(body->Velocity().x, 25, 1e-3f);
    EXPECT_NEAR(glm::length(body->Velocity()), 25, 1e-3f);
}

TEST_F(CannonTest, EveryShotSoundsAtTheMuzzle) {
    auto* bang = engine::Assets::Load<game::AudioData>("data/audio/cannon");
    ASSERT_NE(bang, nullptr);
    cannon->audioFire = bang;
    Frames(1);
    cannon->Fire();
    const std::vector<Vec3> at = Playing(bang);
    ASSERT_EQ(at.size(), 1u);
    EXPECT_LT(glm::distance(at[0], cannon->muzzle->transform.Position()), 1e-4f);
}

TEST_F(CannonTest, ABulletTemplateWithoutABodyIsReported) {
    cannon->bulletPrefab = Tpl({{"name", "Pebble"}, {"components", {{{"type", "Bullet"}}}}});
    engine::LogCapture log;
    Frames(1);
    cannon->Fire();
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("no rigid body"), std::string::npos);
}

TEST_F(CannonTest, FireByHandSkipsTheIntervalButStillEmptiesTheClip) {
    // Before its first frame the clip is empty; the first frame fills it.
    Frames(1);
    for (int i = 0; i < 3; ++i) cannon->Fire();
    EXPECT_EQ(Bullets().size(), 3u);
    EXPECT_TRUE(cannon->IsReloading());
    EXPECT_EQ(cannon->CurBullet(), 0);
}

TEST_F(CannonTest, ACannonWithoutMuzzleOrBulletSaysSoOnceAndKeepsCounting) {
    cannon->muzzle = nullptr;
    engine::LogCapture log;
    Frames(1);
    cannon->Fire();
    cannon->Fire();
    EXPECT_EQ(log.Errors().size(), 1u);
    EXPECT_TRUE(Bullets().empty());
    EXPECT_EQ(cannon->CurBullet(), 1);
}

class BarrelTest : public WeaponsTest {
protected:
    void SetUp() override {
        WeaponsTest::SetUp();
        SceneObject* gun = SceneObject::Create("Gun");
        gun->transform.SetEulerAngles(Vec3(0, 90, 0));
        SceneObject* o = SceneObject::Create("Barrel", &gun->transform);
        o->transform.SetLocalPosition(origin);
        barrel = o->AddComponent<game::VehicleBarrel>();
        // Back to the full amount half way, home again at the end.
        barrel->recoilCurve = engine::Curve({{0, 0}, {0.5f, 1}, {1, 0}});
        barrel->recoilAmount = 0.2f;
        barrel->recoilTime = 0.3f;
    }
    Vec3 Local() const { return barrel->GetTransform().LocalPosition(); }
    const Vec3 origin{0, 0.1f, 0.6f};
    game::VehicleBarrel* barrel = nullptr;
};

TEST_F(BarrelTest, KicksBackAlongItsParentsZAndReturns) {
    Frames(1);
    EXPECT_EQ(barrel->OriginPos(), origin);
    barrel->Recoil();
    Frames(9);  // 0.15 s: half way through the curve
    EXPECT_NEAR(Local().z, origin.z - 0.2f, 1e-3f);
    EXPECT_NEAR(Local().x, origin.x, 1e-6f);
    EXPECT_NEAR(Local().y, origin.y, 1e-6f);
    Frames(10);  // past 0.3 s
    EXPECT_FALSE(barrel->IsRecoiling());
    EXPECT_EQ(Local(), origin);
    EXPECT_EQ(barrel->RecoilTimer(), 0);
}

TEST_F(BarrelTest, ANewRecoilDuringOneDoesNotRestartIt) {
    Frames(1);
    barrel->Recoil();
    Frames(12);
    const float timer = barrel->RecoilTimer();
    barrel->Recoil();
    EXPECT_EQ(barrel->RecoilTimer(), timer);
    Frames(7);  // 19 frames in all: over
    EXPECT_FALSE(barrel->IsRecoiling());
}

TEST_F(BarrelTest, SwitchedOffOrWithoutTimeItStaysHome) {
    Frames(1);
    barrel->enableRecoil = false;
    barrel->Recoil();
    Frames(9);
    EXPECT_EQ(Local(), origin);
    barrel->enableRecoil = true;
    barrel->recoilTime = 0;
    Frames(1);
    EXPECT_FALSE(barrel->IsRecoiling());
    EXPECT_EQ(Local(), origin);
}

}  // namespace
