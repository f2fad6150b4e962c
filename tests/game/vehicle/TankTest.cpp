// The tank's controller: once a second it puts the aim point on the building hit closest to
// straight ahead, and once a second it fires the cannon while both turrets are on target.
#include "engine/physics/RigidBody.h"
#include "game/vehicle/VehicleAI_Tank.h"
#include "game/vehicle/VehicleBarrel.h"
#include "game/vehicle/VehicleCannon.h"
#include "game/vehicle/VehicleRaycast.h"
#include "game/vehicle/VehicleTurret.h"
#include "tests/game/vehicle/WeaponsFixture.h"

namespace {

using namespace vehicle_test;
using engine::Mathf;
using nlohmann::json;

class TankTest : public WeaponsTest {
protected:
    void SetUp() override {
        WeaponsTest::SetUp();
        root = SceneObject::Create("Tank");
        root->SetActive(false);
        SceneObject* fan = SceneObject::Create("Fan", &root->transform);
        fan->transform.SetLocalPosition(Vec3(0, 1, 0));
        raycast = fan->AddComponent<game::VehicleRaycast>();
        raycast->range = Vec2(-90, 90);
        raycast->distance = Vec2(1, 14);
        aim = SceneObject::Create("Aim", &root->transform);
        aim->transform.SetLocalPosition(Vec3(0, 1, 1));
        SceneObject* h = SceneObject::Create("Turret H", &root->transform);
        h->transform.SetLocalPosition(Vec3(0, 1, 0));
        turretH = h->AddComponent<game::VehicleTurret>();
        turretH->y = true;
        turretH->speed = 45;
        turretH->target = aim;
        SceneObject* v = SceneObject::Create("Turret V", &h->transform);
        turretV = v->AddComponent<game::VehicleTurret>();
        turretV->x = true;
        turretV->speed = 45;
        turretV->limit = Vec2(-30, 15);
        turretV->target = aim;
        SceneObject* barrel = SceneObject::Create("Barrel", &v->transform);
        auto* kick = barrel->AddComponent<game::VehicleBarrel>();
        SceneObject* muzzle = SceneObject::Create("Muzzle", &barrel->transform);
        muzzle->transform.SetLocalPosition(Vec3(0, 0, 1));
        SceneObject* brain = SceneObject::Create("Brain", &root->transform);
        brain->transform.SetLocalPosition(Vec3(0, 1, 0));
        cannon = brain->AddComponent<game::VehicleCannon>();
        cannon->muzzle = muzzle;
        cannon->barrel = kick;
        cannon->bulletSpeed = 30;
        cannon->bulletPrefab = Tpl(BulletJson(50, 1.5f));
        ai = brain->AddComponent<game::VehicleAI_Tank>();
        ai->targetRaycast = raycast;
        ai->turretH = turretH;
        ai->turretV = turretV;
        ai->cannon = cannon;
        ai->target = aim;
        root->SetActive(true);
    }
    // A wall 8 units out at `yaw` degrees.
    game::BuildingFrag* Wall(float yaw, float width = 3) {
        const Vec3 at = Vec3(0, 1, 0) + Mathf::AngleAxis(yaw, Vec3(0, 1, 0)) * Vec3(0, 0, 8);
        game::BuildingFrag* f = MakeFrag(at, 1000, Vec3(width, 2, 0.5f));
        f->GetTransform().SetEulerAngles(Vec3(0, yaw, 0));
        return f;
    }
    // Firing decisions over `seconds`: (time, IsFiring) whenever it changes.
    std::vector<std::pair<float, bool>> Decisions(float seconds) {
        std::vector<std::pair<float, bool>> out;
        bool last = cannon->IsFiring();
        const int frames = static_cast<int>(std::lround(seconds / DT));
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            ++frame;
            if (cannon->IsFiring() != last) out.emplace_back(frame * DT, last = cannon->IsFiring());
        }
        return out;
    }

    SceneObject* root = nullptr;
    SceneObject* aim = nullptr;
    game::VehicleRaycast* raycast = nullptr;
    game::VehicleTurret* turretH = nullptr;
    game::VehicleTurret* turretV = nullptr;
    game::VehicleCannon* cannon = nullptr;
    game::VehicleAI_Tank* ai = nullptr;
    int frame = 0;
};

TEST_F(TankTest, TheAimPointGoesOnTheHitClosestToStraightAheadOnceASecond) {
    Wall(0);
    Wall(40);
    Run(0.9f);
    EXPECT_EQ(aim->transform.Position(), Vec3(0, 1, 1));  // not yet: the first choice comes after 1 s
    Run(0.2f);
    // The straight-ahead ray's hit, on the near face of the wall ahead.
    const Vec3 p = aim->transform.Position();
    EXPECT_NEAR(p.x, 0, 1e-3f);
    EXPECT_NEAR(p.z, 7.75f, 0.05f);
}

TEST_F(TankTest, WithoutBuildingsTheAimPointSitsOneUnitAhead) {
    root->transform.SetEulerAngles(Vec3(0, 90, 0));
    aim->transform.SetPosition(Vec3(5, 5, 5));
    Run(1.1f);
    EXPECT_LT(glm::distance(aim->transform.Position(), Vec3(1, 1, 0)), 1e-4f);
}

TEST_F(TankTest, ItFiresOnlyWhileBothTurretsAreOnTarget) {
    // A narrow wall 90 degrees to the right: the swing needs three seconds to get there, and is
    // within 36 degrees of it after two.
    Wall(90, 1);
    turretH->speed = 30;
    const auto decisions = Decisions(6);
    // 1 s: the turrets face the starting aim point straight ahead: on target, firing. Then the
    // aim point moves to the wall; at 2 s the swing is still on its way: no firing. At 3 s
    // both are on target again and it fires until the end.
    ASSERT_EQ(decisions.size(), 3u);
    EXPECT_NEAR(decisions[0].first, 1.02f, 0.04f);
    EXPECT_TRUE(decisions[0].second);
    EXPECT_NEAR(decisions[1].first, 2.03f, 0.05f);
    EXPECT_FALSE(decisions[1].second);
    EXPECT_NEAR(decisions[2].first, 3.05f, 0.06f);
    EXPECT_TRUE(decisions[2].second);
    EXPECT_TRUE(turretH->Aimed() && turretV->Aimed());
    EXPECT_GT(cannon->ShotCount(), 2);
}

TEST_F(TankTest, AnAimOutOfTheElevationsReachStillCountsOnceTheLimitIsReached) {
    // A target far above: the barrel rises to its limit of 30 degrees and stays there; the
    // turret has reached the rotation it can reach, so it reads as on target.
    ai->targetRaycast = nullptr;  // the controller leaves the aim point alone
    aim->transform.SetPosition(Vec3(0, 20, 2));
    Run(2.2f);
    const float pitch = turretV->GetTransform().EulerAngles().x;
    EXPECT_NEAR(pitch > 180 ? pitch - 360 : pitch, -30, 0.05f);
    EXPECT_TRUE(turretV->Aimed());
    EXPECT_TRUE(cannon->IsFiring());
}

TEST_F(TankTest, ATargetThatMovesFasterThanTheTurretsStopsTheFiringAtTheNextTick) {
    ai->targetRaycast = nullptr;
    Run(1.1f);
    ASSERT_TRUE(cannon->IsFiring());
    // Behind the tank: the swing needs four seconds.
    aim->transform.SetPosition(Vec3(0, 1, -10));
    Run(1);
    EXPECT_FALSE(cannon->IsFiring());
    Run(5);
    EXPECT_TRUE(cannon->IsFiring());
}

}  // namespace
