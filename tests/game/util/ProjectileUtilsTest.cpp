#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/ProjectSettings.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Physics.h"
#include "game/util/ProjectileUtils.h"

using engine::Vec3;
using game::ProjectileUtils;

namespace {

class ProjectileUtilsTest : public ::testing::Test {
protected:
    // Its end forgets gravity set at run time, so each test starts from the project's.
    engine::Runtime rt;

    void SetUp() override {
        engine::ProjectSettings::Reset();
        engine::ProjectSettings::Get().gravity = Vec3(0, -9.81f, 0);
    }
    void TearDown() override { engine::ProjectSettings::Reset(); }
};

TEST_F(ProjectileUtilsTest, SpeedFromAngle) {
    struct Case {
        Vec3 start, end;
        float angle;
        float speed;
    };
    const Case cases[] = {
        {{0, 0, 0}, {10, 0, 0}, 45, std::sqrt(98.1f)},
        {{0, 0, 0}, {0, 0, 10}, 45, std::sqrt(98.1f)},  // the heading does not matter
        {{5, 2, 5}, {5, 2, -5}, 45, std::sqrt(98.1f)},  // nor the start
        {{0, 0, 0}, {10, 10, 0}, 45, 0},                // on the launch line
        {{0, 0, 0}, {10, 20, 0}, 45, 0},                // above it
        {{0, 0, 0}, {0, 0, 0}, 30, 0},                  // nowhere to go
        {{0, 0, 0}, {10, 0, 0}, 90, 0},                 // straight up never lands away
    };
    for (const Case& c : cases) {
        const float s = ProjectileUtils::CalculateSpeedFromAngle(c.start, c.end, c.angle);
        EXPECT_NEAR(s, c.speed, 1e-3f) << c.end.x << "," << c.end.y << "," << c.end.z << " at " << c.angle;
        EXPECT_TRUE(std::isfinite(s));
    }
    EXPECT_NEAR(ProjectileUtils::CalculateSpeedFromAngle({0, 0, 0}, {10, 0, 0}, 45), 9.905f, 1e-3f);
}

TEST_F(ProjectileUtilsTest, TheLaunchReachesTheTarget) {
    // Integrate the throw the sell zone makes (30 degrees, a target below) and check it lands.
    const Vec3 start(1, 3, 2), end(7, 0.5f, -4);
    const Vec3 v = ProjectileUtils::GetVelocity(start, end, 30);
    const float dx = end.x - start.x, dz = end.z - start.z;
    const float d = std::sqrt(dx * dx + dz * dz);
    const float horizontal = std::sqrt(v.x * v.x + v.z * v.z);
    ASSERT_GT(horizontal, 0);
    const float t = d / horizontal;
    EXPECT_NEAR(start.x + v.x * t, end.x, 1e-3f);
    EXPECT_NEAR(start.z + v.z * t, end.z, 1e-3f);
    EXPECT_NEAR(start.y + v.y * t - 0.5f * 9.81f * t * t, end.y, 1e-3f);
    EXPECT_NEAR(std::atan2(v.y, horizontal) * 57.29578f, 30.0f, 1e-3f);
}

TEST_F(ProjectileUtilsTest, VelocityFromSpeed) {
    const float c30 = std::cos(30 * 0.017453292f), s30 = std::sin(30 * 0.017453292f);
    struct Case {
        Vec3 end;
        Vec3 expected;  // speed 2 at 30 degrees from the origin
    };
    const Case cases[] = {
        {{5, 0, 0}, {2 * c30, 2 * s30, 0}},
        {{-5, 3, 0}, {-2 * c30, 2 * s30, 0}},  // straight back: still climbing
        {{0, 0, 5}, {0, 2 * s30, 2 * c30}},
        {{3, 0, -4}, {2 * c30 * 0.6f, 2 * s30, 2 * c30 * -0.8f}},
        {{0, 9, 0}, {0, 2 * s30, 0}},  // no heading: straight up, no NaN
    };
    for (const Case& c : cases) {
        const Vec3 v = ProjectileUtils::ConvertSpeedToVector3(Vec3(0), c.end, 2, 30);
        EXPECT_NEAR(v.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(v.y, c.expected.y, 1e-5f);
        EXPECT_NEAR(v.z, c.expected.z, 1e-5f);
    }
}

TEST_F(ProjectileUtilsTest, UsesTheGravityInForce) {
    // Speeds that reach 10 units away on level ground at 45 degrees: sqrt(d * g).
    struct Case {
        const char* what;
        float projectGravity;
        float setGravity;  // 0: none set at run time
        float speed;
    };
    const Case cases[] = {
        {"the project's", -9.81f, 0, std::sqrt(98.1f)},
        {"the project's, four times as strong", -39.24f, 0, 2 * std::sqrt(98.1f)},
        {"set at run time", -9.81f, -39.24f, 2 * std::sqrt(98.1f)},
        {"set weaker at run time", -39.24f, -2.4525f, std::sqrt(98.1f) / 2},
    };
    for (const Case& c : cases) {
        engine::Runtime run;  // forgets what the case before set
        engine::ProjectSettings::Get().gravity = Vec3(0, c.projectGravity, 0);
        if (c.setGravity != 0) engine::Physics::SetGravity(Vec3(0, c.setGravity, 0));
        EXPECT_NEAR(ProjectileUtils::CalculateSpeedFromAngle({0, 0, 0}, {10, 0, 0}, 45), c.speed, 1e-3f)
            << c.what;
    }
}

TEST_F(ProjectileUtilsTest, ALaunchUnderRunTimeGravityStillLands) {
    engine::Physics::SetGravity(Vec3(0, -3, 0));  // a low-gravity map
    const Vec3 start(0, 2, 0), end(12, 0, 5);
    const Vec3 v = ProjectileUtils::GetVelocity(start, end, 40);
    const float horizontal = std::sqrt(v.x * v.x + v.z * v.z);
    ASSERT_GT(horizontal, 0);
    const float t = 13.0f / horizontal;  // the horizontal distance is 13
    EXPECT_NEAR(start.y + v.y * t - 0.5f * 3.0f * t * t, end.y, 1e-3f);
}

}  // namespace
