#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/core/Random.h"

using engine::Random;

TEST(RandomTest, SameSeedSameSequence) {
    auto draw = [](uint64_t seed) {
        Random::Seed(seed);
        std::vector<float> out;
        for (int i = 0; i < 64; ++i) {
            out.push_back(Random::Value());
            out.push_back(static_cast<float>(Random::Range(0, 1000)));
            out.push_back(Random::Range(-5.f, 5.f));
            out.push_back(Random::InsideUnitSphere().x);
            out.push_back(Random::Rotation().w);
        }
        return out;
    };
    EXPECT_EQ(draw(7), draw(7));
    EXPECT_NE(draw(7), draw(8));
    // Seed 0 is a valid seed, not a stuck generator.
    Random::Seed(0);
    EXPECT_NE(Random::NextU32(), Random::NextU32());
}

TEST(RandomTest, IntegerRangeExcludesTheUpperEnd) {
    Random::Seed(11);
    std::array<int, 4> hits{};
    for (int i = 0; i < 20000; ++i) {
        int v = Random::Range(-1, 2);
        ASSERT_GE(v, -1);
        ASSERT_LT(v, 2);
        hits[v + 1]++;
    }
    EXPECT_GT(hits[0], 6000);
    EXPECT_GT(hits[1], 6000);
    EXPECT_GT(hits[2], 6000);
    // An empty or reversed range gives its lower end.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 3), 5);
}

TEST(RandomTest, FloatRangeIncludesBothEnds) {
    // Each end has a chance of 1 in 2^24 per draw; a fixed seed makes the outcome repeatable.
    Random::Seed(3);
    bool sawLow = false, sawHigh = false;
    float lowest = 10, highest = -10;
    for (int i = 0; i < (1 << 27) && !(sawLow && sawHigh); ++i) {
        float v = Random::Range(2.f, 6.f);
        ASSERT_GE(v, 2.f);
        ASSERT_LE(v, 6.f);
        sawLow |= v == 2.f;
        sawHigh |= v == 6.f;
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    EXPECT_TRUE(sawLow) << "lowest " << lowest;
    EXPECT_TRUE(sawHigh) << "highest " << highest;
}

TEST(RandomTest, ShapesStayInsideTheirBounds) {
    Random::Seed(5);
    for (int i = 0; i < 2000; ++i) {
        EXPECT_LE(glm::length(Random::InsideUnitSphere()), 1.0f + 1e-6f);
        EXPECT_NEAR(glm::length(Random::OnUnitSphere()), 1.0f, 1e-5f);
        EXPECT_LE(glm::length(Random::InsideUnitCircle()), 1.0f + 1e-6f);
        EXPECT_NEAR(glm::length(Random::Rotation()), 1.0f, 1e-5f);
    }
}

// A vector's components are drawn in a fixed order, whatever the compiler does with the order
// of a call's arguments (g++ and clang differ), so one seed gives one game in every build.
TEST(Random, VectorsDrawTheirComponentsInOneOrderInEveryBuild) {
    int checked = 0;
    for (uint64_t seed = 1; seed < 50 && checked < 5; ++seed) {
        Random::Seed(seed);
        const float first = Random::Range(-1.f, 1.f), second = Random::Range(-1.f, 1.f),
                    third = Random::Range(-1.f, 1.f);
        if (first * first + second * second + third * third > 1.0f) continue;  // the first try is taken
        Random::Seed(seed);
        EXPECT_EQ(Random::InsideUnitSphere(), glm::vec3(third, second, first)) << seed;
        Random::Seed(seed);
        EXPECT_EQ(Random::InsideUnitCircle(), glm::vec2(second, first)) << seed;
        ++checked;
    }
    EXPECT_EQ(checked, 5);
}
