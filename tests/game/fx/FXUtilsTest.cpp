// Effect playback: playing shows the effect's objects and lets its systems emit; it may start
// by itself after a while, and stop and remove itself after a while. Emitters that start on
// their own burn for a drawn time and go out.
#include "engine/core/Random.h"
#include "engine/render/ParticleSystem.h"
#include "game/fx/FXParticleSystemEmitter.h"
#include "game/fx/FXUtils.h"
#include "tests/game/core/CoreFixture.h"

namespace {

using engine::ParticleSystem;
using engine::SceneObject;

class FXUtilsTest : public core_test::CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        effect = SceneObject::Create("Effect");
        flame = SceneObject::Create("Flame", &effect->transform);
        smoke = flame->AddComponent<ParticleSystem>();
        utils = effect->AddComponent<game::FXUtils>();
        // Playing and stopping act on these two lists: the objects are shown or hidden, and the
        // systems have their emission switched.
        utils->gameObjects = {flame};
        utils->particleSystems = {smoke};
    }
    void Frames(int n) { rt->RunFrames(n, 1.0f / 60); }

    SceneObject* effect = nullptr;
    SceneObject* flame = nullptr;
    ParticleSystem* smoke = nullptr;
    game::FXUtils* utils = nullptr;
};

TEST_F(FXUtilsTest, StoppingHidesAndSilencesAndPlayingBringsThemBack) {
    // Playing is the initial state, without any call.
    EXPECT_TRUE(utils->IsPlaying());
    utils->SetIsPlaying(false);
    EXPECT_FALSE(flame->ActiveSelf());
    EXPECT_FALSE(smoke->EmissionEnabled());
    utils->SetIsPlaying(true);
    EXPECT_TRUE(flame->ActiveSelf());
    EXPECT_TRUE(smoke->EmissionEnabled());
    // The same value again changes nothing, even what was changed behind its back.
    flame->SetActive(false);
    utils->SetIsPlaying(true);
    EXPECT_FALSE(flame->ActiveSelf());
}

TEST_F(FXUtilsTest, AutoDestroyStopsAfterItsTimeAndRemovesTheObjectAfterTheDelay) {
    utils->enableAutoDestroy = true;
    utils->autoDestroyTime = 2;
    utils->autoDestroyDelay = 1;
    engine::Ref<SceneObject> ref = effect;
    // 119 frames are 1.98 s, just short of the two seconds; the two frames below pass them.
    Frames(119);
    EXPECT_TRUE(utils->IsPlaying());
    Frames(2);
    EXPECT_FALSE(utils->IsPlaying());
    EXPECT_FALSE(smoke->EmissionEnabled());
    // The switch is cleared when it fires, while the object itself lives on for the delay.
    EXPECT_FALSE(utils->enableAutoDestroy);
    // The delay of one second began around frame 120, so the object is still there at frame 176
    // and gone by 186.
    Frames(55);
    EXPECT_TRUE(ref);
    Frames(10);
    EXPECT_FALSE(ref);
}

TEST_F(FXUtilsTest, ATimeOfZeroNeverDestroysOrStarts) {
    utils->enableAutoDestroy = true;
    utils->autoDestroyTime = 0;
    // Stopped first, so that an automatic start would be noticed.
    utils->SetIsPlaying(false);
    utils->enableAutoEnable = true;
    utils->autoEnableTime = 0;
    Frames(120);
    EXPECT_FALSE(utils->IsPlaying());
    // With a time of zero the timer does not even begin to count.
    EXPECT_EQ(utils->AutoDestroyTimer(), 0);
}

TEST_F(FXUtilsTest, AutoEnableStartsPlaybackOnceAfterItsTime) {
    utils->SetIsPlaying(false);
    utils->enableAutoEnable = true;
    utils->autoEnableTime = 0.5f;
    // 29 frames are 0.483 s and 31 are 0.517 s, on either side of the half second.
    Frames(29);
    EXPECT_FALSE(utils->IsPlaying());
    Frames(2);
    EXPECT_TRUE(utils->IsPlaying());
    EXPECT_TRUE(flame->ActiveSelf());
    EXPECT_FALSE(utils->enableAutoEnable);
    utils->SetIsPlaying(false);
    // Longer than autoEnableTime: the cleared switch keeps a later manual stop from being undone.
    Frames(60);
    EXPECT_FALSE(utils->IsPlaying());
}

TEST_F(FXUtilsTest, PlayOnceRestartsEverySystem) {
    smoke->Play();
    // Moves the system well away from 0, so that the restart below can be seen.
    Frames(30);
    EXPECT_GT(smoke->PlaybackTime(), 0.4f);
    utils->PlayOnce();
    EXPECT_TRUE(smoke->IsPlaying());
    EXPECT_EQ(smoke->PlaybackTime(), 0);
}

TEST_F(FXUtilsTest, AnEmitterThatStartsOnItsOwnBurnsForADrawnTimeAndGoesOut) {
    engine::Random::Seed(21);
    SceneObject* fire = SceneObject::Create("Fire");
    auto* ps = fire->AddComponent<ParticleSystem>();
    ps->emission.enabled = false;
    auto* emitter = fire->AddComponent<game::FXParticleSystemEmitter>();
    emitter->emitTime = engine::Vec2(2, 3);
    emitter->emitOnStart = true;
    EXPECT_FALSE(emitter->IsEmitting());
    Frames(1);
    ASSERT_TRUE(emitter->IsEmitting());
    EXPECT_TRUE(ps->EmissionEnabled());
    // The first frame has already taken a sixtieth off the timer, so it is added back to get the
    // drawn time.
    const float drawn = emitter->EmitTimer() + 1.0f / 60;
    EXPECT_GE(drawn, 2);
    EXPECT_LE(drawn, 3);
    // For a draw of 2.5 s this is 148 frames, 149 with the one already run, so the emitter still
    // burns; three more make 152, past the 150 needed.
    Frames(static_cast<int>(drawn * 60) - 2);
    EXPECT_TRUE(emitter->IsEmitting());
    Frames(3);
    EXPECT_FALSE(emitter->IsEmitting());
    EXPECT_FALSE(ps->EmissionEnabled());
    // Four seconds, longer than the longest draw, show that it does not light again by itself.
    Frames(240);
    EXPECT_FALSE(emitter->IsEmitting());
}

}  // namespace
