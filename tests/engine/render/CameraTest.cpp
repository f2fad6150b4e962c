/*
 * Checks a camera's projection, viewport rays, culling and the choice of main camera against
 * values worked out from simple geometry. Each test starts with its own Runtime, a 1080 by 1920
 * screen and one camera with a 60 degree field of view, which it may then pose. Expected points
 * come from the tangent of half the field of view: times the distance it gives half the visible
 * height, and times the aspect as well, half the width. Viewport points run from (0, 0) at the
 * bottom left to (1, 1) at the top right, with depth along the camera's forward direction in z.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Destroy.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"

using namespace engine;

namespace {

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set again before each test because the size is static state that a test may change. The
        // portrait shape gives an aspect of 0.5625, so swapping width and height would show up.
        Screen::SetSize(1080, 1920);
        SceneObject* o = SceneObject::Create("Main Camera");
        cam = o->AddComponent<Camera>();
        cam->fieldOfView = 60;
    }
    void Pose(const Vec3& position, const Vec3& euler) {
        cam->GetTransform().SetPosition(position);
        cam->GetTransform().SetEulerAngles(euler);
    }
    // Half the visible height at distance 1. For 60 degrees this is tan(30), about 0.577, so at
    // distance 10 the top edge is about 5.77 above the centre.
    float TanHalf() const { return std::tan(cam->fieldOfView * Mathf::DEG2RAD * 0.5f); }

    Runtime rt;
    Camera* cam = nullptr;
};

// A failure is reported at the lines in here, so callers that loop over cases add a SCOPED_TRACE
// to tell which one failed.
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

TEST_F(CameraTest, AspectFollowsTheScreenUnlessSet) {
    EXPECT_NEAR(cam->Aspect(), 1080.0f / 1920.0f, 1e-6f);
    // The aspect must follow a resize without a call to ResetAspect, so it cannot be a value kept
    // from when the camera was created.
    Screen::SetSize(1920, 1080);
    EXPECT_NEAR(cam->Aspect(), 1920.0f / 1080.0f, 1e-6f);
    cam->SetAspect(2);
    EXPECT_FLOAT_EQ(cam->Aspect(), 2);
    cam->ResetAspect();
    EXPECT_NEAR(cam->Aspect(), 1920.0f / 1080.0f, 1e-6f);
}

TEST_F(CameraTest, KnownPointsFromAnUnmovedCamera) {
    float t = TanHalf(), a = cam->Aspect();
    struct Case {
        const char* label;
        Vec3 world;
        Vec3 viewport;
    };
    // For "half way up", 2.5t out of a half height of 5t is 0.5, which maps from the range -1..1
    // to (0.5 + 1) / 2 = 0.75. The nearer corner shows that offsets are divided by depth.
    const Case cases[] = {
        {"straight ahead", {0, 0, 10}, {0.5f, 0.5f, 10}},
        {"top edge", {0, 10 * t, 10}, {0.5f, 1, 10}},
        {"bottom edge", {0, -10 * t, 10}, {0.5f, 0, 10}},
        {"right edge", {10 * t * a, 0, 10}, {1, 0.5f, 10}},
        {"left edge", {-10 * t * a, 0, 10}, {0, 0.5f, 10}},
        {"top right corner, nearer", {2 * t * a, 2 * t, 2}, {1, 1, 2}},
        {"half way up", {0, 2.5f * t, 5}, {0.5f, 0.75f, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ExpectNear(cam->WorldToViewportPoint(c.world), c.viewport);
    }
}

TEST_F(CameraTest, KnownPointsFromMovedAndTurnedCameras) {
    // Points given along the camera's own right, up and forward, so each case states
    // where it must land whatever the pose.
    struct Case {
        Vec3 position;
        Vec3 euler;
        Vec3 rightUpForward;  // multiples of (tan*aspect*d, tan*d, d)
        Vec3 viewport;
    };
    // The expected viewport is (n + 1) / 2 for each multiple n: in the last case 0.2 gives 0.6 and
    // -0.6 gives 0.2.
    const Case cases[] = {
        {{1, 2, 3}, {0, 90, 0}, {0, 0, 5}, {0.5f, 0.5f, 5}},
        {{1, 2, 3}, {0, 90, 0}, {1, 0, 5}, {1, 0.5f, 5}},
        {{-4, 7, 0}, {30, 0, 0}, {0, 1, 8}, {0.5f, 1, 8}},
        {{0, 20, -10}, {45, 180, 0}, {-0.5f, -0.5f, 12}, {0.25f, 0.25f, 12}},
        {{3, 3, 3}, {10, 20, 30}, {0.2f, -0.6f, 4}, {0.6f, 0.2f, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "euler " << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        Pose(c.position, c.euler);
        const Transform& tr = cam->GetTransform();
        // Right and up are perpendicular to forward, so moving along them leaves the depth at d.
        float d = c.rightUpForward.z;
        Vec3 world = c.position + tr.Right() * (c.rightUpForward.x * TanHalf() * cam->Aspect() * d) +
                     tr.Up() * (c.rightUpForward.y * TanHalf() * d) + tr.Forward() * d;
        ExpectNear(cam->WorldToViewportPoint(world), c.viewport);
    }
}

TEST_F(CameraTest, PointsBehindTheCameraHaveNegativeDepth) {
    Pose({0, 0, 0}, {0, 0, 0});
    EXPECT_NEAR(cam->WorldToViewportPoint({0, 0, -3}).z, -3, 1e-5f);
    // Turned half way round, the camera faces the same point, and its depth changes from -3 to 3.
    Pose({0, 0, 0}, {0, 180, 0});
    EXPECT_NEAR(cam->WorldToViewportPoint({0, 0, -3}).z, 3, 1e-5f);
}

TEST_F(CameraTest, ViewportRaysRoundTrip) {
    Pose({5, 1, -2}, {20, -35, 0});
    const Vec2 points[] = {{0.5f, 0.5f}, {0, 0}, {1, 1}, {0.25f, 0.8f}, {0.9f, 0.1f}};
    for (const Vec2& p : points) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        Ray ray = cam->ViewportPointToRay(p);
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
        // The ray starts on the near plane.
        EXPECT_NEAR(cam->WorldToViewportPoint(ray.origin).z, cam->nearClip, 1e-4f);
        // Points along one ray must share a viewport position. Their z is not compared, because
        // dist is measured along the ray from the near plane and not along forward.
        for (float dist : {1.0f, 10.0f, 100.0f}) {
            Vec3 v = cam->WorldToViewportPoint(ray.GetPoint(dist));
            EXPECT_NEAR(v.x, p.x, 1e-4f);
            EXPECT_NEAR(v.y, p.y, 1e-4f);
        }
        Vec3 back = cam->ViewportToWorldPoint(Vec3(p, 7));
        ExpectNear(cam->WorldToViewportPoint(back), Vec3(p, 7));
    }
}

TEST_F(CameraTest, ScreenPointsArePixelsFromTheBottomLeft) {
    Pose({0, 0, 0}, {0, 0, 0});
    float t = TanHalf();
    Vec3 s = cam->WorldToScreenPoint({0, 10 * t, 10});
    // The tolerance is wider than the default because float rounding grows with pixel values in
    // the thousands.
    ExpectNear(s, {540, 1920, 10}, 1e-2f);
    // 270 / 1080 and 480 / 1920 are both 0.25, so this is the same ray as the viewport one below.
    Ray fromScreen = cam->ScreenPointToRay({270, 480});
    Ray fromViewport = cam->ViewportPointToRay({0.25f, 0.25f});
    ExpectNear(fromScreen.origin, fromViewport.origin);
    ExpectNear(fromScreen.direction, fromViewport.direction);
    ExpectNear(cam->ScreenToWorldPoint({540, 960, 4}), {0, 0, 4});
}

TEST_F(CameraTest, MatricesAgreeWithTheViewportMapping) {
    Pose({2, 3, 4}, {15, 60, 0});
    Vec3 p(7, -1, 12);
    glm::vec4 clip = cam->ViewProjectionMatrix() * glm::vec4(p, 1);
    Vec3 v = cam->WorldToViewportPoint(p);
    EXPECT_NEAR((clip.x / clip.w + 1) * 0.5f, v.x, 1e-4f);
    EXPECT_NEAR((clip.y / clip.w + 1) * 0.5f, v.y, 1e-4f);
    // Depth -1 at the near plane, +1 at the far plane.
    auto depthAt = [&](float d) {
        glm::vec4 c = cam->ProjectionMatrix() * glm::vec4(0, 0, d, 1);
        return c.z / c.w;
    };
    EXPECT_NEAR(depthAt(cam->nearClip), -1, 1e-4f);
    EXPECT_NEAR(depthAt(cam->farClip), 1, 1e-3f);
}

TEST_F(CameraTest, FrustumCulling) {
    Pose({0, 0, 0}, {0, 0, 0});
    struct Case {
        const char* label;
        Bounds box;
        bool visible;
    };
    // The straddling box is centred exactly on the left edge, so part of it is in view. The box
    // around the camera has its centre in front of no near plane yet must count as visible. The
    // far case relies on farClip being well below 2000.
    const Case cases[] = {
        {"ahead", Bounds({0, 0, 10}, Vec3(1)), true},
        {"behind", Bounds({0, 0, -10}, Vec3(1)), false},
        {"beyond the far plane", Bounds({0, 0, 2000}, Vec3(1)), false},
        {"far to the side", Bounds({100, 0, 10}, Vec3(1)), false},
        {"straddling the left edge", Bounds({-10 * TanHalf() * cam->Aspect(), 0, 10}, Vec3(1)), true},
        {"around the camera", Bounds({0, 0, 0}, Vec3(5)), true},
    };
    for (const Case& c : cases) EXPECT_EQ(cam->IsVisible(c.box), c.visible) << c.label;
}

TEST_F(CameraTest, MainPrefersTheTaggedCameraThenTheFirstEnabled) {
    EXPECT_EQ(Camera::Main(), cam);
    SceneObject* other = SceneObject::Create("Second");
    auto* second = other->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), cam);  // first created
    second->isMain = true;
    EXPECT_EQ(Camera::Main(), second);
    second->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), cam);
    second->SetEnabled(true);
    // The second camera would win here through isMain alone. That an inactive owner rules cam out
    // shows once the second is destroyed and Main returns null.
    cam->Owner().SetActive(false);
    EXPECT_EQ(Camera::Main(), second);
    Destroy(other);
    rt.Frame(1 / 60.0f);
    EXPECT_EQ(Camera::Main(), nullptr);
    cam->Owner().SetActive(true);
    EXPECT_EQ(Camera::Main(), cam);
}
