#pragma once

#include <gtest/gtest.h>
#include <sndfile.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace audio_test {

inline constexpr double PI = 3.14159265358979323846;

// A private folder under the test temp dir, removed with the fixture.
class AudioFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "rubble-audio-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

    std::filesystem::path dir_;
};

// Interleaved sine samples (each channel a little quieter than the one before).
inline std::vector<float> Sine(int frames, int channels, int rate, double freq, double amplitude) {
    std::vector<float> s(static_cast<std::size_t>(frames) * channels);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            s[static_cast<std::size_t>(i) * channels + c] =
                static_cast<float>(amplitude * (1.0 - 0.1 * c) * std::sin(2 * PI * freq * i / rate));
    return s;
}

// Writes samples with libsndfile; format is an SF_FORMAT_* major | subtype.
inline bool WriteSound(const std::string& path, int format, int channels, int rate,
                       const std::vector<float>& samples) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) return false;
    const sf_count_t frames = static_cast<sf_count_t>(samples.size() / channels);
    const bool ok = sf_writef_float(f, samples.data(), frames) == frames;
    sf_close(f);
    return ok;
}

// Largest sample magnitude of a sound file, and its frame count; -1 when unreadable.
struct FilePeak {
    float peak = -1.0f;
    std::int64_t frames = 0;
};
inline FilePeak ReadPeak(const std::string& path, std::int64_t fromFrame = 0, std::int64_t toFrame = -1) {
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) return {};
    std::vector<float> data(static_cast<std::size_t>(info.frames) * info.channels);
    sf_readf_float(f, data.data(), info.frames);
    sf_close(f);
    if (toFrame < 0 || toFrame > info.frames) toFrame = info.frames;
    FilePeak r{0.0f, info.frames};
    for (std::int64_t i = fromFrame * info.channels; i < toFrame * info.channels; ++i)
        r.peak = std::max(r.peak, std::abs(data[static_cast<std::size_t>(i)]));
    return r;
}

// Largest magnitude of each channel of a sound file (empty when unreadable).
inline std::vector<float> ReadChannelPeaks(const std::string& path) {
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) return {};
    std::vector<float> data(static_cast<std::size_t>(info.frames) * info.channels);
    sf_readf_float(f, data.data(), info.frames);
    sf_close(f);
    std::vector<float> peaks(static_cast<std::size_t>(info.channels), 0.0f);
    for (std::size_t i = 0; i < data.size(); ++i)
        peaks[i % peaks.size()] = std::max(peaks[i % peaks.size()], std::abs(data[i]));
    return peaks;
}

// A mono sine clip made in memory.
inline std::shared_ptr<engine::AudioClip> SineClip(int frames, int rate = 44100, double freq = 440.0,
                                                   double amplitude = 0.5) {
    return engine::AudioClip::FromSamples("sine", 1, rate, Sine(frames, 1, rate, freq, amplitude));
}

}  // namespace audio_test
