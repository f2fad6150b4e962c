/*
 * Checks how a clip moves between knowing its format and holding its samples. Load reads the
 * format and leaves the samples on disk; Preload, or the first request for samples, decodes them,
 * and Unload drops them again while the format stays. Clips built from memory have no file to go
 * back to, so they are loaded from the start and stay so. Failures give a null clip with a
 * message, or a log line when the file is lost after Load.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "AudioTestFiles.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace {

using audio_test::AudioFilesTest;
using engine::AudioClip;

class AudioClipTest : public AudioFilesTest {};

struct FormatCase {
    const char* file;
    int format;
    int channels;
    int rate;
    int frames;
    float tolerance;  // lossy formats come back close, not equal
};

TEST_F(AudioClipTest, ReadsFormatWithoutSamplesThenLoadsThemOnRequest) {
    const FormatCase cases[] = {
        {"mono16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, 22050, 1e-4f},
        {"stereo_float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 48000, 12000, 1e-6f},
        {"mono.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 22050, 5000, 1e-4f},
        {"stereo.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 44100, 44100, 0.05f},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.file);
        // The samples are interleaved, so the buffer holds frames times channels: 12000 stereo
        // frames are 24000 floats, while SampleCount stays 12000 and the length is 0.25 s.
        const auto written = audio_test::Sine(c.frames, c.channels, c.rate, 330.0, 0.5);
        ASSERT_TRUE(audio_test::WriteSound(PathOf(c.file), c.format, c.channels, c.rate, written));

        std::string error;
        auto clip = AudioClip::Load(PathOf(c.file), &error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->SampleCount(), c.frames);
        EXPECT_EQ(clip->Channels(), c.channels);
        EXPECT_EQ(clip->Frequency(), c.rate);
        EXPECT_FLOAT_EQ(clip->Length(), static_cast<float>(c.frames) / c.rate);
        EXPECT_EQ(clip->Name(), std::filesystem::path(c.file).stem().string());
        EXPECT_EQ(clip->Path(), PathOf(c.file));
        EXPECT_FALSE(clip->IsLoaded());

        ASSERT_TRUE(clip->Preload());
        EXPECT_TRUE(clip->IsLoaded());
        const std::vector<float>& read = clip->FloatSamples();
        ASSERT_EQ(read.size(), written.size());
        // Keeping the largest error gives one check per file, whose failure shows how far off the
        // samples were.
        float worst = 0;
        // Skip the codec's start-up for the lossy format; compare the middle.
        for (std::size_t i = read.size() / 4; i < read.size() * 3 / 4; ++i)
            worst = std::max(worst, std::abs(read[i] - written[i]));
        EXPECT_LT(worst, c.tolerance);

        clip->Unload();
        EXPECT_FALSE(clip->IsLoaded());
        EXPECT_EQ(clip->SampleCount(), c.frames);                // the format stays known
        EXPECT_EQ(clip->FloatSamples().size(), written.size());  // and the samples come back on use
        EXPECT_TRUE(clip->IsLoaded());
    }
}

TEST_F(AudioClipTest, SixteenBitSamplesComeBackExactly) {
    // Both ends of the 16-bit range and the smallest steps around zero, where scaling or rounding
    // on the way would show.
    const std::vector<std::int16_t> written = {0, 16384, -16384, 32767, -32768, 1, -1};
    SF_INFO info{};
    info.samplerate = 8000;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(PathOf("exact.wav").c_str(), SFM_WRITE, &info);
    ASSERT_TRUE(f);
    // Written as shorts, so no float conversion comes before the one under test. The count is in
    // frames, which equals samples for one channel, and the file must be closed before it is read.
    sf_writef_short(f, written.data(), static_cast<sf_count_t>(written.size()));
    sf_close(f);
    auto clip = AudioClip::Load(PathOf("exact.wav"));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Int16Samples(), written);
}

TEST_F(AudioClipTest, UnreadableFilesGiveNoClipAndSayWhy) {
    // The temporary stream closes at the end of the statement, so the text is on disk before Load
    // looks at it.
    std::ofstream(PathOf("not_sound.wav")) << "this is not a sound file";
    for (const std::string name : {"missing.wav", "not_sound.wav"}) {
        SCOPED_TRACE(name);
        std::string error;
        EXPECT_FALSE(AudioClip::Load(PathOf(name), &error));
        EXPECT_NE(error.find(PathOf(name)), std::string::npos) << error;
        EXPECT_FALSE(AudioClip::Load(PathOf(name)));  // without an error slot too
    }
}

TEST_F(AudioClipTest, FileRemovedBeforeLoadingIsAnErrorLine) {
    ASSERT_TRUE(audio_test::WriteSound(PathOf("gone.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000,
                                       audio_test::Sine(800, 1, 8000, 200, 0.3)));
    // Load succeeds on the format alone. The samples are read from the path later, so removing the
    // file in between makes Preload fail.
    auto clip = AudioClip::Load(PathOf("gone.wav"));
    ASSERT_TRUE(clip);
    std::filesystem::remove(PathOf("gone.wav"));
    engine::LogCapture cap;
    EXPECT_FALSE(clip->Preload());
    EXPECT_FALSE(clip->IsLoaded());
    // Asking for samples that cannot be read gives an empty vector, so callers must be ready for
    // one even on a non-null clip.
    EXPECT_TRUE(clip->FloatSamples().empty());
    EXPECT_TRUE(cap.Contains("gone.wav"));
}

TEST(AudioClipMemoryTest, ClipsFromSamplesAreLoadedAndChecked) {
    // 1600 floats over 2 channels are 800 frames, and at 8000 per second that is 0.1 s.
    auto clip = AudioClip::FromSamples("tone", 2, 8000, std::vector<float>(1600, 0.25f));
    ASSERT_TRUE(clip);
    EXPECT_TRUE(clip->IsLoaded());
    EXPECT_EQ(clip->SampleCount(), 800);
    EXPECT_FLOAT_EQ(clip->Length(), 0.1f);
    EXPECT_TRUE(clip->Path().empty());
    clip->Unload();  // nothing to read it back from, so it keeps its samples
    EXPECT_TRUE(clip->IsLoaded());

    // Three floats do not divide into stereo frames, so the clip is refused rather than cut short.
    EXPECT_FALSE(AudioClip::FromSamples("odd", 2, 8000, std::vector<float>(3)));
    EXPECT_FALSE(AudioClip::FromSamples("no channels", 0, 8000, {}));
    EXPECT_FALSE(AudioClip::FromSamples("no rate", 1, 0, {0.0f}));
}

}  // namespace
