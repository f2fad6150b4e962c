// The sound effects synthesised into the build tree: present, in the game's format, and
// free of clicks at their edges (or, for loops, at the loop point).
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioClip.h"

namespace {

using engine::AudioClip;

struct Expected {
    const char* name;
    bool loop;
    float minSeconds, maxSeconds;
};

const Expected SOUNDS[] = {
    {"engine_loop", true, 1.0f, 1.0f}, {"reverse_beep", true, 1.0f, 1.0f},
    {"music_loop", true, 8.0f, 16.0f}, {"engine_start", false, 0.5f, 3.0f},
    {"crunch", false, 0.1f, 1.0f},     {"break", false, 0.1f, 1.0f},
    {"stress", false, 0.2f, 1.5f},     {"coin", false, 0.1f, 1.0f},
    {"sell", false, 0.2f, 1.5f},       {"click", false, 0.01f, 0.2f},
    {"whoosh", false, 0.2f, 1.5f},     {"pop_in", false, 0.05f, 0.5f},
    {"pop_out", false, 0.05f, 0.5f},   {"cannon", false, 0.3f, 2.0f},
    {"explosion", false, 0.5f, 3.0f},  {"hit_marker", false, 0.03f, 0.5f},
    {"upgrade", false, 0.3f, 2.0f},    {"negative", false, 0.1f, 1.0f},
    {"reward", false, 0.2f, 1.5f},     {"finish", false, 0.5f, 3.0f},
};

TEST(GeneratedSoundsTest, EverySoundIsThereAndCleanAtItsEdges) {
    for (const Expected& e : SOUNDS) {
        SCOPED_TRACE(e.name);
        std::string error;
        auto clip = AudioClip::Load(std::string(RUBBLE_GENERATED_DIR) + "/sounds/" + e.name + ".wav", &error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->Channels(), 1);
        EXPECT_EQ(clip->Frequency(), 44100);
        EXPECT_GE(clip->Length(), e.minSeconds);
        EXPECT_LE(clip->Length(), e.maxSeconds);

        const std::vector<float>& s = clip->FloatSamples();
        ASSERT_GT(s.size(), 2u);
        float peak = 0, largestStep = 0;
        for (std::size_t i = 0; i < s.size(); ++i) {
            peak = std::max(peak, std::abs(s[i]));
            if (i) largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
        }
        EXPECT_GT(peak, 0.3f);   // audible
        EXPECT_LT(peak, 0.95f);  // and not clipped
        if (e.loop) {
            // Going round the loop is no bigger a step than any inside it.
            EXPECT_LE(std::abs(s.front() - s.back()), largestStep);
        } else {
            EXPECT_LT(std::abs(s.front()), 0.01f);
            EXPECT_LT(std::abs(s.back()), 0.01f);
        }
    }
}

TEST(GeneratedSoundsTest, TheEngineLoopRepeatsItsFiringCycle) {
    // A whole number of firing periods (630 frames) makes pitch changes sound natural and
    // the loop seamless: one period later the waveform is nearly the same.
    auto clip = AudioClip::Load(std::string(RUBBLE_GENERATED_DIR) + "/sounds/engine_loop.wav");
    ASSERT_TRUE(clip);
    ASSERT_EQ(clip->SampleCount() % 630, 0);
    const std::vector<float>& s = clip->FloatSamples();
    double same = 0, shifted = 0, energy = 0;
    for (std::size_t i = 0; i + 1260 < s.size(); ++i) {
        same += std::abs(s[i] - s[i + 1260]);  // two firing periods: the whole four-stroke cycle
        shifted += std::abs(s[i] - s[i + 300]);
        energy += std::abs(s[i]);
    }
    EXPECT_LT(same, 0.5 * shifted);
    EXPECT_GT(energy, 0.0);
}

}  // namespace
