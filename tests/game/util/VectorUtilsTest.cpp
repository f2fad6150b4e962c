/*
 * Covers small math helpers: angles and lengths of 2D vectors, random ranges, percentages, a
 * quadratic curve and layer mask tests. The vector setters change their argument in place, so
 * those checks read the same variable after the call. Much of the rest fixes edge behaviour that
 * callers could trip over, such as negative zero, zero vectors, factors outside 0 to 1 and layer
 * numbers outside 0 to 31.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/core/Random.h"
#include "game/util/Bezier.h"
#include "game/util/LayerMaskUtils.h"
#include "game/util/VectorUtils.h"

using engine::Vec2;
using engine::Vec3;
using game::VectorUtils;

namespace {

constexpr float PI = 3.14159265358979f;

// Plain atan2 gives -pi for (-1, -0.0), so the expected +pi means a negative zero has to be
// treated as zero. A y that is really below zero, such as -1e-7, still lands next to -pi.
TEST(VectorUtils, AnglesOfVectors) {
    struct Case {
        Vec2 v;
        float rad;
    };
    const Case cases[] = {
        {{1, 0}, 0},         {{0, 1}, PI / 2}, {{-1, 0}, PI},     {{0, -1}, -PI / 2},
        {{1, 1}, PI / 4},    {{0, 0}, 0},      {{-1, -0.0f}, PI},  // (-pi, pi]: never -pi
        {{-1, -1e-7f}, -PI},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(VectorUtils::GetRad(c.v), c.rad, 1e-6f) << c.v.x << "," << c.v.y;
        EXPECT_NEAR(VectorUtils::GetDeg(c.v), c.rad * 57.29578f, 1e-4f);
    }
    EXPECT_GT(VectorUtils::GetRad(Vec2(-1, -0.0f)), 0.0f);
}

TEST(VectorUtils, InPlaceMagnitudeAndDirection) {
    Vec2 v(3, 4);
    VectorUtils::SetMag(v, 10);
    EXPECT_NEAR(v.x, 6, 1e-5f);
    EXPECT_NEAR(v.y, 8, 1e-5f);

    // A zero vector counts as having angle 0, so giving it a length makes it point along +x.
    Vec2 zero(0, 0);
    VectorUtils::SetMag(zero, 2);
    EXPECT_EQ(zero, Vec2(2, 0));

    // One vector on each side of the limit: length 10 is scaled down to 5, length 0.5 must stay as
    // it is.
    Vec2 longer(6, 8), shorter(0.3f, 0.4f);
    VectorUtils::ClampMag(longer, 5);
    VectorUtils::ClampMag(shorter, 5);
    EXPECT_NEAR(longer.x, 3, 1e-5f);
    EXPECT_NEAR(longer.y, 4, 1e-5f);
    EXPECT_NEAR(shorter.x, 0.3f, 1e-6f);
    EXPECT_NEAR(shorter.y, 0.4f, 1e-6f);

    // Turning keeps the length of 2, first to pi and then, from that result, to 90 degrees.
    Vec2 turned(0, 2);
    VectorUtils::SetRad(turned, PI);
    EXPECT_NEAR(turned.x, -2, 1e-5f);
    EXPECT_NEAR(turned.y, 0, 1e-5f);
    VectorUtils::SetDeg(turned, 90);
    EXPECT_NEAR(turned.x, 0, 1e-5f);
    EXPECT_NEAR(turned.y, 2, 1e-5f);

    Vec2 any(5, 5);
    VectorUtils::SetRadMag(any, -PI / 2, 3);
    EXPECT_NEAR(any.x, 0, 1e-5f);
    EXPECT_NEAR(any.y, -3, 1e-5f);
}

TEST(VectorUtils, RandomRangesIncludeBothEnds) {
    engine::Random::Seed(7);
    // Collects the distinct values, so the comparison below proves that both 1 and 3 are
    // reachable, not merely that nothing falls outside.
    std::set<int> seen;
    for (int i = 0; i < 300; ++i) {
        const int n = VectorUtils::Random(glm::ivec2(1, 3));
        ASSERT_GE(n, 1);
        ASSERT_LE(n, 3);
        seen.insert(n);
    }
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
    EXPECT_EQ(VectorUtils::Random(glm::ivec2(4, 4)), 4);
    for (int i = 0; i < 300; ++i) {
        const float f = VectorUtils::Random(Vec2(2, 5));
        ASSERT_GE(f, 2.0f);
        ASSERT_LE(f, 5.0f);
    }
    EXPECT_EQ(VectorUtils::Random(Vec2(3, 3)), 3.0f);
    // The upper end is the largest int, so an exclusive bound computed as max + 1 in int would
    // overflow. A wrapped result would show up as a value below the lower end.
    const int top = VectorUtils::Random(glm::ivec2(2147483640, 2147483647));
    EXPECT_GE(top, 2147483640);
}

// The two helpers are inverses: PercentOf turns 25 into (25 - 10) / (20 - 10) = 1.5, and PercentBy
// turns a factor of 2 into 10 + 2 * 10 = 30.
TEST(VectorUtils, PercentsAreNotLimited) {
    EXPECT_FLOAT_EQ(VectorUtils::PercentOf(Vec2(10, 20), 25), 1.5f);
    EXPECT_FLOAT_EQ(VectorUtils::PercentOf(Vec2(10, 20), 15), 0.5f);
    EXPECT_FLOAT_EQ(VectorUtils::PercentOf(Vec2(10, 20), 0), -1.0f);
    EXPECT_FLOAT_EQ(VectorUtils::PercentBy(Vec2(10, 20), 0.5f), 15.0f);
    EXPECT_FLOAT_EQ(VectorUtils::PercentBy(Vec2(10, 20), 2.0f), 30.0f);
    EXPECT_FLOAT_EQ(VectorUtils::PercentBy(Vec2(10, 20), -1.0f), 0.0f);
}

// At t = 2 the weights are 1, -4 and 4, so the result is -4 * (1, 2, 0) + 4 * (2, 0, 4) = (4, -8,
// 16), well past the last point.
TEST(Bezier, QuadPassesItsEndsAndIsNotLimited) {
    const Vec3 p0(0, 0, 0), p1(1, 2, 0), p2(2, 0, 4);
    EXPECT_EQ(game::Bezier::Quad(p0, p1, p2, 0), p0);
    EXPECT_EQ(game::Bezier::Quad(p0, p1, p2, 1), p2);
    EXPECT_EQ(game::Bezier::Quad(p0, p1, p2, 0.5f), Vec3(1, 1, 1));
    EXPECT_EQ(game::Bezier::Quad(p0, p1, p2, 2), Vec3(4, -8, 16));  // (1-t)^2 p0 + 2(1-t)t p1 + t^2 p2
}

// With the mask read as signed, bit 31 is the sign bit, and a layer that selects it is reported as
// not included even when the bit is set.
TEST(LayerMaskUtils, IncludesReadsTheMaskAsSigned) {
    const engine::LayerMask all = engine::LayerMask::All();
    for (int layer = 0; layer <= 30; ++layer)
        EXPECT_TRUE(game::LayerMaskUtils::Includes(all, layer)) << layer;
    EXPECT_FALSE(game::LayerMaskUtils::Includes(all, 31));
    EXPECT_FALSE(game::LayerMaskUtils::Includes(engine::LayerMask(1u << 31), 31));

    // Bits 7 and 8 are set. Layers 39 and 40 reach them by dropping 32, and -25 by adding it.
    const engine::LayerMask some((1u << 7) | (1u << 8));
    struct Case {
        int layer;
        bool included;
    };
    const Case cases[] = {
        {7, true},   {8, true},   {6, false}, {0, false}, {39, true},  // layers wrap modulo 32
        {40, true},  {-25, true},                                      // -25 wraps to bit 7
        {-1, false},                                                   // bit 31
    };
    for (const Case& c : cases)
        EXPECT_EQ(game::LayerMaskUtils::Includes(some, c.layer), c.included) << c.layer;
    // An empty mask includes nothing, not even layer 0.
    EXPECT_FALSE(game::LayerMaskUtils::Includes(engine::LayerMask(), 0));
    EXPECT_TRUE(game::LayerMaskUtils::Includes(engine::LayerMask(0xFFFFFFFFu), -2));  // bit 30
}

}  // namespace
