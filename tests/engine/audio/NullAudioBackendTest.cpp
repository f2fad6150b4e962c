#include <gtest/gtest.h>

#include "AudioTestFiles.h"
#include "engine/audio/null/NullAudioBackend.h"

namespace {

using audio_test::SineClip;
using engine::NullAudioBackend;

TEST(NullAudioBackendTest, TracksTheEndOfAClipToTheFrame) {
    struct Case {
        int rate;
        int frames;
        float pitch;
        float dt;
        int stepsToEnd;  // the clip ends during this step, and not before
    };
    const Case cases[] = {
        {44100, 44100, 2.0f, 1.0f / 64, 32},  // half of 1 s at double speed: exactly 0.5 s
        {8000, 8000, 0.5f, 1.0f / 64, 128},   // twice as long at half speed
        {44100, 735, 1.0f, 1.0f / 60, 1},     // one frame's worth at 60 Hz
        {22050, 22050, 1.0f, 1.0f / 60, 60},  // the clip's own rate counts, not the output's
        {44100, 44100, 3.0f, 0.1f, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frames << " frames at " << c.rate << " Hz, pitch " << c.pitch);
        NullAudioBackend audio;
        const auto v = audio.CreateVoice();
        audio.SetClip(v, SineClip(c.frames, c.rate));
        audio.SetPitch(v, c.pitch);
        audio.Play(v);
        for (int i = 1; i < c.stepsToEnd; ++i) audio.Update(c.dt);
        EXPECT_TRUE(audio.IsPlaying(v));
        audio.Update(c.dt);
        EXPECT_FALSE(audio.IsPlaying(v));
        EXPECT_EQ(audio.PlayingCount(), 0);
    }
}

TEST(NullAudioBackendTest, LoopsWrapToTheExactFrame) {
    NullAudioBackend audio;
    const auto v = audio.CreateVoice();
    audio.SetClip(v, SineClip(1000, 8000));  // 1/8 s
    audio.SetLoop(v, true);
    audio.Play(v, 500);
    audio.Update(0.25f);  // two full turns
    EXPECT_EQ(audio.SamplePosition(v), 500);
    audio.Update(0.0625f);  // half a turn: exactly at the loop point
    EXPECT_EQ(audio.SamplePosition(v), 0);
    EXPECT_TRUE(audio.IsPlaying(v));
}

TEST(NullAudioBackendTest, ZeroPitchHoldsAndBadStepsAreIgnored) {
    NullAudioBackend audio;
    const auto v = audio.CreateVoice();
    audio.SetClip(v, SineClip(44100));
    audio.Play(v, 1000);
    audio.SetPitch(v, 0.0f);
    audio.Update(5.0f);
    EXPECT_EQ(audio.SamplePosition(v), 1000);
    audio.SetPitch(v, -1.0f);
    audio.Update(5.0f);
    EXPECT_EQ(audio.SamplePosition(v), 1000);
    audio.SetPitch(v, 1.0f);
    audio.Update(0.0f);
    audio.Update(-1.0f);
    EXPECT_EQ(audio.SamplePosition(v), 1000);
    EXPECT_TRUE(audio.IsPlaying(v));
}

TEST(NullAudioBackendTest, ADelayEndingMidStepPlaysTheRestOfTheStep) {
    NullAudioBackend audio;
    const auto v = audio.CreateVoice();
    audio.SetClip(v, SineClip(8000, 8000));
    audio.Play(v, 0, 0.125);
    audio.Update(0.5f);  // 0.125 s of waiting, 0.375 s of sound
    EXPECT_EQ(audio.SamplePosition(v), 3000);
    audio.Play(v, 0, -1.0);  // a negative delay is none
    audio.Update(0.25f);
    EXPECT_EQ(audio.SamplePosition(v), 2000);
}

}  // namespace
