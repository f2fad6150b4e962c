/*
 * Pins down a keyframe curve from evaluation to storage. A key is time, value, incoming slope and
 * outgoing slope, with omitted slopes read as zero. Between keys the value follows a cubic Hermite
 * segment; outside them the time is first mapped back into the key range by the wrap mode of that
 * end. The remaining tests cover how keys are ordered and replaced, and how JSON is read, written
 * and refused. Curves are compared whole, so keys and both wrap modes must match.
 */
#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>

#include "engine/anim/Curve.h"

namespace engine {
namespace {

using Wrap = Curve::WrapMode;

TEST(CurveTest, EmptyIsZeroAndOneKeyIsConstant) {
    EXPECT_FLOAT_EQ(Curve().Evaluate(0.3f), 0.0f);
    // One key spans no time, so there is nothing to loop or mirror over. Both wrap modes and the
    // slopes of 5 must have no effect.
    Curve single({{2.0f, 7.0f, 5.0f, 5.0f}}, Wrap::Loop, Wrap::PingPong);
    for (float t : {-10.0f, 0.0f, 2.0f, 3.5f, 100.0f}) EXPECT_FLOAT_EQ(single.Evaluate(t), 7.0f) << t;
    EXPECT_FLOAT_EQ(Curve::Constant(-1.5f).Evaluate(42.0f), -1.5f);
}

TEST(CurveTest, PassesThroughEveryKey) {
    // The slopes differ on the two sides of the middle key, so a key's value must hold whatever
    // its tangents are.
    const Curve curve({{0.0f, 1.0f, 0.0f, 3.0f}, {0.4f, -2.0f, 1.0f, -4.0f}, {1.0f, 5.0f, 2.0f, 0.0f}});
    for (const Curve::Key& key : curve.Keys())
        EXPECT_FLOAT_EQ(curve.Evaluate(key.time), key.value) << key.time;
}

TEST(CurveTest, HermiteSegmentsUseSlopesScaledByTheSegmentLength) {
    // s = 0.25 into a 2-second segment: h10 * 2 * 2 + h01 * 1 + h11 * 2 * -1
    // = 0.140625 * 4 + 0.15625 - 0.046875 * -2 = 0.8125.
    const Curve curve({{0.0f, 0.0f, 0.0f, 2.0f}, {2.0f, 1.0f, -1.0f, 0.0f}});
    EXPECT_NEAR(curve.Evaluate(0.5f), 0.8125f, 1e-6f);
    // Flat ends: smoothstep, 3s^2 - 2s^3.
    EXPECT_NEAR(Curve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f).Evaluate(0.25f), 0.15625f, 1e-6f);
    // Halfway between t = 2 and t = 4 the ease is at 0.5, so the value is 10 + 0.5 * 10 = 15.
    EXPECT_NEAR(Curve::EaseInOut(2.0f, 10.0f, 4.0f, 20.0f).Evaluate(3.0f), 15.0f, 1e-5f);
    // Matching slopes make a straight line.
    const Curve line = Curve::Linear(0.0f, 1.0f, 2.0f, 5.0f);
    // The slope is (5 - 1) / 2 = 2, so t = 0.5 gives 1 + 2 * 0.5 = 2.
    EXPECT_NEAR(line.Evaluate(0.5f), 2.0f, 1e-6f);
    EXPECT_NEAR(line.Evaluate(1.5f), 4.0f, 1e-6f);
}

TEST(CurveTest, InfiniteTangentsMakeSteps) {
    const float inf = std::numeric_limits<float>::infinity();
    // Only the first key's outgoing slope is infinite. Fed into the Hermite sum it would give
    // infinity or NaN, so the segment has to hold the left value until the next key's own time.
    const Curve curve({{0.0f, 1.0f, 0.0f, inf}, {1.0f, 3.0f, 0.0f, 0.0f}});
    EXPECT_FLOAT_EQ(curve.Evaluate(0.99f), 1.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(1.0f), 3.0f);
}

// The line v = t - 1 keyed from t = 1 to t = 3, so the value shows where a time wrapped to.
TEST(CurveTest, WrapModesBeyondTheKeys) {
    // The span is 2 s. Looping t = 5 is 4 s past the first key, a whole number of spans, so it
    // lands on the first key with value 0 and not on the last. PingPong repeats every 4 s: t = 5.5
    // is 4.5 s in, which leaves 0.5 s and value 0.5, while t = 7 is 6 s in and lands on the far
    // end, 2. Times before the first key count backwards, so looping t = 0.5 gives 2.5 and value
    // 1.5.
    const struct {
        Wrap pre;
        Wrap post;
        float time;
        float expected;
    } cases[] = {
        {Wrap::Clamp, Wrap::Clamp, 0.0f, 0.0f},
        {Wrap::Clamp, Wrap::Clamp, 5.0f, 2.0f},
        {Wrap::Loop, Wrap::Clamp, 0.5f, 1.5f},
        {Wrap::Loop, Wrap::Clamp, -3.5f, 1.5f},
        {Wrap::Clamp, Wrap::Loop, 3.5f, 0.5f},
        {Wrap::Clamp, Wrap::Loop, 5.0f, 0.0f},
        {Wrap::Clamp, Wrap::Loop, 8.25f, 1.25f},
        {Wrap::PingPong, Wrap::Clamp, 0.5f, 0.5f},
        {Wrap::PingPong, Wrap::Clamp, -2.0f, 1.0f},
        {Wrap::Clamp, Wrap::PingPong, 3.5f, 1.5f},
        {Wrap::Clamp, Wrap::PingPong, 5.5f, 0.5f},
        {Wrap::Clamp, Wrap::PingPong, 7.0f, 2.0f},
        // Each end follows its own mode.
        {Wrap::Loop, Wrap::PingPong, 0.5f, 1.5f},
        {Wrap::Loop, Wrap::PingPong, 3.5f, 1.5f},
        {Wrap::PingPong, Wrap::Loop, 0.5f, 0.5f},
        {Wrap::PingPong, Wrap::Loop, 3.5f, 0.5f},
        // Inside the keys the modes do nothing.
        {Wrap::Loop, Wrap::Loop, 2.5f, 1.5f},
        {Wrap::PingPong, Wrap::PingPong, 3.0f, 2.0f},
    };
    for (const auto& c : cases) {
        Curve curve = Curve::Linear(1.0f, 0.0f, 3.0f, 2.0f);
        curve.SetPreWrap(c.pre);
        curve.SetPostWrap(c.post);
        EXPECT_NEAR(curve.Evaluate(c.time), c.expected, 1e-5f)
            << Curve::WrapModeName(c.pre) << "/" << Curve::WrapModeName(c.post) << " at " << c.time;
    }
}

TEST(CurveTest, KeysStaySortedWithOneKeyPerTime) {
    // Given out of order and with t = 1 twice: the constructor sorts the keys and merges equal
    // times.
    Curve curve({{1.0f, 10.0f}, {0.0f, 0.0f}, {1.0f, 11.0f}});
    ASSERT_EQ(curve.Keys().size(), 2u);
    EXPECT_FLOAT_EQ(curve.Keys()[1].value, 11.0f);  // the last given wins

    // The result is the key's index after sorting: 0.5 falls between 0 and 1. Replacing a key
    // returns the same index and leaves the count alone, and a time past the end returns the last
    // index.
    EXPECT_EQ(curve.AddKey({0.5f, 5.0f}), 1u);
    EXPECT_EQ(curve.AddKey({0.5f, 6.0f}), 1u);  // replaces
    ASSERT_EQ(curve.Keys().size(), 3u);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 6.0f);
    EXPECT_EQ(curve.AddKey({2.0f, 0.0f}), 3u);
}

TEST(CurveTest, JsonAcceptsEveryKeyFormAndRoundTrips) {
    const char* texts[] = {
        R"({"keys": [[0, 1, 0, 2], [2, 3, -1, 0]], "preWrap": "PingPong", "postWrap": "Loop"})",
        R"({"keys": [{"t": 0, "v": 1, "out": 2}, {"t": 2, "v": 3, "in": -1}], "postWrap": "Loop",
            "preWrap": "PingPong"})",
    };
    // Both texts describe this curve. The object form leaves out the first key's \"in\" and the
    // second's \"out\", which must read as 0, and its fields come in another order.
    const Curve expected({{0.0f, 1.0f, 0.0f, 2.0f}, {2.0f, 3.0f, -1.0f, 0.0f}}, Wrap::PingPong, Wrap::Loop);
    for (const char* text : texts) {
        Curve curve;
        std::string error;
        ASSERT_TRUE(Curve::FromJson(nlohmann::json::parse(text), curve, error)) << error;
        EXPECT_EQ(curve, expected) << text;
    }

    Curve bare;
    std::string error;
    // An array without the enclosing object is accepted too. Its keys are sorted on reading,
    // slopes default to 0 and both ends clamp.
    ASSERT_TRUE(Curve::FromJson(nlohmann::json::parse("[[1, 4], [0, 2]]"), bare, error)) << error;
    EXPECT_EQ(bare, Curve({{0.0f, 2.0f}, {1.0f, 4.0f}}));
    EXPECT_EQ(bare.PreWrap(), Wrap::Clamp);
    EXPECT_EQ(bare.PostWrap(), Wrap::Clamp);

    Curve again;
    ASSERT_TRUE(Curve::FromJson(expected.ToJson(), again, error)) << error;
    EXPECT_EQ(again, expected);
    EXPECT_EQ(expected.ToJson()["postWrap"], "Loop");
}

TEST(CurveTest, JsonErrorsSayWhereAndWhat) {
    // Each expected text is searched for inside the message, so the message may say more. Paths
    // count from zero and reach the component: keys[1][1] is the value of the second key. Two keys
    // at one time are refused here, although the constructor merges them. 1e300 is a valid double
    // in JSON but does not fit a float.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"5", "expected a curve"},
        {"{}", "a curve needs \"keys\""},
        {R"({"keys": 3})", "keys: expected an array of keys"},
        {R"({"keys": [], "postWrap": "Repeat"})", "postWrap: expected \"Clamp\", \"Loop\" or \"PingPong\""},
        {R"({"keys": [], "preWrap": 1})", "preWrap: expected"},
        {R"({"keys": [], "prewrap": "Loop"})", "unknown field \"prewrap\""},
        {R"({"keys": [[0, 1, 2]]})", "keys[0]: expected [t, v] or [t, v, in, out]"},
        {R"({"keys": [[0, 1], [1, "x"]]})", "keys[1][1]: expected a number"},
        {R"([{"t": 0}])", "[0]: a key needs \"t\" and \"v\""},
        {R"([{"t": 0, "v": 1, "slope": 2}])", "[0]: unknown field \"slope\""},
        {R"([[0, 0], {"t": 1, "v": true}])", "[1].v: expected a number"},
        {R"([[0, 1], [0.5, 2], [0, 3]])", "[2]: time 0 is already used by [0]"},
        {R"([[0, 1e300]])", "[0][1]: number out of range"},
        {R"(["a"])", "[0]: expected a key"},
    };
    for (const auto& c : cases) {
        // Starting from a recognisable curve shows a partial write: any key or wrap mode stored
        // before the error was found would break the final comparison.
        Curve curve = Curve::Constant(9.0f);
        std::string error;
        EXPECT_FALSE(Curve::FromJson(nlohmann::json::parse(c.text), curve, error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " gave: " << error;
        EXPECT_EQ(curve, Curve::Constant(9.0f)) << "a failed read must leave the curve alone: " << c.text;
    }
}

}  // namespace
}  // namespace engine
