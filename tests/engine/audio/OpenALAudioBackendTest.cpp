/*
 * Drives the OpenAL backend directly, without a Runtime, and judges it by the sound it mixes. Open
 * makes a loopback backend, and the mix then advances only through Update, mostly called by Run in
 * fixed steps. Results are read from the backend's peak and source counters, or from the sound
 * file it writes. Tests that read the file put the backend in an inner block, so that it is
 * destroyed before the file is opened.
 */
#include <gtest/gtest.h>

#include "AudioTestFiles.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/openal/OpenALAudioBackend.h"
#include "engine/core/Log.h"

namespace {

using audio_test::ReadPeak;
using audio_test::SineClip;
using engine::AudioBackend;
using engine::OpenALAudioBackend;

constexpr int RATE = 44100;
// 1/64 is exact in binary, so steps add up without rounding error: 0.25 s is exactly 16 of them.
constexpr float STEP = 1.0f / 64.0f;

class OpenALAudioBackendTest : public audio_test::AudioFilesTest {
protected:
    // An empty path means that no file is asked for. The checks are EXPECT and not ASSERT because
    // ASSERT can only be used in functions returning void.
    std::unique_ptr<OpenALAudioBackend> Open(const std::string& out = "") {
        AudioBackend::Options options;
        options.outputPath = out;
        options.forceLoopback = true;  // never the machine's sound card in a test
        auto audio = std::make_unique<OpenALAudioBackend>(options);
        EXPECT_TRUE(audio->IsOpen());
        EXPECT_TRUE(audio->IsLoopback());
        EXPECT_EQ(audio->OutputFrequency(), RATE);
        return audio;
    }
    // Rounds to whole steps, so times that are not multiples of 1/64 s are approximate: 0.05 s
    // becomes 3 steps (0.047 s) and 0.2 s becomes 13 (0.203 s).
    static void Run(AudioBackend& audio, float seconds) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds / STEP)); i < n; ++i) audio.Update(STEP);
    }
};

TEST_F(OpenALAudioBackendTest, TheMixIsSilentExceptWhileAVoicePlays) {
    const std::string out = PathOf("mix.wav");
    {
        auto audio = Open(out);
        const auto v = audio->CreateVoice();
        audio->SetClip(v, SineClip(RATE / 4));  // 0.25 s of 440 Hz at half scale
        // The voice has a clip but has not been started, so the peak must be exactly zero.
        Run(*audio, 0.25f);
        EXPECT_EQ(audio->MixedPeak(), 0.0f);
        audio->Play(v);
        Run(*audio, 0.5f);
        EXPECT_GT(audio->MixedPeak(), 0.1f);
        // A step is 689.0625 frames. The fractions have to be carried from step to step for 48
        // steps to give exactly 33075.
        EXPECT_EQ(audio->MixedFrames(), 3 * RATE / 4);
    }
    const auto before = ReadPeak(out, 0, RATE / 4);
    // The 100 frames left out on each side, about 2 ms, keep the edges of the sound out of the
    // comparison.
    const auto during = ReadPeak(out, RATE / 4 + 100, RATE / 2 - 100);
    const auto after = ReadPeak(out, RATE / 2 + 100);
    EXPECT_EQ(before.frames, 3 * RATE / 4);
    EXPECT_LT(before.peak, 1e-4f);
    EXPECT_GT(during.peak, 0.1f);
    EXPECT_LT(after.peak, 1e-4f);
}

TEST_F(OpenALAudioBackendTest, PositionalSoundsArePannedAroundTheListener) {
    struct Case {
        const char* name;
        glm::vec3 listener, forward, up, sound;
        float blend;
        int louder;  // 0 left, 1 right, -1 neither
    };
    // Right is forward x up. Turned round, (0,0,1) x (0,1,0) = (-1,0,0), so a sound at +5 on x is
    // on the left. With the listener at x = 10, the same sound lies at -5 from it, again on the
    // left.
    const Case cases[] = {
        {"to the right", {0, 0, 0}, {0, 0, -1}, {0, 1, 0}, {5, 0, 0}, 1.0f, 1},
        {"to the left", {0, 0, 0}, {0, 0, -1}, {0, 1, 0}, {-5, 0, 0}, 1.0f, 0},
        {"listener turned round", {0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {5, 0, 0}, 1.0f, 0},
        {"listener moved past it", {10, 0, 0}, {0, 0, -1}, {0, 1, 0}, {5, 0, 0}, 1.0f, 0},
        {"flat sound", {0, 0, 0}, {0, 0, -1}, {0, 1, 0}, {5, 0, 0}, 0.0f, -1},
        {"straight ahead", {0, 0, 0}, {0, 0, -1}, {0, 1, 0}, {0, 0, -5}, 1.0f, -1},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = PathOf("pan" + std::to_string(n++) + ".wav");
        {
            auto audio = Open(out);
            const auto v = audio->CreateVoice();
            audio->SetClip(v, SineClip(RATE / 4));
            audio->SetListener(c.listener, c.forward, c.up);
            audio->SetPosition(v, c.sound);
            audio->SetDistanceRange(v, 10.0f, 100.0f);  // no attenuation at these distances
            audio->SetSpatialBlend(v, c.blend);
            audio->Play(v);
            Run(*audio, 0.25f);
        }
        const auto peaks = audio_test::ReadChannelPeaks(out);
        // An ASSERT, because the lines below index both channels.
        ASSERT_EQ(peaks.size(), 2u);
        // Without this, two silent channels would pass as equally loud.
        EXPECT_GT(peaks[0] + peaks[1], 0.2f);
        if (c.louder < 0) {
            EXPECT_NEAR(peaks[0], peaks[1], 0.02f);
        } else {
            // louder is the index of the expected channel, and 1 - louder is the other one.
            EXPECT_GT(peaks[c.louder], 1.5f * peaks[1 - c.louder]);
        }
    }
}

TEST_F(OpenALAudioBackendTest, ASilencedGroupSilencesItsVoices) {
    engine::AudioMixer mixer;
    auto master = mixer.AddGroup("Master");
    auto music = mixer.AddGroup("Music", master);
    mixer.ExposeVolume("Music Volume", music);
    // Declared after the mixer and therefore destroyed before it, so the groups outlive the
    // backend that reads them.
    auto audio = Open();
    const auto v = audio->CreateVoice();
    audio->SetClip(v, SineClip(RATE));
    audio->SetOutputGroup(v, music);
    audio->SetLoop(v, true);
    audio->Play(v);
    Run(*audio, 0.25f);
    const float full = audio->MixedPeak();
    EXPECT_GT(full, 0.1f);

    // The mixer is read every step: the playing voice follows at once.
    mixer.SetFloat("Music Volume", -80.0f);
    Run(*audio, 0.05f);  // let the gain ramp settle
    // The peak is a running maximum. It is reset only after the gain has settled, or the louder
    // sound from before would still count.
    audio->ResetMixedPeak();
    Run(*audio, 0.25f);
    EXPECT_LT(audio->MixedPeak(), 1e-4f);
    // Silenced is not stopped: the voice goes on, so the next volume change is heard without
    // another Play.
    EXPECT_TRUE(audio->IsPlaying(v));

    mixer.SetFloat("Music Volume", -6.0f);
    Run(*audio, 0.05f);
    audio->ResetMixedPeak();
    Run(*audio, 0.25f);
    // -6 dB is a gain of 10^(-6 / 20) = 0.501, allowed to be off by 5% of the full level.
    EXPECT_NEAR(audio->MixedPeak(), full * 0.501f, full * 0.05f);
}

TEST_F(OpenALAudioBackendTest, ADelayedStartSoundsAtItsFrame) {
    const std::string out = PathOf("delay.wav");
    {
        auto audio = Open(out);
        const auto v = audio->CreateVoice();
        audio->SetClip(v, SineClip(RATE));
        audio->Play(v, 0, 0.1);
        audio->Update(0.25f);  // one long step: the start falls inside it
    }
    // The start is due at frame 4410. The silent range ends 10 frames before it and the sounding
    // range begins 64 after it, within the 11025 frames of the step.
    EXPECT_LT(ReadPeak(out, 0, RATE / 10 - 10).peak, 1e-4f);
    EXPECT_GT(ReadPeak(out, RATE / 10 + 64, RATE / 4).peak, 0.1f);
}

TEST_F(OpenALAudioBackendTest, SourcesAreHeldOnlyWhilePlaying) {
    auto audio = Open();
    auto clip = SineClip(RATE / 10);
    std::vector<AudioBackend::VoiceId> voices;
    for (int i = 0; i < 300; ++i) {
        voices.push_back(audio->CreateVoice());
        audio->SetClip(voices.back(), clip);
    }
    // Creating a voice and giving it a clip takes no source; Play does, and stopping, ending or
    // destroying gives it back.
    EXPECT_EQ(audio->SourcesInUse(), 0);
    for (auto v : voices) audio->Play(v);
    EXPECT_EQ(audio->SourcesInUse(), 300);
    audio->Stop(voices[0]);
    EXPECT_EQ(audio->SourcesInUse(), 299);
    // 13 steps are 0.203 s, about twice the length of the 0.1 s clips.
    Run(*audio, 0.2f);  // every clip has ended
    EXPECT_EQ(audio->SourcesInUse(), 0);
    for (auto v : voices) EXPECT_FALSE(audio->IsPlaying(v));
    // Played again, they reuse the same sources.
    for (auto v : voices) audio->Play(v);
    EXPECT_EQ(audio->SourcesInUse(), 300);
    audio->DestroyVoice(voices[1]);
    EXPECT_EQ(audio->SourcesInUse(), 299);
}

TEST_F(OpenALAudioBackendTest, AnUnwritableOutputIsAnErrorButMixingGoesOn) {
    // Capturing starts before the backend is made, because the error is logged during
    // construction.
    engine::LogCapture cap;
    AudioBackend::Options options;
    options.outputPath = PathOf("no/such/folder/mix.wav");  // an output file alone picks the loopback device
    auto audio = std::make_unique<OpenALAudioBackend>(options);
    EXPECT_TRUE(audio->IsLoopback());
    EXPECT_TRUE(cap.Contains("cannot write the mix"));
    ASSERT_TRUE(audio->IsOpen());
    const auto v = audio->CreateVoice();
    audio->SetClip(v, SineClip(RATE));
    audio->Play(v);
    Run(*audio, 0.1f);
    EXPECT_GT(audio->MixedPeak(), 0.1f);
}

TEST_F(OpenALAudioBackendTest, StereoClipsPlayAndWiderOnesAreRefused) {
    auto audio = Open();
    const auto v = audio->CreateVoice();
    audio->SetClip(
        v, engine::AudioClip::FromSamples("stereo", 2, RATE, audio_test::Sine(RATE, 2, RATE, 300, 0.5)));
    audio->Play(v);
    Run(*audio, 0.1f);
    // Only about 0.094 s of a one-second clip has been played.
    EXPECT_TRUE(audio->IsPlaying(v));
    EXPECT_GT(audio->MixedPeak(), 0.1f);

    engine::LogCapture cap;
    // The voice is still playing the stereo clip here. Once the four-channel clip is refused, Play
    // must not fall back to the old one.
    audio->SetClip(v, engine::AudioClip::FromSamples("quad", 4, RATE, std::vector<float>(4 * RATE, 0.5f)));
    audio->Play(v);
    EXPECT_FALSE(audio->IsPlaying(v));
    EXPECT_TRUE(cap.Contains("4 channels"));
}

}  // namespace
