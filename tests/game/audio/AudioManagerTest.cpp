// The audio manager, its pooled units and the sound data, through the frame loop on the
// null backend, with the shipped "SYS Audio Manager" template and mixer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Assets.h"
#include "engine/core/Destroy.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "game/audio/AudioCategory.h"
#include "game/audio/AudioData.h"
#include "game/audio/AudioManager.h"
#include "game/audio/AudioUnit.h"
#include "game/core/GameOptions.h"

namespace {

using engine::AudioClip;
using engine::AudioMixer;
using engine::Vec3;
using game::AudioCategory;
using game::AudioData;
using game::AudioManager;
using game::AudioUnit;

// Sample rate of the clips made here. It is also the sample count of a one-second clip, which
// bounds the random start positions further down.
constexpr int RATE = 44100;
// One frame at 60 frames a second. Tolerances are given in multiples of it because a finish is
// only noticed on a frame boundary.
constexpr float DT = 1.0f / 60.0f;

// The order matters: the columns of the drives table in the user level test are matched to these
// names by index.
const char* const PARAMETERS[] = {"Music Volume", "Overlay Music Volume", "Sound FX Volume", "UI Volume",
                                  "Env Volume"};

// A mono clip of zero samples, its length cut to whole samples: 0.5 s gives 22050. The tests look
// at timing and volume settings, so the content of the clip does not matter.
std::shared_ptr<AudioClip> Silence(float seconds, const char* name = "clip") {
    return AudioClip::FromSamples(name, 1, RATE,
                                  std::vector<float>(static_cast<std::size_t>(seconds * RATE), 0.0f));
}

// Each test gets its own runtime and manager, makes sounds with Sound and moves time with Run or
// single frames. Nothing advances between frames, so a state read right after a call is the state
// that call left.
class AudioManagerTest : public ::testing::Test {
protected:
    // The runtime member already exists when this runs, so Instance can build the manager in it.
    // The fixed seed makes random picks the same on each run.
    void SetUp() override {
        engine::Random::Seed(7);
        manager = AudioManager::Instance();
        ASSERT_TRUE(manager);
    }
    void TearDown() override {
        // The mixer is shared by the whole process; the next test starts from its file's levels.
        for (const char* p : PARAMETERS) AudioMixer::Main()->ClearFloat(p);
    }
    // A sound made in code; it lives as long as the test.
    AudioData* Sound(float seconds, float pitch = 1.0f) {
        sounds.push_back(std::make_unique<AudioData>());
        AudioData* d = sounds.back().get();
        d->clips = {Silence(seconds)};
        d->pitch = pitch;
        return d;
    }
    // Rounds to the nearest frame count, since a float division may land just under the whole
    // number: 0.5 s must be 30 frames, not 29.
    void Run(float seconds) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds / DT)); i < n; ++i) rt.Frame(DT);
    }
    // Frames until the unit is back in the pool (max + 1 if it never is).
    int FramesUntilFinished(const AudioUnit& unit, int max) {
        for (int i = 1; i <= max; ++i) {
            rt.Frame(DT);
            if (!unit.InUse()) return i;
        }
        return max + 1;
    }
    // The odd starting value shows up in later comparisons if the parameter does not exist, as a
    // failed EXPECT does not end the test.
    float Param(const char* name) {
        float db = 1234.0f;
        EXPECT_TRUE(AudioMixer::Main()->GetFloat(name, db)) << name;
        return db;
    }

    // Members are destroyed in reverse order of declaration, so this list has to stay above rt:
    // the units hold plain pointers to these sounds.
    std::vector<std::unique_ptr<AudioData>> sounds;  // outlive the runtime's units
    engine::Runtime rt;
    AudioManager* manager = nullptr;
};

// Checks the links the template must supply, then that a playing unit outlives a change of the
// active scene, because the manager sits in the survivor scene.
TEST_F(AudioManagerTest, TheManagerIsMadeOnceFromItsTemplateAndSurvivesSceneSwitches) {
    EXPECT_EQ(AudioManager::instance.Get(), manager);
    EXPECT_EQ(AudioManager::Instance(), manager);
    EXPECT_EQ(manager->Owner().name, "SYS Audio Manager");
    EXPECT_EQ(manager->Owner().GetScene(), &rt.SurvivorScene());
    ASSERT_TRUE(manager->category);
    EXPECT_EQ(manager->audioMixer, AudioMixer::Main());
    EXPECT_EQ(manager->bgmMixerGroup, AudioMixer::Main()->FindGroup("Music"));
    EXPECT_EQ(manager->uiMixerGroup, AudioMixer::Main()->FindGroup("UI"));
    ASSERT_TRUE(manager->PlayingArea());
    ASSERT_TRUE(manager->IdleArea());
    ASSERT_TRUE(manager->audioUnitPrefab);

    // Looping keeps the unit from ending by itself, so if it stops, the scene switch did it.
    AudioData* loop = Sound(1.0f);
    loop->loop = true;
    AudioUnit* unit = loop->Play();
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->GetTransform().Parent(), manager->PlayingArea());
    rt.ReplaceActiveScene("Next", "scenes/next");
    Run(0.5f);
    EXPECT_EQ(AudioManager::Instance(), manager);
    EXPECT_TRUE(unit->IsPlaying());
}

// The three lengths differ so that the units finish in a known order, a, b, c, and the idle list
// can be checked against it.
TEST_F(AudioManagerTest, ThePoolServesTheUnitThatFinishedFirst) {
    AudioUnit* a = Sound(0.1f)->Play();
    AudioUnit* b = Sound(0.2f)->Play();
    AudioUnit* c = Sound(0.3f)->Play();
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(manager->AudioUnits().size(), 3u);
    // Half a second is past the end of the longest clip, so all three units are back in the pool.
    Run(0.5f);
    ASSERT_EQ(manager->IdleAudioUnits().size(), 3u);
    EXPECT_EQ(manager->IdleAudioUnits()[0].Get(), a);
    EXPECT_EQ(manager->IdleAudioUnits()[2].Get(), c);
    for (AudioUnit* u : {a, b, c}) {
        EXPECT_EQ(u->GetTransform().Parent(), manager->IdleArea());
        EXPECT_FALSE(u->Source()->Enabled());
        EXPECT_EQ(u->id, -1);
    }

    AudioData* next = Sound(1.0f);
    // The pool is first in, first out: from a, b, c the two plays take a and then b, and c stays
    // idle.
    EXPECT_EQ(manager->Play(next), a);
    EXPECT_EQ(manager->Play(next), b);
    EXPECT_EQ(manager->AudioUnits().size(), 3u);  // nothing new was made
    EXPECT_TRUE(a->Source()->Enabled());
    EXPECT_EQ(a->GetTransform().Parent(), manager->PlayingArea());
    EXPECT_EQ(a->AudioData(), next);
    EXPECT_EQ(manager->IdleAudioUnits().size(), 1u);
}

// With recycling off a finished unit is destroyed instead of going idle, so the next play has to
// make a new one.
TEST_F(AudioManagerTest, WithoutRecyclingFinishedUnitsAreDestroyed) {
    manager->enableRecycle = false;
    AudioUnit* first = Sound(0.1f)->Play();
    ASSERT_TRUE(first);
    // A Ref reads null once its object is destroyed, which a plain pointer cannot show. The plain
    // pointer first must not be used after the run.
    engine::Ref<AudioUnit> kept(first);
    Run(0.2f);
    EXPECT_FALSE(kept.Get());
    EXPECT_TRUE(manager->IdleAudioUnits().empty());
    ASSERT_EQ(manager->AudioUnits().size(), 1u);
    EXPECT_FALSE(manager->AudioUnits()[0].Get());  // the entry stays
    AudioUnit* second = Sound(0.1f)->Play();
    ASSERT_TRUE(second);
    // The dead entry is not filled again: the second unit is appended, so the list grows to two.
    EXPECT_EQ(manager->AudioUnits().size(), 2u);
    second->Stop();  // a stop and then the finish call: destroyed once, quietly
    engine::LogCapture cap;
    // Runs past the 0.1 s at which the clip would have ended, so a finish call left over from the
    // stopped play would show up as an error.
    Run(0.2f);
    EXPECT_TRUE(cap.Errors().empty());
    EXPECT_FALSE(manager->AudioUnits()[1].Get());
}

// The finish time must follow the pitch, not the bare clip length, or a fast sound would hold its
// unit too long and a slow one would be cut off.
TEST_F(AudioManagerTest, TheFinishCallComesWhenThePitchedClipEnds) {
    struct Case {
        float pitch;
        float seconds;  // a one-second clip lasts 1 / pitch
    };
    const Case cases[] = {{1.0f, 1.0f}, {2.0f, 0.5f}, {0.5f, 2.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pitch);
        AudioUnit* unit = Sound(1.0f, c.pitch)->Play();
        ASSERT_TRUE(unit);
        EXPECT_FLOAT_EQ(unit->Source()->pitch, c.pitch);
        // For pitches 1, 2 and 0.5 this gives 60, 30 and 120 frames. One extra frame is allowed
        // for rounding, but finishing early is not.
        const int frames = static_cast<int>(std::lround(c.seconds / DT));
        const int took = FramesUntilFinished(*unit, 300);
        EXPECT_GE(took, frames);
        EXPECT_LE(took, frames + 1);
        EXPECT_FALSE(unit->IsPlaying());  // the source had ended by then
    }
}

TEST_F(AudioManagerTest, ARandomStartFinishesWhenTheRestOfTheClipHasPlayed) {
    AudioData* d = Sound(1.0f);
    d->randomStartPos = true;
    AudioUnit* unit = d->Play();
    ASSERT_TRUE(unit);
    // Read before any frame runs, so it is the drawn start and not a position already moved on by
    // playback.
    const float start = unit->Source()->Time();
    EXPECT_GE(start, 0.0f);
    EXPECT_LT(start, 1.0f);
    const int took = FramesUntilFinished(*unit, 100);
    // Only the rest of the clip is waited for: a start at 0.4 s leaves 0.6 s, about 36 frames.
    EXPECT_NEAR(took * DT, 1.0f - start, 2 * DT);
}

TEST_F(AudioManagerTest, ADelayedStartWaitsThenPlaysTheWholeClip) {
    AudioData* d = Sound(0.5f);
    // The delay is a range to draw from; equal ends make it exactly 0.25 s.
    d->delay = {0.25f, 0.25f};
    AudioUnit* unit = d->Play();
    ASSERT_TRUE(unit);
    EXPECT_FLOAT_EQ(unit->CurDelay(), 0.25f);
    EXPECT_TRUE(unit->IsPlaying());  // a start delay counts as playing
    Run(0.2f);
    EXPECT_EQ(unit->Source()->TimeSamples(), 0);
    EXPECT_EQ(unit->PlayingTimer(), 0.0f);  // nothing has been heard yet
    // Half a second has now passed in all, so 0.25 s of delay and 0.25 s of sound. Both the source
    // position and the playing timer leave the delay out.
    Run(0.3f);
    EXPECT_NEAR(unit->Source()->Time(), 0.25f, DT);
    EXPECT_NEAR(unit->PlayingTimer(), 0.25f, DT);
    const int took = FramesUntilFinished(*unit, 100);
    // The whole life is delay plus clip, 0.25 + 0.5 = 0.75 s, and 0.5 s of it was already run
    // above.
    EXPECT_NEAR(0.5f + took * DT, 0.75f, 1.5f * DT);
}

// The volume of the source is the product of the fade multiplier, the sound's 0.8 and the caller's
// 0.5. Halfway through the fade, at frame 15, that is 0.5 * 0.8 * 0.5 = 0.2.
TEST_F(AudioManagerTest, AFadeInRisesFromSilenceToFullVolume) {
    AudioData* d = Sound(2.0f);
    d->volume = 0.8f;
    d->fade = {0.5f, 0.0f};
    AudioUnit* unit = manager->Play(d, 0.5f);
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->FadeVolumeMultiplier(), 0.0f);  // no frame at full volume first
    EXPECT_EQ(unit->Source()->volume, 0.0f);
    // Stops one frame short of the end of the 0.5 s fade, which is frame 30, where rounding
    // decides whether the multiplier is already at 1. The full value is checked after the longer
    // run.
    for (int frame = 1; frame <= 29; ++frame) {
        rt.Frame(DT);
        EXPECT_NEAR(unit->FadeVolumeMultiplier(), frame * DT / 0.5f, 1e-4) << "frame " << frame;
        EXPECT_NEAR(unit->Source()->volume, unit->FadeVolumeMultiplier() * 0.8f * 0.5f, 1e-6);
    }
    Run(0.5f);
    EXPECT_EQ(unit->FadeVolumeMultiplier(), 1.0f);
    EXPECT_NEAR(unit->Source()->volume, 0.4f, 1e-6);
}

// Without a fade-out the unit must be back in the pool when Stop returns. With one it stays in use
// and counts as playing until the fade is over.
TEST_F(AudioManagerTest, StopFadesOutWhenTheSoundHasAFadeOut) {
    struct Case {
        const char* name;
        float fadeOut;
        int framesToFinish;
    };
    const Case cases[] = {{"no fade-out: back at once", 0.0f, 0}, {"one second of fade-out", 1.0f, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioData* d = Sound(1.0f);
        // A loop has no end of its own, so the fade can only come from Stop.
        d->loop = true;
        d->fade = {0.0f, c.fadeOut};
        AudioUnit* unit = d->Play();
        ASSERT_TRUE(unit);
        Run(0.5f);
        unit->Stop();
        if (c.framesToFinish == 0) {
            EXPECT_FALSE(unit->InUse());
            EXPECT_FALSE(unit->IsPlaying());
            continue;
        }
        EXPECT_TRUE(unit->IsFadingOut());
        float last = 1.0f;
        for (int frame = 1; frame < c.framesToFinish; ++frame) {
            rt.Frame(DT);
            if (frame == 30) unit->Stop();  // stopping again does not start the fade over
            ASSERT_TRUE(unit->InUse()) << "frame " << frame;
            EXPECT_TRUE(unit->IsPlaying());
            // Strictly falling on each frame: had the second Stop at frame 30 started the fade
            // again, the multiplier would jump back up and fail here.
            EXPECT_LT(unit->FadeVolumeMultiplier(), last);
            last = unit->FadeVolumeMultiplier();
        }
        // After 59 of 60 frames one sixtieth of the fade is left, which also shows that the second
        // Stop did not stretch it.
        EXPECT_NEAR(last, 1.0f / 60.0f, 1e-3);
        // One frame ends the fade and the other allows for rounding in the summed frame times.
        rt.Frame(DT);
        rt.Frame(DT);
        EXPECT_FALSE(unit->InUse());
        EXPECT_FALSE(unit->IsPlaying());
        EXPECT_FALSE(unit->IsFadingOut());
    }
}

// A sound that is not stopped fades by itself, early enough to reach the end of the clip in
// silence. At pitch 2 the clip lasts 0.5 s, so a fade of 0.25 s begins at 0.25 s.
TEST_F(AudioManagerTest, AFadeOutEndsAsTheClipEnds) {
    AudioData* d = Sound(1.0f, 2.0f);  // heard for half a second
    d->fade = {0.0f, 0.25f};
    AudioUnit* unit = d->Play();
    ASSERT_TRUE(unit);
    // The two runs stand on either side of that moment: 0.2 s is before the fade and 0.3 s is
    // inside it.
    Run(0.2f);
    EXPECT_FALSE(unit->IsFadingOut());
    EXPECT_EQ(unit->FadeVolumeMultiplier(), 1.0f);
    Run(0.1f);
    EXPECT_TRUE(unit->IsFadingOut());
    EXPECT_LT(unit->FadeVolumeMultiplier(), 1.0f);
    const int took = FramesUntilFinished(*unit, 100);
    EXPECT_NEAR(0.3f + took * DT, 0.5f, 1.5f * DT);
}

// Stop and the finish call can both arrive for a unit that is already idle. A second entry in the
// idle list would hand one unit to two sounds.
TEST_F(AudioManagerTest, StoppingAPooledUnitDoesNotPoolItTwice) {
    AudioUnit* unit = Sound(0.1f)->Play();
    ASSERT_TRUE(unit);
    unit->Stop();
    unit->Stop();
    unit->OnAudioFinishPlaying();
    Run(0.3f);  // and the finish call that was cancelled
    EXPECT_EQ(manager->IdleAudioUnits().size(), 1u);
    AudioData* d = Sound(1.0f);
    AudioUnit* first = d->Play();
    AudioUnit* second = d->Play();
    // With a double entry both plays would get the same unit, and the second would cut off the
    // first.
    EXPECT_NE(first, second);
}

// Play on an idle unit must also take it off the idle list, or the manager would give it to the
// next sound while it is still being heard.
TEST_F(AudioManagerTest, APooledUnitPlayedAgainLeavesThePool) {
    AudioData* d = Sound(0.1f);
    AudioUnit* unit = d->Play();
    ASSERT_TRUE(unit);
    unit->Stop();
    ASSERT_EQ(manager->IdleAudioUnits().size(), 1u);
    unit->SetAudioData(Sound(2.0f));
    unit->Play();  // by a caller that kept it
    EXPECT_TRUE(manager->IdleAudioUnits().empty());
    EXPECT_NE(d->Play(), unit);
}

// The finish call of the first play is due at 0.25 s. If it survived the replay, it would pool the
// unit in the middle of the new clip.
TEST_F(AudioManagerTest, ReplayingAUnitDropsTheFinishCallOfTheEarlierPlay) {
    AudioData* shortSound = Sound(0.25f);
    AudioUnit* unit = shortSound->Play();
    ASSERT_TRUE(unit);
    Run(0.1f);
    unit->SetAudioData(Sound(1.0f));
    unit->Play();
    // This reaches 0.6 s in all, while the new clip, started at 0.1 s, runs until 1.1 s.
    Run(0.5f);  // past the end of the first clip
    EXPECT_TRUE(unit->InUse());
    EXPECT_TRUE(unit->IsPlaying());
}

// The sound's own values and the caller's are kept apart and multiplied for the source, so
// SetVolume and SetPitch replace only the caller's part.
TEST_F(AudioManagerTest, VolumeAndPitchKeepTheirProducts) {
    AudioData* d = Sound(5.0f, 1.5f);
    d->volume = 0.6f;
    AudioUnit* unit = manager->Play(d, Vec3(1, 2, 3), 0.5f);
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->Position(), Vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(unit->DataVolume(), 0.6f);
    EXPECT_FLOAT_EQ(unit->Source()->volume, 0.3f);
    // 0.6 * 0.25 = 0.15. Had the product been built on the earlier 0.3, it would be 0.075.
    unit->SetVolume(0.25f);
    EXPECT_FLOAT_EQ(unit->Source()->volume, 0.15f);
    // The sound's pitch of 1.5 times 2 gives 3 on the source, while Pitch returns just the
    // caller's 2.
    unit->SetPitch(2.0f);
    EXPECT_FLOAT_EQ(unit->Source()->pitch, 3.0f);
    EXPECT_FLOAT_EQ(unit->Pitch(), 2.0f);
    // Going back to the pool resets the factors to 1, so the next sound does not inherit them. The
    // sound pointer is left as it was.
    unit->Stop();
    EXPECT_EQ(unit->Volume(), 1.0f);
    EXPECT_EQ(unit->Pitch(), 1.0f);
    EXPECT_EQ(unit->DataPitch(), 1.0f);
    EXPECT_EQ(unit->AudioData(), d);  // kept in the pool
}

// Losing the target ends the following, not the sound: the unit goes on playing at the last place
// the target had.
TEST_F(AudioManagerTest, AUnitFollowsItsTargetUntilTheTargetIsGone) {
    AudioData* d = Sound(5.0f);
    d->loop = true;
    AudioUnit* unit = d->Play();
    ASSERT_TRUE(unit);
    engine::SceneObject* vehicle = engine::SceneObject::Create("Vehicle");
    unit->SetTarget(&vehicle->transform);
    EXPECT_EQ(unit->Target(), &vehicle->transform);
    vehicle->transform.SetPosition({4, 0, 2});
    rt.Frame(DT);
    EXPECT_EQ(unit->Position(), Vec3(4, 0, 2));
    // The target moves and is destroyed with no frame in between, so the unit must still arrive at
    // x = 5 and not stay at the 4 it last copied.
    vehicle->transform.SetPosition({5, 0, 2});
    engine::Destroy(vehicle);
    rt.Frame(DT);
    rt.Frame(DT);
    EXPECT_EQ(unit->Target(), nullptr);
    EXPECT_TRUE(unit->IsPlaying());
    EXPECT_EQ(unit->Position(), Vec3(5, 0, 2));
}

// SetAudioData picks the mixer group, before anything plays. A group number outside the known ones
// leaves the routing of the source alone.
TEST_F(AudioManagerTest, SoundsGoToTheirMixerGroup) {
    struct Case {
        int group;
        const char* expected;  // null: the group the source had
    };
    const Case cases[] = {{0, "SoundFX"}, {1, "Music"},        {2, "UI"},
                          {3, "Env"},     {4, "OverlayMusic"}, {9, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        AudioData* d = Sound(0.1f);
        d->mixerGroup = static_cast<AudioData::MixerGroup>(c.group);
        AudioUnit* unit = manager->GetIdleAudioUnit();
        ASSERT_TRUE(unit);
        const auto before = AudioMixer::Main()->FindGroup("Env");
        // Gives the source a known group first, as a unit from the pool may still have that of the
        // previous case. For number 9 this is the group that must remain.
        unit->Source()->outputAudioMixerGroup = before;
        unit->SetAudioData(d);
        EXPECT_EQ(unit->Source()->outputAudioMixerGroup,
                  c.expected ? AudioMixer::Main()->FindGroup(c.expected) : before);
        // A play and a stop put the unit back in the pool for the next case.
        unit->Play();
        unit->Stop();
    }
}

// A muted sound, a null and an unknown name each give null, and the empty unit list shows that
// they were refused before a unit was made.
TEST_F(AudioManagerTest, PlaysWithoutASoundGiveNone) {
    AudioData* muted = Sound(1.0f);
    muted->mute = true;
    EXPECT_EQ(manager->Play(muted), nullptr);
    EXPECT_EQ(manager->Play(static_cast<AudioData*>(nullptr)), nullptr);
    EXPECT_EQ(manager->Play(std::string("no such sound")), nullptr);
    EXPECT_TRUE(manager->AudioUnits().empty());

    AudioUnit* byName = manager->Play(std::string("coin"), Vec3(0, 1, 0));
    // A known name goes through the category, so the unit holds the very same AudioData object the
    // category returns.
    ASSERT_TRUE(byName);
    EXPECT_EQ(byName->AudioData(), (*manager->category)["coin"]);
    EXPECT_TRUE(byName->IsPlaying());

    // A sound without clips plays nothing and comes back after its delay.
    AudioData* empty = Sound(1.0f);
    empty->clips.clear();
    empty->delay = {0.1f, 0.1f};
    AudioUnit* unit = empty->Play();
    ASSERT_TRUE(unit);
    EXPECT_FALSE(unit->IsPlaying());
    // The unit still has to come back, or it would be lost to the pool. The 0.1 s delay is 6
    // frames, and one more is allowed.
    EXPECT_LE(FramesUntilFinished(*unit, 20), 7);
}

TEST_F(AudioManagerTest, UserLevelsSetTheMixerParameters) {
    // The values serve as row numbers of the drives table, so their order and its rows must change
    // together.
    enum Level { Music, Sfx, Env };
    struct Case {
        Level which;
        float level;
        float db;
    };
    // Levels are limited to 0..1 and then mapped in a straight line from -70 to 0 dB: 0.5 gives
    // -35, 0.25 gives -52.5, while 2 and -1 end at 0 and -70.
    const Case cases[] = {{Music, 0.5f, -35.0f}, {Sfx, 1.0f, 0.0f},    {Env, 0.0f, -70.0f},
                          {Music, 2.0f, 0.0f},   {Sfx, -1.0f, -70.0f}, {Env, 0.25f, -52.5f}};
    // The parameters each level drives, in PARAMETERS order.
    const bool drives[3][5] = {{true, true, false, false, false},
                               {false, false, true, true, false},
                               {false, false, false, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "level " << c.which << " = " << c.level);
        // Clearing before each case brings every parameter back to 0 dB, so one that this level
        // must not drive can be told from one it did.
        for (const char* p : PARAMETERS) AudioMixer::Main()->ClearFloat(p);
        float stored = 0.0f;
        switch (c.which) {
            case Music:
                manager->SetMusicVolume(c.level);
                stored = manager->MusicVolume();
                break;
            case Sfx:
                manager->SetSfxVolume(c.level);
                stored = manager->SfxVolume();
                break;
            case Env:
                manager->SetEnvVolume(c.level);
                stored = manager->EnvVolume();
                break;
        }
        EXPECT_EQ(stored, c.level);  // the stored value, not limited
        // Checks all five parameters, so a level that leaks into another group fails as surely as
        // one that misses its own.
        for (int i = 0; i < 5; ++i)
            EXPECT_FLOAT_EQ(Param(PARAMETERS[i]), drives[c.which][i] ? c.db : 0.0f) << PARAMETERS[i];
    }
    // The lowest level is quiet, not off.
    EXPECT_GT(AudioMixer::DecibelsToGain(AudioManager::LevelToDecibels(0)), 0.0f);
}

TEST_F(AudioManagerTest, TheSoundOptionSetsMusicAndEffectLevels) {
    // A level of its own, different from both on and off, shows that the switch leaves the
    // environment sounds alone in either direction.
    manager->SetEnvVolume(0.5f);
    game::GameOptions::ApplySound(false);
    EXPECT_EQ(manager->MusicVolume(), 0.0f);
    EXPECT_EQ(manager->SfxVolume(), 0.0f);
    for (const char* p : {"Music Volume", "Overlay Music Volume", "Sound FX Volume", "UI Volume"})
        EXPECT_FLOAT_EQ(Param(p), -70.0f) << p;
    EXPECT_FLOAT_EQ(Param("Env Volume"), -35.0f);  // not part of the switch
    game::GameOptions::ApplySound(true);
    for (const char* p : {"Music Volume", "Overlay Music Volume", "Sound FX Volume", "UI Volume"})
        EXPECT_FLOAT_EQ(Param(p), 0.0f) << p;
    // The level reaches what is heard: a music source's output gain follows the switch.
    AudioUnit* music = manager->Play(std::string("music_loop"));
    ASSERT_TRUE(music);
    // While the fade-in runs the gain still rises, and the comparison below needs a steady value.
    Run(1.5f);  // past its fade-in
    const float on = music->Source()->OutputGain();
    EXPECT_GT(on, 0.1f);
    game::GameOptions::ApplySound(false);
    rt.Frame(DT);
    // The music group stood at 0 dB when the gain was measured, so switching off must scale it by
    // exactly the gain of -70 dB.
    EXPECT_NEAR(music->Source()->OutputGain(), on * AudioMixer::DecibelsToGain(-70.0f), 1e-6);
}

// Requests wait in a list and start from the front, with the gap between them. Requests beyond the
// bound are dropped rather than delayed.
TEST_F(AudioManagerTest, ThePlayQueueIsBoundedAndPlaysOneAtATime) {
    manager->playQueueMaxLength = 2;
    manager->playQueueGap = 0.1f;
    AudioData* d = Sound(2.0f);
    // The position carries the request number, so the units made later show which requests were
    // kept and in which order.
    for (int i = 0; i < 5; ++i) manager->PlayQueued(Vec3(static_cast<float>(i), 1, 2), d, 0.5f);
    ASSERT_EQ(manager->PlayQueue().size(), 3u);  // one past the bound, then dropped
    std::vector<int> startFrames;
    for (int frame = 1; frame <= 30; ++frame) {
        // A start is seen as growth of the unit list. That works because the sound lasts 2 s and
        // the loop only 0.5 s: no unit is pooled and reused in between.
        const std::size_t before = manager->AudioUnits().size();
        rt.Frame(DT);
        ASSERT_LE(manager->AudioUnits().size(), before + 1);  // at most one per frame
        if (manager->AudioUnits().size() > before) startFrames.push_back(frame);
    }
    ASSERT_EQ(startFrames.size(), 3u);
    EXPECT_GE(startFrames[1] - startFrames[0], 6);  // 0.1 s apart at 60 frames a second
    EXPECT_GE(startFrames[2] - startFrames[1], 6);
    for (int i = 0; i < 3; ++i) {
        AudioUnit* u = manager->AudioUnits()[static_cast<std::size_t>(i)].Get();
        ASSERT_TRUE(u);
        // Units 0, 1 and 2 carry the positions of the first three requests, so the oldest are kept
        // and served in order.
        EXPECT_EQ(u->Position(), Vec3(static_cast<float>(i), 1, 2));  // the full position
        EXPECT_FLOAT_EQ(u->Volume(), 0.5f);
    }
    EXPECT_TRUE(manager->PlayQueue().empty());

    // Without a gap: one per frame.
    manager->playQueueGap = 0.0f;
    for (int i = 0; i < 3; ++i) manager->PlayQueued(Vec3(0.0f), d, 1.0f);
    // A gap of zero must not empty the queue at once: three requests become two after one frame
    // and one after the next.
    rt.Frame(DT);
    EXPECT_EQ(manager->PlayQueue().size(), 2u);
    rt.Frame(DT);
    EXPECT_EQ(manager->PlayQueue().size(), 1u);
}

// Clip, volume, pitch, delay and start position all come from the shared random generator, so one
// seed must give one sequence.
TEST_F(AudioManagerTest, RandomVariantsRepeatWithTheSameSeed) {
    AudioData* d = Sound(1.0f);
    d->clips = {Silence(1.0f, "a"), Silence(1.0f, "b"), Silence(1.0f, "c")};
    d->volume = 0.9f;
    d->volumeVariant = 0.3f;
    d->pitch = 1.0f;
    d->pitchVariant = 0.25f;
    d->delay = {0.1f, 0.4f};
    d->randomStartPos = true;
    using Draw = std::tuple<std::string, float, float, float, std::int64_t>;
    // Seeds again and records 24 plays. Stopping each unit at once keeps the pool at one unit, and
    // the values are read first because the stop resets some of them.
    auto draw = [&](std::uint64_t seed) {
        engine::Random::Seed(seed);
        std::vector<Draw> out;
        for (int i = 0; i < 24; ++i) {
            AudioUnit* u = d->Play();
            out.emplace_back(u->Source()->clip->Name(), u->DataVolume(), u->DataPitch(), u->CurDelay(),
                             u->Source()->TimeSamples());
            u->Stop();
        }
        return out;
    };
    const auto first = draw(42);
    EXPECT_EQ(draw(42), first);
    // A different seed must change the list, or the equality above would also hold for values that
    // are not random at all.
    EXPECT_NE(draw(43), first);
    std::set<std::string> clipsSeen;
    // Variants spread to both sides of the base value: pitch 1 with 0.25 gives 0.75..1.25, and
    // volume 0.9 with 0.3 would give 0.6..1.2 before the cut.
    for (const auto& [clip, volume, pitch, delay, start] : first) {
        clipsSeen.insert(clip);
        EXPECT_GE(volume, 0.6f);
        EXPECT_LE(volume, 1.0f);  // 0.9 + 0.3 is kept to 1
        EXPECT_GE(pitch, 0.75f);
        EXPECT_LE(pitch, 1.25f);
        EXPECT_GE(delay, 0.1f);
        EXPECT_LE(delay, 0.4f);
        EXPECT_GE(start, 0);
        EXPECT_LT(start, RATE);
    }
    // Each of the three clips must turn up within the 24 draws, so a pick that never reaches the
    // last one is noticed.
    EXPECT_EQ(clipsSeen.size(), 3u);
}

TEST_F(AudioManagerTest, AudioIdsCountFromOne) {
    // Counting starts at 1, so an id handed out never equals the -1 of a pooled unit.
    EXPECT_EQ(manager->NextAudioID(), 1);
    EXPECT_EQ(manager->NextAudioID(), 2);
    EXPECT_EQ(manager->NextAudioID(), 3);
}

// Works without a runtime: the category is filled by hand, and the two sounds on the stack are
// declared before it because it points to them.
TEST(AudioCategoryTest, IndexersAndLoading) {
    AudioData coin, click;
    coin.name = "coin";
    coin.clips = {AudioClip::FromContent("sounds/coin")};
    ASSERT_TRUE(coin.clips[0]);
    // Makes sure the clip starts out unloaded, so that only category.Load can explain the loaded
    // state at the end.
    coin.clips[0]->Unload();
    click.SetAssetPath("data/audio/click");  // no name: the path's last part
    AudioCategory category;
    category.audioDataList = {&coin, &click};
    // Lookups by name use the dictionary, which has to be rebuilt after the list is set by hand.
    category.RebuildDictionary();
    EXPECT_EQ(category["coin"], &coin);
    EXPECT_EQ(category["click"], &click);
    EXPECT_EQ(category["nothing"], nullptr);
    EXPECT_EQ(category[0], &coin);
    EXPECT_EQ(category[1], &click);
    // Positions outside the list give null instead of failing: with two entries, both -1 and 2 are
    // out of range.
    EXPECT_EQ(category[-1], nullptr);
    EXPECT_EQ(category[2], nullptr);
    // Neither the rebuild nor the lookups load samples; that is left to Load.
    EXPECT_FALSE(coin.clips[0]->IsLoaded());
    category.Load();
    EXPECT_TRUE(category.isAudioClipsLoaded);
    EXPECT_TRUE(coin.clips[0]->IsLoaded());
}

// Guards the shipped data against lost or renamed entries, which would otherwise show only as
// silence, since playing an unknown name gives null.
TEST(AudioCategoryTest, TheShippedCatalogueHoldsEverySound) {
    auto* category = engine::Assets::Load<AudioCategory>("data/audio/audio_category");
    ASSERT_TRUE(category);
    const char* names[] = {"engine_loop", "crunch",     "break",        "coin",         "click",
                           "whoosh",      "stress",     "sell",         "reverse_beep", "cannon",
                           "explosion",   "upgrade",    "engine_start", "music_loop",   "pop_in",
                           "pop_out",     "hit_marker", "negative",     "reward",       "finish"};
    for (const char* n : names) {
        SCOPED_TRACE(n);
        AudioData* d = (*category)[n];
        ASSERT_TRUE(d);
        ASSERT_EQ(d->clips.size(), 1u);
        ASSERT_TRUE(d->clips[0]);
        // Sound and clip share one name, so an entry wired to the wrong clip fails here.
        EXPECT_EQ(d->clips[0]->Name(), n);
    }
    // The field must point to the same object as the lookup by name, not to a copy.
    EXPECT_EQ(category->hitMarker, (*category)["hit_marker"]);
    EXPECT_TRUE((*category)["music_loop"]->loop);
    EXPECT_EQ((*category)["music_loop"]->mixerGroup, AudioData::MixerGroup::Music);
    EXPECT_EQ((*category)["click"]->mixerGroup, AudioData::MixerGroup::UI);
}

}  // namespace
