/*
 * Checks the easing curves against fixed numbers at the start, middle and end, with a second table
 * at a quarter for curves whose middle value says too little. One table with a row per kind drives
 * both the curve test and the name round trip, so a new kind has to be added there. The other
 * tests cover clamped time, unknown kinds and the numbering.
 */
#include <gtest/gtest.h>

#include "engine/tween/Ease.h"

namespace engine {
namespace {

// Values worked out by hand from the closed forms (Back s = 1.70158, Elastic period 0.3,
// Flash with five swings), so a slip in a formula shows up as a wrong number here.
struct EaseCase {
    EaseKind kind;
    float atHalf;
};

// Samples of the arithmetic at 0.5: OutQuad is 1 - 0.5 * 0.5 = 0.75, InExpo is 2^-5 = 0.03125, and
// InBack is 0.25 * (2.70158 * 0.5 - 1.70158) = -0.0876975. Unset has the OutQuad value because it
// plays as that ease.
constexpr EaseCase EASES[] = {
    {EaseKind::Unset, 0.75f},          {EaseKind::Linear, 0.5f},       {EaseKind::InSine, 0.2928932f},
    {EaseKind::OutSine, 0.7071068f},   {EaseKind::InOutSine, 0.5f},    {EaseKind::InQuad, 0.25f},
    {EaseKind::OutQuad, 0.75f},        {EaseKind::InOutQuad, 0.5f},    {EaseKind::InCubic, 0.125f},
    {EaseKind::OutCubic, 0.875f},      {EaseKind::InOutCubic, 0.5f},   {EaseKind::InQuart, 0.0625f},
    {EaseKind::OutQuart, 0.9375f},     {EaseKind::InOutQuart, 0.5f},   {EaseKind::InQuint, 0.03125f},
    {EaseKind::OutQuint, 0.96875f},    {EaseKind::InOutQuint, 0.5f},   {EaseKind::InExpo, 0.03125f},
    {EaseKind::OutExpo, 0.96875f},     {EaseKind::InOutExpo, 0.5f},    {EaseKind::InCirc, 0.1339746f},
    {EaseKind::OutCirc, 0.8660254f},   {EaseKind::InOutCirc, 0.5f},    {EaseKind::InElastic, -0.015625f},
    {EaseKind::OutElastic, 1.015625f}, {EaseKind::InOutElastic, 0.5f}, {EaseKind::InBack, -0.0876975f},
    {EaseKind::OutBack, 1.0876975f},   {EaseKind::InOutBack, 0.5f},    {EaseKind::InBounce, 0.234375f},
    {EaseKind::OutBounce, 0.765625f},  {EaseKind::InOutBounce, 0.5f},  {EaseKind::Flash, 0.5f},
    {EaseKind::InFlash, 0.25f},        {EaseKind::OutFlash, 0.75f},    {EaseKind::InOutFlash, 0.5f},
};

TEST(EaseTest, EveryEaseAtStartMiddleAndEnd) {
    // Stops the test when a kind has been added without a row, since the loop would otherwise pass
    // over it silently.
    ASSERT_EQ(std::size(EASES), static_cast<std::size_t>(Ease::KIND_COUNT));
    for (const EaseCase& c : EASES) {
        SCOPED_TRACE(std::string(Ease::Name(c.kind)));
        EXPECT_NEAR(Ease::Evaluate(c.kind, 0.0f), 0.0f, 1e-6f);
        EXPECT_NEAR(Ease::Evaluate(c.kind, 0.5f), c.atHalf, 1e-5f);
        EXPECT_NEAR(Ease::Evaluate(c.kind, 1.0f), 1.0f, 1e-6f);
    }
}

// Every in-out ease is 0.5 in the middle, so a quarter checks that the halves are the right ones.
TEST(EaseTest, InOutEasesAtAQuarter) {
    // Here atHalf holds the value at a quarter. For InOutQuad it is half of InQuad at its middle,
    // 0.25 / 2 = 0.125. InOutBack and InOutElastic do not follow that halving, so their numbers
    // cannot be derived from the table above. Flash is included because at the middle it equals
    // Linear.
    const EaseCase quarter[] = {
        {EaseKind::InOutSine, 0.1464466f},  {EaseKind::InOutQuad, 0.125f},
        {EaseKind::InOutCubic, 0.0625f},    {EaseKind::InOutQuart, 0.03125f},
        {EaseKind::InOutQuint, 0.015625f},  {EaseKind::InOutExpo, 0.015625f},
        {EaseKind::InOutCirc, 0.0669873f},  {EaseKind::InOutElastic, 0.0119694f},
        {EaseKind::InOutBack, -0.0996818f}, {EaseKind::InOutBounce, 0.1171875f},
        {EaseKind::InOutFlash, 0.125f},     {EaseKind::Flash, 0.8535534f},
    };
    for (const EaseCase& c : quarter) {
        SCOPED_TRACE(std::string(Ease::Name(c.kind)));
        EXPECT_NEAR(Ease::Evaluate(c.kind, 0.25f), c.atHalf, 1e-5f);
    }
}

TEST(EaseTest, TimeIsClampedAndUnknownKindsPlayAsTheDefault) {
    EXPECT_FLOAT_EQ(Ease::Evaluate(EaseKind::InQuad, -1.0f), 0.0f);
    EXPECT_FLOAT_EQ(Ease::Evaluate(EaseKind::InQuad, 2.0f), 1.0f);
    EXPECT_FLOAT_EQ(Ease::Evaluate(static_cast<EaseKind>(99), 0.5f), Ease::Evaluate(Ease::DEFAULT, 0.5f));
}

TEST(EaseTest, NumberingAndNamesAreStable) {
    // Literal numbers make inserting or reordering kinds fail here, even where the code still
    // compiles.
    EXPECT_EQ(static_cast<int>(EaseKind::OutQuad), 6);
    EXPECT_EQ(static_cast<int>(EaseKind::OutCubic), 9);
    EXPECT_EQ(static_cast<int>(EaseKind::InOutBounce), 31);
    EXPECT_EQ(static_cast<int>(EaseKind::InOutFlash), 35);
    for (const EaseCase& c : EASES) {
        EaseKind parsed = EaseKind::Linear;
        ASSERT_TRUE(Ease::FromName(Ease::Name(c.kind), parsed)) << static_cast<int>(c.kind);
        EXPECT_EQ(parsed, c.kind);
    }
    EaseKind untouched = EaseKind::Linear;
    // A failed lookup returns false and leaves the output as it was, so a caller's preset value
    // survives.
    EXPECT_FALSE(Ease::FromName("outCubic", untouched));
    EXPECT_EQ(untouched, EaseKind::Linear);
    // 36 is one past InOutFlash, the last kind; the name is empty for a value out of range.
    EXPECT_EQ(Ease::Name(static_cast<EaseKind>(36)), "");
}

}  // namespace
}  // namespace engine
