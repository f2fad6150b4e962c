// Audio sources and the listener driven through the frame loop, on the null backend (and
// on a second null backend for the hand-over between backends).
#include <gtest/gtest.h>

#include <cmath>

#include "AudioTestFiles.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/null/NullAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace {

using audio_test::SineClip;
using engine::AudioListener;
using engine::AudioMixer;
using engine::AudioSource;
using engine::AudioSystem;
using engine::SceneObject;

// SineClip makes clips at 44100 Hz unless told otherwise, so SineClip(RATE) lasts exactly one
// second. The frame counts expected below rest on that.
constexpr int RATE = 44100;
// At pitch 1 one frame moves a clip on by 44100 / 60 = 735 samples.
constexpr float DT = 1.0f / 60.0f;

// Gives each test its own Runtime and hands out sources as plain pointers that the tests never
// delete. Nothing advances until a test calls rt.Frame, so checks made between two frames see what
// a call did by itself.
class AudioSourceTest : public ::testing::Test {
protected:
    // Clears playOnAwake before any frame has run, so a source sounds only once a test calls Play
    // or switches the flag back on.
    AudioSource* MakeSource(std::shared_ptr<engine::AudioClip> clip, const char* name = "Source") {
        SceneObject* o = SceneObject::Create(name);
        auto* s = o->AddComponent<AudioSource>();
        s->playOnAwake = false;
        s->clip = std::move(clip);
        return s;
    }
    // Runs frames until the source has stopped; the number of frames it took (max + 1 if never).
    int FramesUntilStopped(const AudioSource& s, int max) {
        // The check comes after the frame, so the result includes the frame in which the sound
        // ended. A source that was already stopped gives 1, not 0.
        for (int i = 1; i <= max; ++i) {
            rt.Frame(DT);
            if (!s.IsPlaying()) return i;
        }
        // One more than max cannot equal an expected count within the limit, so a sound that never
        // ends fails the comparison instead of hanging the test.
        return max + 1;
    }

    engine::Runtime rt;
};

TEST_F(AudioSourceTest, AClipEndsAfterItsLengthDividedByThePitch) {
    struct Case {
        float pitch;
        int frames;  // at 60 frames a second, for a clip of one second
    };
    // Pitch 1.5 moves 1102.5 samples a frame, and 40 frames make exactly 44100. The half samples
    // have to be carried over: at 1102 a frame the clip would be 20 samples short after 40 frames
    // and need a 41st.
    const Case cases[] = {{1.0f, 60}, {2.0f, 30}, {0.5f, 120}, {1.5f, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pitch);
        AudioSource* s = MakeSource(SineClip(RATE));
        s->pitch = c.pitch;
        s->Play();
        EXPECT_TRUE(s->IsPlaying());
        EXPECT_EQ(FramesUntilStopped(*s, 200), c.frames);
        // A clip that runs out goes back to the start; it does not stay at its last sample.
        EXPECT_EQ(s->TimeSamples(), 0);
    }
}

TEST_F(AudioSourceTest, PlayDelayedWaitsAtTheStartThenPlaysTheWholeClip) {
    AudioSource* s = MakeSource(SineClip(RATE / 2));
    s->PlayDelayed(0.25f);
    // The delay is 0.25 s, or 15 frames. A waiting source already counts as playing, while its
    // position stays at 0.
    for (int i = 0; i < 15; ++i) {
        EXPECT_TRUE(s->IsPlaying()) << "frame " << i;
        EXPECT_EQ(s->TimeSamples(), 0) << "frame " << i;
        rt.Frame(DT);
    }
    // The sixteenth frame is the first with sound, so the position is one frame's worth.
    rt.Frame(DT);
    EXPECT_NEAR(s->Time(), DT, 1e-4);
    // Half a second is 30 frames of sound, and one of them has been played above.
    EXPECT_EQ(FramesUntilStopped(*s, 100), 29);  // 15 + 30 frames in all
}

TEST_F(AudioSourceTest, ALoopingClipGoesRoundUntilStopped) {
    AudioSource* s = MakeSource(SineClip(RATE / 2));
    s->loop = true;
    s->Play();
    for (int i = 0; i < 100; ++i) rt.Frame(DT);  // 1 2/3 s: three times round and a third
    EXPECT_TRUE(s->IsPlaying());
    // 100 frames are 1.6667 s; less three turns of 0.5 s, that leaves about 0.1667 s into the
    // fourth.
    EXPECT_NEAR(s->Time(), 100 * DT - 1.5f, 1e-3);
    s->Stop();
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(s->TimeSamples(), 0);
}

TEST_F(AudioSourceTest, ThePlaybackPositionSetsWherePlayStartsAndJumpsWhilePlaying) {
    AudioSource* s = MakeSource(SineClip(RATE));
    // Set while stopped, the position is kept for the next Play, which then has only 30 of the 60
    // frames left.
    s->SetTime(0.5f);
    EXPECT_EQ(s->TimeSamples(), RATE / 2);
    s->Play();
    EXPECT_EQ(FramesUntilStopped(*s, 100), 30);

    s->Play();  // the set position was used once
    rt.Frame(DT);
    EXPECT_NEAR(s->Time(), DT, 1e-4);
    // From sample 39690 there are 4410 left, which is 6 frames of 735.
    s->SetTimeSamples(RATE - RATE / 10);  // a jump to 0.1 s before the end
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_EQ(FramesUntilStopped(*s, 100), 6);

    s->SetTimeSamples(10 * RATE);  // beyond the end: the last sample
    EXPECT_EQ(s->TimeSamples(), RATE - 1);
}

TEST_F(AudioSourceTest, PauseHoldsThePositionAndUnPauseGoesOn) {
    AudioSource* s = MakeSource(SineClip(RATE));
    s->Play();
    for (int i = 0; i < 30; ++i) rt.Frame(DT);
    s->Pause();
    // A paused source does not count as playing; IsPaused is what tells it from a stopped one.
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_TRUE(s->IsPaused());
    // These 30 frames would finish the clip if the pause did not hold it at 0.5 s.
    for (int i = 0; i < 30; ++i) rt.Frame(DT);
    EXPECT_NEAR(s->Time(), 0.5f, 1e-3);
    s->UnPause();
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_EQ(FramesUntilStopped(*s, 100), 30);
}

TEST_F(AudioSourceTest, DisablingStopsAndEnablingPlaysOnAwake) {
    AudioSource* s = MakeSource(SineClip(RATE));
    // A looping clip cannot end by itself, so whenever IsPlaying turns false here, disabling or
    // deactivating caused it.
    s->loop = true;
    s->Play();
    rt.Frame(DT);
    s->SetEnabled(false);
    EXPECT_FALSE(s->IsPlaying());
    // The component still exists, but a disabled source is not counted as live.
    EXPECT_EQ(AudioSystem::LiveSourceCount(), 0);
    {
        engine::LogCapture cap;
        s->Play();
        EXPECT_FALSE(s->IsPlaying());
        EXPECT_TRUE(cap.Contains("audio source is disabled", engine::Log::Level::Warning));
    }
    // The flag acts at the moment of enabling, so it is set while the source is still disabled.
    // Reactivating the owner further down starts the sound in the same way.
    s->playOnAwake = true;
    s->SetEnabled(true);
    EXPECT_TRUE(s->IsPlaying());
    s->Owner().SetActive(false);
    EXPECT_FALSE(s->IsPlaying());
    s->Owner().SetActive(true);
    EXPECT_TRUE(s->IsPlaying());
}

TEST_F(AudioSourceTest, FieldsReachTheBackendInTheAudioPhase) {
    AudioMixer mixer("Test");
    auto master = mixer.AddGroup("Master");
    auto music = mixer.AddGroup("Music", master);
    // -6.0206 dB is a gain of 10^(-6.0206 / 20), very nearly 0.5.
    music->SetVolumeDecibels(-6.0206f);

    AudioSource* s = MakeSource(SineClip(RATE));
    s->loop = true;
    s->Play();
    EXPECT_FLOAT_EQ(s->OutputGain(), 1.0f);
    s->volume = 0.5f;
    s->outputAudioMixerGroup = music;
    EXPECT_FLOAT_EQ(s->OutputGain(), 1.0f);  // not before the late frame is over
    rt.Frame(DT);
    // Volume 0.5 times group gain 0.5; both changes arrive in the same frame.
    EXPECT_NEAR(s->OutputGain(), 0.25f, 1e-4);
    s->mute = true;
    rt.Frame(DT);
    EXPECT_EQ(s->OutputGain(), 0.0f);
    s->mute = false;
    s->volume = 3.0f;  // volumes stop at 1
    rt.Frame(DT);
    // The clamped volume 1 times the group's 0.5. Without the clamp it would be 1.5.
    EXPECT_NEAR(s->OutputGain(), 0.5f, 1e-4);
    s->pitch = 0.0f;  // holds the sound
    // Read before the frame that passes the new pitch on. The position can only stay equal if the
    // pitch reaches the backend before the sound is advanced.
    const auto at = s->TimeSamples();
    rt.Frame(DT);
    EXPECT_EQ(s->TimeSamples(), at);
    EXPECT_TRUE(s->IsPlaying());
}

TEST_F(AudioSourceTest, PositionalSoundsAreHeardFromTheListener) {
    AudioSource* s = MakeSource(SineClip(RATE));
    s->loop = true;
    s->spatialBlend = 1.0f;
    // With full blend the gains here are one over the distance: 10 away gives 0.1, 2 away 0.5 and
    // 4 away 0.25.
    s->Owner().transform.SetPosition({0, 0, 10});
    s->Play();
    rt.Frame(DT);
    EXPECT_NEAR(s->OutputGain(), 0.1f, 1e-5);  // no listener: heard from the origin

    SceneObject* ears = SceneObject::Create("Main Camera");
    ears->AddComponent<AudioListener>();
    ears->transform.SetPosition({0, 0, 8});
    // The listener is known as soon as it is added, without a frame in between.
    EXPECT_EQ(AudioSystem::Listener(), ears->GetComponent<AudioListener>());
    rt.Frame(DT);
    EXPECT_NEAR(s->OutputGain(), 0.5f, 1e-5);

    // The source follows its object.
    s->Owner().transform.SetPosition({0, 0, 12});
    rt.Frame(DT);
    EXPECT_NEAR(s->OutputGain(), 0.25f, 1e-5);

    // Half positional: half way between full and attenuated.
    s->spatialBlend = 0.5f;
    rt.Frame(DT);
    // 0.5 * 1 + 0.5 * 0.25 = 0.625.
    EXPECT_NEAR(s->OutputGain(), 0.625f, 1e-5);

    // A second listener is not heard, and says so.
    engine::LogCapture cap;
    SceneObject* other = SceneObject::Create("Other Camera");
    other->AddComponent<AudioListener>();
    EXPECT_TRUE(cap.Contains("2 audio listeners", engine::Log::Level::Warning));
    EXPECT_EQ(AudioSystem::Listener(), ears->GetComponent<AudioListener>());
    // Deactivating the first listener hands over to the second at once.
    ears->SetActive(false);
    EXPECT_EQ(AudioSystem::Listener(), other->GetComponent<AudioListener>());
}

TEST_F(AudioSourceTest, ATimeScaleOfZeroHoldsEverySound) {
    AudioSource* s = MakeSource(SineClip(RATE));
    s->Play();
    for (int i = 0; i < 30; ++i) rt.Frame(DT);
    engine::Time::SetTimeScale(0.0f);
    // Twice as many frames as the clip has left, so it would end here if it were not held.
    for (int i = 0; i < 60; ++i) rt.Frame(DT);
    // The backend is paused as a whole, so the source still counts as playing, unlike after its
    // own Pause.
    EXPECT_TRUE(AudioSystem::Backend().IsPaused());
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_NEAR(s->Time(), 0.5f, 1e-3);
    engine::Time::SetTimeScale(1.0f);
    // Exactly 30 means that the first frame after the scale is restored already moves the sound.
    EXPECT_EQ(FramesUntilStopped(*s, 100), 30);
    EXPECT_FALSE(AudioSystem::Backend().IsPaused());
}

TEST_F(AudioSourceTest, ANewBackendTakesOverThePlayingSounds) {
    AudioSource* playing = MakeSource(SineClip(RATE), "Playing");
    AudioSource* idle = MakeSource(SineClip(RATE), "Idle");
    playing->Play();
    for (int i = 0; i < 30; ++i) rt.Frame(DT);
    auto next = std::make_unique<engine::NullAudioBackend>();
    // SetBackend takes ownership, so the plain pointer is taken before the move.
    engine::NullAudioBackend* backend = next.get();
    AudioSystem::SetBackend(std::move(next));
    EXPECT_EQ(&AudioSystem::Backend(), backend);
    // No frame has run since the swap: SetBackend itself carries over the playing state and the
    // position.
    EXPECT_TRUE(playing->IsPlaying());
    EXPECT_FALSE(idle->IsPlaying());
    EXPECT_NEAR(playing->Time(), 0.5f, 1e-3);
    EXPECT_EQ(FramesUntilStopped(*playing, 100), 30);
    idle->Play();
    // The first sound has ended by now, so the one counted is the idle source, which starts on the
    // new backend.
    EXPECT_EQ(backend->PlayingCount(), 1);
}

// Uses no fixture, because the Runtime has to be destroyed inside the test for the checks that
// follow. The source is left in place so that the teardown has to remove it.
TEST(AudioSystemTest, TearingDownTheRuntimeGoesBackToTheNullBackend) {
    {
        engine::Runtime rt;
        AudioSystem::SetBackend(std::make_unique<engine::NullAudioBackend>());
        AudioSystem::SetMuted(true);
        SceneObject::Create("Source")->AddComponent<AudioSource>();
        EXPECT_EQ(AudioSystem::LiveSourceCount(), 1);
    }
    EXPECT_STREQ(AudioSystem::Backend().Name(), "null");
    EXPECT_FALSE(AudioSystem::IsMuted());
    EXPECT_EQ(AudioSystem::LiveSourceCount(), 0);
    EXPECT_EQ(AudioSystem::Backend().VoiceCount(), 0);
}

// A named file selects OpenAL whatever the first flag says, and muting without a file selects the
// null backend even when that flag is set.
TEST(AudioSystemTest, TheAppsOutputChoice) {
    struct Case {
        const char* name;
        AudioSystem::Output output;
        const char* backend;
        bool muted;
    };
    // The sound card itself is never opened by a test; a file always means loopback.
    const Case cases[] = {
        {"headless", {false, "", false}, "null", false},
        {"headless muted", {false, "", true}, "null", true},
        {"window muted", {true, "", true}, "null", true},
        {"file", {false, "out.wav", false}, "openal", false},
        {"file muted", {true, "out.wav", true}, "openal", true},
    };
    // mkdtemp writes the folder's real name over the X's, so it needs a writable string.
    std::string pattern = ::testing::TempDir() + "rubble-output-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new Runtime for each case, so that no backend or mute setting carries over to the
        // next.
        engine::Runtime rt;
        AudioSystem::Output output = c.output;
        if (!output.file.empty()) output.file = pattern + "/" + output.file;
        AudioSystem::StartOutput(output);
        EXPECT_STREQ(AudioSystem::Backend().Name(), c.backend);
        EXPECT_EQ(AudioSystem::IsMuted(), c.muted);
        auto* s = SceneObject::Create("Source")->AddComponent<AudioSource>();
        s->clip = SineClip(RATE);
        s->Play();
        // Checked without running a frame: the gain is already in force when Play returns.
        EXPECT_EQ(s->OutputGain(), c.muted ? 0.0f : 1.0f);
    }
    EXPECT_FALSE(AudioSystem::IsMuted());
    std::filesystem::remove_all(pattern);
}

}  // namespace
