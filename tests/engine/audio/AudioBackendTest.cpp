// Behaviour both backends share: the game's logic sees the same play state, positions and
// gains whether sound goes to a card, to the loopback mixer or nowhere.
#include <gtest/gtest.h>

#include <glm/vec3.hpp>

#include "AudioTestFiles.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/null/NullAudioBackend.h"
#include "engine/audio/openal/OpenALAudioBackend.h"

namespace {

using audio_test::SineClip;
using engine::AudioBackend;
using engine::AudioMixer;

constexpr float STEP = 1.0f / 64.0f;  // exact in binary, so times add up exactly
constexpr int RATE = 44100;

// gtest builds a new fixture for each test and kind, so backend_ starts with no voices; the voice
// counts further down rely on that.
class AudioBackendTest : public ::testing::TestWithParam<AudioBackend::Kind> {
protected:
    void SetUp() override {
        // The checks need the concrete type, so backend_ is filled after they pass. A failed
        // ASSERT in SetUp makes gtest skip the test body, which therefore never reaches a null
        // backend_.
        if (GetParam() == AudioBackend::Kind::OpenAL) {
            AudioBackend::Options options;
            options.forceLoopback = true;
            auto openal = std::make_unique<engine::OpenALAudioBackend>(options);
            ASSERT_TRUE(openal->IsOpen());
            ASSERT_TRUE(openal->IsLoopback());
            backend_ = std::move(openal);
        } else {
            backend_ = std::make_unique<engine::NullAudioBackend>();
        }
    }
    void Run(float seconds) {
        // The length becomes a whole number of steps, rounded to the nearest: 0.25f + 2 * STEP is
        // 0.28125 s, so 18 updates.
        for (int i = 0, n = static_cast<int>(std::lround(seconds / STEP)); i < n; ++i) backend_->Update(STEP);
    }
    // The null backend is exact; the mixer rounds positions to the frames it has mixed.
    std::int64_t Slack() const { return GetParam() == AudioBackend::Kind::OpenAL ? 2 : 0; }

    std::unique_ptr<AudioBackend> backend_;
};

TEST_P(AudioBackendTest, AClipAtPitchTwoEndsAfterHalfItsLength) {
    const auto v = backend_->CreateVoice();
    backend_->SetClip(v, SineClip(RATE));  // 1 s
    backend_->SetPitch(v, 2.0f);
    backend_->Play(v);
    EXPECT_TRUE(backend_->IsPlaying(v));
    Run(31 * STEP);  // 0.484 s
    EXPECT_TRUE(backend_->IsPlaying(v));
    // Positions count samples of the clip, so pitch 2 covers two for each one of output: 62 *
    // 44100 / 64 is 42721.875. Integer division drops the fraction, and with a slack of 0 the null
    // backend must drop it too.
    EXPECT_NEAR(backend_->SamplePosition(v), 2 * 31 * RATE / 64, Slack());
    Run(2 * STEP);  // 0.516 s
    EXPECT_FALSE(backend_->IsPlaying(v));
    EXPECT_EQ(backend_->SamplePosition(v), 0);
}

TEST_P(AudioBackendTest, ALoopingClipWrapsAndKeepsPlaying) {
    const auto v = backend_->CreateVoice();
    backend_->SetClip(v, SineClip(RATE / 4));  // 0.25 s
    backend_->SetLoop(v, true);
    backend_->Play(v);
    Run(26 * STEP);  // 0.40625 s: once round and part way again
    EXPECT_TRUE(backend_->IsPlaying(v));
    // 26 steps are 17915 samples; less one full pass of 11025, the voice stands at 6890.
    EXPECT_NEAR(backend_->SamplePosition(v), 26 * RATE / 64 - RATE / 4, Slack());
    Run(64 * STEP);
    EXPECT_TRUE(backend_->IsPlaying(v));
    backend_->SetLoop(v, false);  // the current pass is the last
    // 16 steps are one whole clip length, so the last pass ends wherever it stood. Here 90 steps
    // have gone by, which is 0.15625 s into a pass, with 6 steps left of it.
    Run(16 * STEP);
    EXPECT_FALSE(backend_->IsPlaying(v));
}

TEST_P(AudioBackendTest, ADelayedPlayCountsAsPlayingBeforeItSounds) {
    const auto v = backend_->CreateVoice();
    backend_->SetClip(v, SineClip(RATE / 2));  // 0.5 s
    // The second argument is the start sample, the third the delay in seconds. Until the delay is
    // over the position reads as the start sample, with no slack needed because none of the clip
    // has been used.
    backend_->Play(v, 100, 0.25);
    Run(8 * STEP);  // 0.125 s: still waiting
    EXPECT_TRUE(backend_->IsPlaying(v));
    EXPECT_EQ(backend_->SamplePosition(v), 100);
    Run(24 * STEP);  // 0.5 s: a quarter second in
    EXPECT_TRUE(backend_->IsPlaying(v));
    EXPECT_NEAR(backend_->SamplePosition(v), 100 + RATE / 4, Slack());
    // At sample 11125 of 22050 about 0.248 s are left, and these 18 steps cover 0.281 s.
    Run(0.25f + 2 * STEP);
    EXPECT_FALSE(backend_->IsPlaying(v));
}

TEST_P(AudioBackendTest, PlayStartsAtTheSampleAskedAndStopRewinds) {
    const auto v = backend_->CreateVoice();
    backend_->SetClip(v, SineClip(RATE));
    backend_->Play(v, RATE / 2);
    Run(8 * STEP);
    EXPECT_NEAR(backend_->SamplePosition(v), RATE / 2 + 8 * RATE / 64, Slack());
    backend_->Stop(v);
    EXPECT_FALSE(backend_->IsPlaying(v));
    EXPECT_EQ(backend_->SamplePosition(v), 0);
    // Playing a playing voice starts it over; a start past the end is held inside the clip.
    backend_->Play(v);
    Run(8 * STEP);
    // Sample 441000 lies far past the 44100 in the clip. The voice still counts as playing after
    // Play, but one step of about 689 samples is enough to finish it.
    backend_->Play(v, 10 * RATE);
    EXPECT_TRUE(backend_->IsPlaying(v));
    Run(STEP);
    EXPECT_FALSE(backend_->IsPlaying(v));
}

TEST_P(AudioBackendTest, VoicesWithoutAClipOrUnknownIdsDoNothing) {
    const auto v = backend_->CreateVoice();
    EXPECT_NE(v, AudioBackend::NO_VOICE);
    backend_->Play(v);
    EXPECT_FALSE(backend_->IsPlaying(v));
    backend_->SetClip(v, SineClip(RATE));
    backend_->Play(v);
    backend_->SetClip(v, SineClip(RATE));  // a new clip stops the old one
    EXPECT_FALSE(backend_->IsPlaying(v));

    const auto gone = backend_->CreateVoice();
    // The voice with a clip and the new one, whether playing or not: the count is of voices that
    // exist.
    EXPECT_EQ(backend_->VoiceCount(), 2);
    backend_->DestroyVoice(gone);
    EXPECT_FALSE(backend_->HasVoice(gone));
    EXPECT_EQ(backend_->VoiceCount(), 1);
    const auto next = backend_->CreateVoice();
    EXPECT_NE(next, gone);  // ids are not reused
    // The destroyed id is tried after a newer voice was made, so an id that was handed out again
    // would reach that voice. SetVolume on such an id leaves no trace: the gain reads 0, not 0.5.
    for (const auto id : {gone, AudioBackend::NO_VOICE}) {
        backend_->SetVolume(id, 0.5f);
        backend_->Play(id);
        backend_->Stop(id);
        EXPECT_FALSE(backend_->IsPlaying(id));
        EXPECT_EQ(backend_->SamplePosition(id), 0);
        EXPECT_EQ(backend_->OutputGain(id), 0.0f);
    }
}

// The expected gain is volume times the group's combined gain times a distance factor. That factor
// is min distance over distance, with the distance held to 1..10, mixed with 1 by the blend: at 4
// m and blend 0.5 it is 0.5 + 0.5 / 4 = 0.625, so 0.8 becomes 0.5. Two groups at -6 dB make -12
// dB, a gain of 0.251.
TEST_P(AudioBackendTest, OutputGainFollowsVolumeGroupAndDistance) {
    AudioMixer mixer;
    auto master = mixer.AddGroup("Master");
    auto fx = mixer.AddGroup("FX", master);
    mixer.ExposeVolume("FX Volume", fx);
    const auto v = backend_->CreateVoice();
    backend_->SetClip(v, SineClip(RATE));
    backend_->SetOutputGroup(v, fx);
    backend_->SetListener({0, 0, 0}, {0, 0, -1}, {0, 1, 0});
    backend_->SetPosition(v, {0, 0, -4});
    backend_->SetDistanceRange(v, 1.0f, 10.0f);
    backend_->SetVolume(v, 0.8f);

    struct Case {
        float blend;
        float fxDb;
        float masterDb;
        glm::vec3 listener;
        float gain;
    };
    const Case cases[] = {
        {0.0f, 0, 0, {0, 0, 0}, 0.8f},                    // flat: distance does not matter
        {1.0f, 0, 0, {0, 0, 0}, 0.8f / 4},                // 4 m away, min distance 1
        {0.5f, 0, 0, {0, 0, 0}, 0.8f * (0.5f + 0.125f)},  // half way between
        {1.0f, 0, 0, {0, 0, -4.5f}, 0.8f},                // inside the min distance
        {1.0f, 0, 0, {0, 0, 96}, 0.8f / 10},              // beyond the max distance it falls no further
        {0.0f, -6, -6, {0, 0, 0}, 0.8f * 0.251f},
        {0.0f, -80, 0, {0, 0, 0}, 0.0f},
        {2.0f, 0, 0, {0, 0, 0}, 0.8f / 4},  // blend is held to 0..1
    };
    // Played once for all cases: eight steps use 0.125 s of the 1 s clip, so the voice is still
    // sounding at the last one. Each case sets every input that varies, so none depends on the
    // case before it.
    backend_->Play(v);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "blend " << c.blend << " fx " << c.fxDb << " master " << c.masterDb);
        backend_->SetSpatialBlend(v, c.blend);
        mixer.SetFloat("FX Volume", c.fxDb);
        master->SetVolumeDecibels(c.masterDb);
        backend_->SetListener(c.listener, {0, 0, -1}, {0, 1, 0});
        backend_->Update(STEP);
        EXPECT_NEAR(backend_->OutputGain(v), c.gain, 1e-3f);
    }
}

// A suite of its own, since gtest does not let a plain TEST share a suite name with a fixture's
// tests. The loopback option keeps it independent of a sound card.
TEST(AudioBackendCreateTest, MakesTheKindAskedFor) {
    EXPECT_STREQ(AudioBackend::Create(AudioBackend::Kind::Null)->Name(), "null");
    AudioBackend::Options options;
    options.forceLoopback = true;
    EXPECT_STREQ(AudioBackend::Create(AudioBackend::Kind::OpenAL, options)->Name(), "openal");
}

// One voice is paused inside its clip and the other at the end of its delay, so both clocks have
// to stop.
TEST_P(AudioBackendTest, PausedEverySoundStandsStill) {
    const auto playing = backend_->CreateVoice();
    const auto delayed = backend_->CreateVoice();
    backend_->SetClip(playing, SineClip(RATE));
    backend_->SetClip(delayed, SineClip(RATE));
    backend_->Play(playing);
    backend_->Play(delayed, 0, 0.25);
    Run(16 * STEP);  // 0.25 s
    backend_->SetPaused(true);
    EXPECT_TRUE(backend_->IsPaused());
    // Longer than the 0.75 s left of the first clip, so a pause that let time run would end it.
    Run(1.0f);
    EXPECT_TRUE(backend_->IsPlaying(playing));
    EXPECT_TRUE(backend_->IsPlaying(delayed));
    EXPECT_NEAR(backend_->SamplePosition(playing), RATE / 4, Slack());
    EXPECT_NEAR(backend_->SamplePosition(delayed), 0, Slack());  // its delay ran out just then
    backend_->SetPaused(false);
    Run(16 * STEP);
    EXPECT_NEAR(backend_->SamplePosition(playing), RATE / 2, Slack());
    EXPECT_NEAR(backend_->SamplePosition(delayed), RATE / 4, Slack());
    // Unpaused time is now 64 steps, the full second of the first clip. The delayed one has had 48
    // of them, 0.75 s, and goes on.
    Run(32 * STEP);
    EXPECT_FALSE(backend_->IsPlaying(playing));
    EXPECT_TRUE(backend_->IsPlaying(delayed));
}

INSTANTIATE_TEST_SUITE_P(Backends, AudioBackendTest,
                         ::testing::Values(AudioBackend::Kind::Null, AudioBackend::Kind::OpenAL),
                         [](const auto& info) {
                             // The returned text ends each test's name in place of a bare index,
                             // so it must be unique and made of letters, digits or underscores.
                             return info.param == AudioBackend::Kind::Null ? std::string("Null")
                                                                           : std::string("OpenALLoopback");
                         });

}  // namespace
