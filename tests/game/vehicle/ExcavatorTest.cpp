// The excavator's tools: the detect area remembers for a second that something was inside;
// the controller digs ("IsAttacking") only while it does, and once a second points its marker
// at the building hit closest to straight ahead; the arm plays at its hitbox's efficiency.
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/core/Destroy.h"
#include "game/vehicle/VehicleAI_Excavator.h"
#include "game/vehicle/VehicleArm.h"
#include "game/vehicle/VehicleDetectArea.h"
#include "game/vehicle/VehicleRaycast.h"
#include "tests/game/vehicle/WeaponsFixture.h"

namespace {

using namespace vehicle_test;
using engine::Animator;
using engine::Mathf;
using nlohmann::json;

class ExcavatorTest : public WeaponsTest {
protected:
    // The test vehicle with an arm: an animator digging while "IsAttacking" at "AnimSpeedMul",
    // a detect box 2 units ahead of the drum, a fan and a marker.
    static json ExcavatorJson() {
        json v = VehicleJson();
        v["components"][0]["animator"] = {{"ref", "Arm"}, {"component", "Animator"}};
        v["children"].push_back(
            {{"name", "Arm"},
             {"components",
              {{{"type", "Animator"},
                {"speedParameter", "AnimSpeedMul"},
                {"parameters",
                 {{{"name", "IsAttacking"}, {"type", "Bool"}},
                  {{"name", "AnimSpeedMul"}, {"type", "Float"}, {"defaultValue", 1}}}},
                {"states",
                 {{{"name", "Dig"}, {"parameter", "IsAttacking"}, {"condition", "IsTrue"}},
                  {{"name", "Idle"}}}}},
               {{"type", "VehicleArm"},
                {"efficiencySource", {{"ref", "Drum"}, {"component", "VehicleUpgradablePart"}}}}}},
             {"children",
              {{{"name", "Detect"},
                {"layer", "Detect"},
                {"position", {0, 0.5, 4}},
                {"components",
                 {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {2, 1, 2}}},
                  {{"type", "VehicleDetectArea"}}}}}}}});
        v["children"].push_back(
            {{"name", "Fan"},
             {"position", {0, 0.5, 0}},
             {"components", {{{"type", "VehicleRaycast"}, {"range", {-60, 60}}, {"distance", {1, 12}}}}}});
        v["children"].push_back({{"name", "Marker"}});
        v["children"].push_back(
            {{"name", "Brain"},
             {"position", {0, 0.5, 0}},
             {"components",
              {{{"type", "VehicleAI_Excavator"},
                {"attackDetectArea", {{"ref", "Arm/Detect"}, {"component", "VehicleDetectArea"}}},
                {"targetRaycast", {{"ref", "Fan"}, {"component", "VehicleRaycast"}}},
                {"target", "Marker"}}}}});
        return v;
    }
    void SetUp() override {
        WeaponsTest::SetUp();
        MakeVehicle([](json& v) { v = ExcavatorJson(); });
        ASSERT_NE(vehicle, nullptr);
        engine::Transform& t = vehicle->GetTransform();
        animator = t.Find("Arm")->Owner().GetComponent<Animator>();
        arm = t.Find("Arm")->Owner().GetComponent<game::VehicleArm>();
        detect = t.Find("Arm/Detect")->Owner().GetComponent<game::VehicleDetectArea>();
        brain = t.Find("Brain")->Owner().GetComponent<game::VehicleAI_Excavator>();
        marker = &t.Find("Marker")->Owner();
        ASSERT_TRUE(animator && arm && detect && brain);
    }
    bool Digging() const { return animator->GetBool("IsAttacking"); }

    Animator* animator = nullptr;
    game::VehicleArm* arm = nullptr;
    game::VehicleDetectArea* detect = nullptr;
    game::VehicleAI_Excavator* brain = nullptr;
    SceneObject* marker = nullptr;
};

TEST_F(ExcavatorTest, TheDetectAreaRemembersForASecond) {
    Frames(2);
    EXPECT_FALSE(detect->Detected());
    // Something stays in the box: detected from the next physics step on.
    SceneObject* thing = &MakeFrag(Vec3(0, 0.5f, 4), 100)->Owner();
    int firstDetected = -1;
    for (int i = 0; i < 10 && firstDetected < 0; ++i) {
        Frames(1);
        if (detect->Detected()) firstDetected = i;
    }
    EXPECT_GE(firstDetected, 0);
    EXPECT_LE(firstDetected, 3);
    // It keeps reading true through every reset while the thing stays.
    for (int i = 0; i < 150; ++i) {
        Frames(1);
        if (detect->ResetTimer() > 0.05f) {
            EXPECT_TRUE(detect->Detected()) << i;
        }
    }
    engine::DestroyImmediate(thing);
    // Gone: false at the next reset, at the latest one second later.
    int cleared = -1;
    for (int i = 0; i < 80 && cleared < 0; ++i) {
        Frames(1);
        if (!detect->Detected()) cleared = i;
    }
    EXPECT_GE(cleared, 0);
    EXPECT_LE(cleared, 62);
    Run(2);
    EXPECT_FALSE(detect->Detected());
}

TEST_F(ExcavatorTest, ItDigsOnlyWhileSomethingIsSensed) {
    Run(1);
    EXPECT_FALSE(Digging());
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    SceneObject* wall = &MakeFrag(Vec3(0, 0.5f, 4), 100)->Owner();
    // Within 0.1 s (and a physics step) of entering.
    int dug = -1;
    for (int i = 0; i < 20 && dug < 0; ++i) {
        Frames(1);
        if (Digging()) dug = i;
    }
    EXPECT_GE(dug, 0);
    EXPECT_LE(dug, 9);
    Frames(1);
    EXPECT_EQ(animator->CurrentStateName(), "Dig");
    Run(2);
    EXPECT_TRUE(Digging());
    engine::DestroyImmediate(wall);
    // Within about 1.1 s after it left.
    int stopped = -1;
    for (int i = 0; i < 90 && stopped < 0; ++i) {
        Frames(1);
        if (!Digging()) stopped = i;
    }
    EXPECT_GE(stopped, 0);
    EXPECT_LE(stopped, 68);
    Frames(1);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
}

TEST_F(ExcavatorTest, TheMarkerPointsAtTheHitClosestToStraightAhead) {
    // Nothing in reach: one unit straight ahead of the controller.
    Run(1.1f);
    const Vec3 from = brain->GetTransform().Position();
    EXPECT_LT(glm::distance(marker->transform.Position(), from + Vec3(0, 0, 1)), 1e-4f);
    // A building 45 degrees to the right only: the marker swings there, nearly.
    const Vec3 right = Mathf::AngleAxis(45, Vec3(0, 1, 0)) * Vec3(0, 0, 8);
    SceneObject* wall = &MakeFrag(from + right, 100, Vec3(3, 2, 0.5f))->Owner();
    wall->transform.SetEulerAngles(Vec3(0, 45, 0));
    Run(1);
    const Vec3 dir = brain->CurTurretDir();
    EXPECT_GT(Mathf::SignedAngle(Vec3(0, 0, 1), dir, Vec3(0, 1, 0)), 25);
    EXPECT_LT(Mathf::SignedAngle(Vec3(0, 0, 1), dir, Vec3(0, 1, 0)), 50);
    EXPECT_LT(glm::distance(marker->transform.Position(), from + dir), 1e-4f);
    // Another straight ahead wins (score 1 against about 0.71).
    MakeFrag(from + Vec3(0, 0, 8), 100, Vec3(3, 2, 0.5f));
    Run(1);
    EXPECT_NEAR(glm::dot(brain->CurTurretDir(), Vec3(0, 0, 1)), 1, 1e-5f);
}

TEST_F(ExcavatorTest, EqualScoresKeepTheEarlierRay) {
    const Vec3 from = brain->GetTransform().Position();
    for (float yaw : {-30.0f, 30.0f}) {
        SceneObject* w =
            &MakeFrag(from + Mathf::AngleAxis(yaw, Vec3(0, 1, 0)) * Vec3(0, 0, 6), 100, Vec3(1, 2, 0.5f))
                 ->Owner();
        w->transform.SetEulerAngles(Vec3(0, yaw, 0));
    }
    Run(1.1f);
    // The two walls are mirror images: the more negative angle (the left one) wins.
    EXPECT_LT(Mathf::SignedAngle(Vec3(0, 0, 1), brain->CurTurretDir(), Vec3(0, 1, 0)), 0);
}

TEST_F(ExcavatorTest, TheArmPlaysAtItsHitboxsEfficiency) {
    Run(0.3f);
    EXPECT_FLOAT_EQ(arm->AnimSpeedMul(), 1);
    EXPECT_FLOAT_EQ(animator->GetFloat("AnimSpeedMul"), 1);
    // The drum (damage 10) crushes a fragment four times tougher: a quarter speed.
    MakeFrag(Vec3(0, 0.5f, 1.5f), 40);
    float slowest = 1, slowestParameter = 1;
    for (int i = 0; i < 12; ++i) {
        Frames(1);
        slowest = std::min(slowest, arm->AnimSpeedMul());
        slowestParameter = std::min(slowestParameter, animator->GetFloat("AnimSpeedMul"));
    }
    EXPECT_FLOAT_EQ(slowest, 0.25f);
    EXPECT_FLOAT_EQ(slowestParameter, 0.25f);
    // Back to full speed once the hitbox has been empty for a check.
    Run(0.5f);
    EXPECT_FLOAT_EQ(arm->AnimSpeedMul(), 1);
}

TEST_F(ExcavatorTest, WritingTheArmsSpeedWithoutAnAnimatorOnlyStoresIt) {
    SceneObject* o = SceneObject::Create("Bare Arm");
    auto* bare = o->AddComponent<game::VehicleArm>();
    bare->SetAnimSpeedMul(0.5f);
    EXPECT_FLOAT_EQ(bare->AnimSpeedMul(), 0.5f);
    EXPECT_EQ(bare->Animator(), nullptr);
    Frames(1);  // no source: full speed
    EXPECT_FLOAT_EQ(bare->AnimSpeedMul(), 1);
}

}  // namespace
