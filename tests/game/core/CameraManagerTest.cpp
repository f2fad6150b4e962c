/*
 * Checks how the camera manager chooses between the Game and Base rigs and what follows from the
 * choice. The chosen rig shows as priority 15 and the other as 10, and the points that collected
 * items fly to change with it. MakeCameras is enough for switching by hand; tests that need the
 * vehicle or the first-frame start use MakeLevel. The rest covers the target that follows the
 * vehicle and the quality profile put on the volume.
 */
#include "engine/render/PostProcessProfile.h"
#include "game/base/Base.h"
#include "game/core/Events.h"
#include "game/core/QualityData.h"
#include "tests/game/core/LevelFixture.h"

using core_test::LevelFixture;
using game::CameraManager;
using Mode = game::CameraModeType;

namespace {

class CameraManagerTest : public LevelFixture {
protected:
    // Read from the rig's own camera, so a mode that changed only in the manager would not pass.
    int Priority(Mode mode) const { return Rig(mode)->GetComponent<engine::VirtualCamera>()->Priority(); }
    // Dereferences the current position, so it is called only after a mode has been set.
    std::string MoneyPos() const { return cameras->ItemCollectPosMoney()->name; }
    std::string DiamondPos() const { return cameras->ItemCollectPosDiamond()->name; }
};

TEST_F(CameraManagerTest, IsTheInstanceBeforeTheControllerIsMade) {
    MakeCameras();
    EXPECT_EQ(CameraManager::instance.Get(), cameras);
}

TEST_F(CameraManagerTest, TheFirstFrameTakesTheSavedMode) {
    for (Mode saved : {Mode::Base, Mode::Game}) {
        // A new scene gives each pass a manager with no mode yet. The saved mode is written before
        // the level is made, and both values are tried so that a fixed default cannot pass.
        rt->ReplaceActiveScene("Map 1", "scenes/map_1");
        player->cameraMode = saved;
        MakeLevel();
        EXPECT_EQ(cameras->CurVCamInfo(), nullptr) << "no mode before the first frame";
        rt->RunFrames(1);
        EXPECT_EQ(cameras->CameraMode(), saved);
        EXPECT_EQ(Priority(saved), 15);
        EXPECT_EQ(Priority(saved == Mode::Base ? Mode::Game : Mode::Base), 10);
    }
}

TEST_F(CameraManagerTest, SwitchingModesRaisesOneRigAndMovesTheCollectPositions) {
    MakeCameras();
    cameras->SetCameraMode(Mode::Game);
    EXPECT_EQ(MoneyPos(), "Game Money");
    EXPECT_EQ(DiamondPos(), "Game Diamond");
    cameras->SetCameraMode(Mode::Base);
    EXPECT_EQ(Priority(Mode::Game), 10);
    EXPECT_EQ(Priority(Mode::Base), 15);
    EXPECT_EQ(MoneyPos(), "Base Money");
    EXPECT_EQ(DiamondPos(), "Base Diamond");
    // Old and new rig are the same here. Raising the new one and then lowering the old would leave
    // Base at 10.
    cameras->SetCameraMode(Mode::Base);
    EXPECT_EQ(Priority(Mode::Game), 10);
    EXPECT_EQ(Priority(Mode::Base), 15);
    EXPECT_EQ(cameras->CameraMode(), Mode::Base);
}

TEST_F(CameraManagerTest, TheBaseZoneSwitchesToTheBaseViewAndBack) {
    MakeCameras();
    // Starts in the Game view so that both the switch and the return can be seen.
    cameras->SetCameraMode(Mode::Game);
    game::Base* base = engine::SceneObject::Create("Base")->AddComponent<game::Base>();
    EXPECT_EQ(game::Base::instance.Get(), base);
    base->OnVehicleEnter();
    EXPECT_EQ(cameras->CameraMode(), Mode::Base);
    EXPECT_EQ(Priority(Mode::Base), 15);
    base->OnVehicleExit();
    EXPECT_EQ(cameras->CameraMode(), Mode::Game);
    EXPECT_EQ(Priority(Mode::Game), 15);
    EXPECT_EQ(Priority(Mode::Base), 10);
}

TEST_F(CameraManagerTest, TheTargetRidesOnTheVehicleAndStaysPutWithoutOne) {
    game::GameManager* game = MakeLevel();
    engine::Transform& vehicle = game->Vehicle()->GetTransform();
    const engine::Quat turn = engine::Mathf::AngleAxis(45, engine::Vec3(0, 1, 0));
    vehicle.SetPositionAndRotation(engine::Vec3(8, 0, -2), turn);
    rt->RunFrames(1);
    EXPECT_EQ(target->transform.Position(), engine::Vec3(8, 0, -2));
    // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1.
    EXPECT_NEAR(std::abs(glm::dot(target->transform.Rotation(), turn)), 1, 1e-6f);
    cameras->SetVehicle(nullptr);
    // The vehicle moves on after being let go; a target that still followed it would end at 20,
    // 20.
    vehicle.SetPosition(engine::Vec3(20, 0, 20));
    rt->RunFrames(1);
    EXPECT_EQ(target->transform.Position(), engine::Vec3(8, 0, -2));
}

TEST_F(CameraManagerTest, TheChosenQualityPutsItsProfileOnTheVolume) {
    MakeLevel();
    game::QualityData* quality = game::DataManager::QualityData();
    // Entry 3 is read below, so the size has to be certain first.
    ASSERT_EQ(quality->qualityInfos.size(), 4u);
    game::EventBus::SetPayload(game::Events::UI_BUTTON_SELECTOR_QUALITY, "Ultra");
    game::EventBus::Emit(game::Events::UI_BUTTON_SELECTOR_QUALITY);
    EXPECT_EQ(volume->profile.Get(), quality->qualityInfos[3].profile);
    // Going back down shows that a later choice replaces the profile already on the volume.
    game::EventBus::SetPayload(game::Events::UI_BUTTON_SELECTOR_QUALITY, "Low");
    game::EventBus::Emit(game::Events::UI_BUTTON_SELECTOR_QUALITY);
    EXPECT_EQ(volume->profile.Get(), quality->qualityInfos[0].profile);
}

TEST_F(CameraManagerTest, WithoutACameraManagerTheQualityStillChanges) {
    MakeCameras();
    // Takes effect at once, so the manager is gone before the quality changes; cameras must not be
    // used after this.
    engine::DestroyImmediate(&cameras->Owner());
    game::QualityData* quality = game::DataManager::QualityData();
    quality->SetQuality("High");
    EXPECT_EQ(quality->QualityLevel(), game::QualityData::QualityLevelType::High);
}

}  // namespace
