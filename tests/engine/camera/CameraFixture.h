/*
 * Gives the camera tests a runtime with a main camera and a brain, plus helpers to add rigs, step
 * frames and compare positions. SetUp must run before the helpers, and a test may reset the
 * runtime and call it again for a fresh scene.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace engine::test {

// Sixty of these make one second, so frame counts in the tests read as sixtieths.
constexpr float DT = 1.0f / 60.0f;

// A scene with a main camera carrying a brain; rigs are added per test.
class CameraFixture : public ::testing::Test {
protected:
    void SetUp() override {
        runtime = std::make_unique<Runtime>();
        mainCamera = SceneObject::Create("Main Camera");
        brain = mainCamera->AddComponent<CameraBrain>();
    }
    void TearDown() override { runtime.reset(); }

    VirtualCamera* AddRig(const std::string& name, const Vec3& position, int priority,
                          float fieldOfView = 60.0f) {
        SceneObject* o = SceneObject::Create(name);
        o->transform.SetPosition(position);
        auto* rig = o->AddComponent<VirtualCamera>();
        rig->priority = priority;
        rig->fieldOfView = fieldOfView;
        return rig;
    }
    void Frames(int n) { runtime->RunFrames(n, DT); }
    Vec3 CameraPosition() const { return mainCamera->transform.Position(); }

    std::unique_ptr<Runtime> runtime;
    // Valid only for the current runtime; SetUp sets it anew.
    SceneObject* mainCamera = nullptr;
    CameraBrain* brain = nullptr;
};

// The tolerance holds for each axis on its own, not for the distance.
inline void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance,
                       const std::string& what = "") {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

}  // namespace engine::test
