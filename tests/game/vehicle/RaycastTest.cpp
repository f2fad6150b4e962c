// The raycast fan: one sphere cast per angle step across its range, against the building layers,
// each result keeping its last hit.
#include "engine/core/Destroy.h"
#include "game/vehicle/VehicleRaycast.h"
#include "tests/game/vehicle/WeaponsFixture.h"

namespace {

using namespace vehicle_test;
using engine::Mathf;

class RaycastTest : public WeaponsTest {
protected:
    game::VehicleRaycast* MakeFan(int degree = 5, Vec2 range = Vec2(-90, 90), float yaw = 0) {
        SceneObject* o = SceneObject::Create("Fan");
        o->SetActive(false);
        o->transform.SetPosition(Vec3(0, 1, 0));
        o->transform.SetEulerAngles(Vec3(0, yaw, 0));
        auto* fan = o->AddComponent<game::VehicleRaycast>();
        fan->degree = degree;
        fan->range = range;
        o->SetActive(true);
        return fan;
    }
    // A wall of fragments 6 units out at `yaw` degrees, facing the fan.
    void Wall(float yaw, const Vec3& size = Vec3(2, 2, 0.5f)) {
        const Vec3 at = Vec3(0, 1, 0) + Mathf::AngleAxis(yaw, Vec3(0, 1, 0)) * Vec3(0, 0, 6);
        game::BuildingFrag* f = MakeFrag(at, 100, size);
        f->GetTransform().SetEulerAngles(Vec3(0, yaw, 0));
    }
    static int Index(const game::VehicleRaycast* fan, float angle) {
        for (size_t i = 0; i < fan->Results().size(); ++i)
            if (fan->RayAngle(static_cast<int>(i)) == angle) return static_cast<int>(i);
        return -1;
    }
};

TEST_F(RaycastTest, OneRayPerStepFromTheFirstAngleToTheLast) {
    struct Case {
        int degree;
        Vec2 range;
        size_t rays;
        float last;
    } cases[] = {{5, {-90, 90}, 37, 90},
                 {7, {-90, 90}, 26, 85},
                 {10, {-30, 30}, 7, 30},
                 {45, {0, 0}, 1, 0},
                 {5, {10, -10}, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degree);
        game::VehicleRaycast* fan = MakeFan(c.degree, c.range);
        ASSERT_EQ(fan->Results().size(), c.rays);
        if (c.rays) {
            EXPECT_FLOAT_EQ(fan->RayAngle(static_cast<int>(c.rays) - 1), c.last);
        }
    }
}

TEST_F(RaycastTest, AStepOfZeroMakesOneRayInsteadOfEndlessOnes) {
    EXPECT_EQ(MakeFan(0)->Results().size(), 1u);
    EXPECT_EQ(MakeFan(-5)->Results().size(), 1u);
}

TEST_F(RaycastTest, FindsBuildingsAroundAndRemembersItsLastHit) {
    Wall(0);
    Wall(45);
    game::VehicleRaycast* fan = MakeFan();
    const auto& results = fan->Raycast();
    const game::VehicleRaycast::Result& ahead = results[Index(fan, 0)];
    const game::VehicleRaycast::Result& right = results[Index(fan, 45)];
    const game::VehicleRaycast::Result& left = results[Index(fan, -45)];
    ASSERT_TRUE(ahead.hit);
    ASSERT_TRUE(right.hit);
    EXPECT_FALSE(left.hit);
    EXPECT_NEAR(glm::dot(ahead.dir, Vec3(0, 0, 1)), 1, 1e-5f);
    EXPECT_NEAR(glm::dot(right.dir, glm::normalize(Vec3(1, 0, 1))), 1, 1e-5f);
    // The sphere of radius 1 touches the wall's face 5.75 units out.
    EXPECT_NEAR(ahead.pos.z, 5.75f, 0.05f);
    EXPECT_EQ(left.dir, Vec3(0));
    // Turning the fan turns its rays; a ray that now misses keeps its last hit.
    fan->GetTransform().SetEulerAngles(Vec3(0, 180, 0));
    const Vec3 lastPos = fan->Results()[Index(fan, 0)].pos;
    fan->Raycast();
    EXPECT_FALSE(fan->Results()[Index(fan, 0)].hit);
    EXPECT_EQ(fan->Results()[Index(fan, 0)].pos, lastPos);
}

TEST_F(RaycastTest, CastsOnlyAgainstTheBuildingLayers) {
    game::BuildingFrag* f = MakeFrag(Vec3(0, 1, 6), 100, Vec3(2, 2, 0.5f));
    f->Owner().SetLayer(engine::Layers::NameToLayer("Debris"));
    game::VehicleRaycast* fan = MakeFan(5, Vec2(0, 0));
    EXPECT_FALSE(fan->Raycast()[0].hit);
}

TEST_F(RaycastTest, RaysStartAtTheirDistanceAndReachTheirLength) {
    struct Case {
        float z;  // the wall's centre (0.5 thick)
        bool hit;
    } cases[] = {{1.5f, false}, {3, true}, {11, true}, {12.5f, false}};
    // Rays from 1 unit out, 10 long, of radius 1: they reach faces from 2 to 12 units out, and a
    // wall the sphere starts inside is not reported.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.z);
        SceneObject* wall = &MakeFrag(Vec3(0, 1, c.z), 100, Vec3(2, 2, 0.5f))->Owner();
        game::VehicleRaycast* fan = MakeFan(5, Vec2(0, 0));
        EXPECT_EQ(fan->Raycast()[0].hit, c.hit);
        engine::DestroyImmediate(wall);
        engine::DestroyImmediate(&fan->Owner());
    }
}

}  // namespace
