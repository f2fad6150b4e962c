/*
 * Pins down the numeric behaviour of Mathf: rotations in degrees, angle wrapping, rounding,
 * interpolation, damped movement and vector helpers. Most tests walk a table of inputs and
 * expected results, with SCOPED_TRACE naming the failing row. Vectors and rotations go through the
 * tolerance helpers at the top, which treat q and -q as the same rotation. Exact comparison is
 * kept for results that must land precisely, such as arriving at a target or the fallback for a
 * zero vector. SmoothDamp is the one function here that carries state between calls, in the
 * velocity the caller passes by reference.
 */
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <glm/geometric.hpp>
#include <limits>
#include <sstream>
#include <string>

#include "engine/core/Mathf.h"

using engine::Mathf;
using engine::Quat;
using engine::Vec2;
using engine::Vec3;

namespace {

// Formats a vector for traces and failure messages, since a stream does not print a glm vector by
// itself.
std::string Str(const Vec3& v) {
    std::ostringstream s;
    s << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return s.str();
}

::testing::AssertionResult VecNear(const Vec3& actual, const Vec3& expected, float tol) {
    // The tolerance bounds the length of the difference, not each component: an error of 1e-5 on
    // all three axes has length 1.7e-5 and fails a tolerance of 1e-5. A NaN makes the comparison
    // false, so it is reported as a failure.
    if (glm::length(actual - expected) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << Str(actual) << ", expected " << Str(expected);
}

// Same rotation, whichever sign the quaternion has.
::testing::AssertionResult SameRotation(const Quat& a, const Quat& b, float tolDegrees = 1e-2f) {
    // atan2 on the relative rotation: acos of a dot near 1 cannot resolve small angles in float.
    const Quat r = glm::conjugate(a) * b;
    // The vector part has the length of the sine of half the angle and w is its cosine, so twice
    // the arctangent is the full angle. Taking abs of w folds q and -q together and keeps the
    // result within 0 to 180: a turn of 270 has w = -0.707, which becomes 0.707, giving 45 and
    // then 90 degrees.
    const double deg = 2.0 * std::atan2(glm::length(Vec3(r.x, r.y, r.z)), std::abs(r.w)) * Mathf::RAD2DEG;
    if (deg <= tolDegrees) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ by " << deg << " degrees";
}

// The cases read +X as right, +Y as up and +Z as forward.
const Vec3 X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);

}  // namespace

// ---------------------------------------------------------------------------------------------
// Euler angles

struct EulerAxisCase {
    // Degrees: x is pitch, y is yaw and z is roll.
    Vec3 euler;
    Vec3 input;
    Vec3 expected;
};

// Fixes both the sign of each turn and the order in which they combine. For {90, 90, 0} applied to
// +Z, pitch first takes it to -Y, and the yaw about Y then leaves it there.
TEST(MathfEuler, TurnsAxesTheWorldWay) {
    const EulerAxisCase cases[] = {
        {{0, 90, 0}, Z, X},  // yaw right: forward becomes right
        {{0, 90, 0}, X, -Z},
        {{0, -90, 0}, Z, -X},
        {{90, 0, 0}, Z, -Y},  // pitch down: forward becomes down
        {{90, 0, 0}, Y, Z},
        {{0, 0, 90}, X, Y},  // roll: right becomes up
        {{0, 0, 90}, Y, -X},
        {{0, 180, 0}, Z, -Z},
        // Order: pitch before yaw, so +X is untouched by pitch then yawed to -Z (the other order
        // would give +Y).
        {{90, 90, 0}, X, -Z},
        {{90, 90, 0}, Z, -Y},
        // Roll before yaw: +X rolled to +Y, then yaw leaves it.
        {{0, 90, 90}, X, Y},
        // Roll before pitch: +X rolled to +Y, then pitched to +Z.
        {{90, 0, 90}, X, Z},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("Euler" + Str(c.euler) + " * " + Str(c.input));
        EXPECT_TRUE(VecNear(Mathf::Euler(c.euler) * c.input, c.expected, 1e-5f));
    }
}

TEST(MathfEuler, IsYawTimesPitchTimesRoll) {
    const Vec3 angles[] = {{30, 45, 60}, {-20, 170, 5}, {80, -100, 270}};
    for (const auto& e : angles) {
        SCOPED_TRACE(Str(e));
        // A quaternion product applies its rightmost factor first, so this is roll, then pitch,
        // then yaw. Swapping factors would still pass for single-axis angles, which is why the
        // inputs mix all three.
        const Quat expected = Mathf::AngleAxis(e.y, Y) * Mathf::AngleAxis(e.x, X) * Mathf::AngleAxis(e.z, Z);
        EXPECT_TRUE(SameRotation(Mathf::Euler(e), expected, 1e-3f));
    }
    // Zero tolerance leaves no room for rounding: the overload taking three floats must agree
    // exactly with the vector one.
    EXPECT_TRUE(SameRotation(Mathf::Euler(30, 45, 60), Mathf::Euler(Vec3(30, 45, 60)), 0.0f));
}

TEST(MathfEuler, AngleAxisNormalisesAndIgnoresZeroAxis) {
    // An axis of length 5 has to act like a unit axis; used as it is, it would give a quaternion
    // that is not unit length and would distort the rotated vector.
    EXPECT_TRUE(VecNear(Mathf::AngleAxis(90, Vec3(0, 5, 0)) * Z, X, 1e-5f));
    // A zero axis has no direction to turn about, so the angle is dropped and the identity comes
    // back. Quat takes w first, hence (1, 0, 0, 0).
    const Quat q = Mathf::AngleAxis(45, Vec3(0));
    EXPECT_TRUE(SameRotation(q, Quat(1, 0, 0, 0), 0.0f));
}

struct ToEulerCase {
    Vec3 in;
    Vec3 expected;
};

// Negative inputs come back with 360 added, so -10 reads 350. At pitch 90 roll works against yaw,
// so 30 and 20 read as yaw 10; at pitch -90 they add up to 50. In both cases roll reads 0.
TEST(MathfToEuler, ReadsBackInZeroTo360) {
    const ToEulerCase cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        {{-10, -20, -30}, {350, 340, 330}},
        {{45, 180, 270}, {45, 180, 270}},
        {{0, 360, 0}, {0, 0, 0}},
        {{0, -720, 0}, {0, 0, 0}},
        {{300, 200, 100}, {300, 200, 100}},
        {{89, 10, 20}, {89, 10, 20}},
        {{0, 359.5f, 0}, {0, 359.5f, 0}},
        // Pitch past 90 reads as the equivalent rotation with pitch inside +-90.
        {{100, 0, 0}, {80, 180, 180}},
        // Gimbal lock: yaw and roll share an axis; everything lands in yaw.
        {{90, 30, 0}, {90, 30, 0}},
        {{90, 30, 20}, {90, 10, 0}},
        {{-90, 30, 0}, {270, 30, 0}},
        {{-90, 30, 20}, {270, 50, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("Euler" + Str(c.in));
        const Vec3 e = Mathf::ToEuler(Mathf::Euler(c.in));
        // This comparison does not wrap: 359.999 is far from an expected 0. The rows with full
        // turns therefore also check that the result settles at the low end of the range.
        EXPECT_TRUE(VecNear(e, c.expected, 2e-3f));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f);
            // The upper bound is strict. Adding 360 to a tiny negative angle such as -1e-6 rounds
            // to exactly 360 in float, so wrapping by addition alone could break this.
            EXPECT_LT(e[i], 360.0f);
        }
    }
}

// Compares rotations rather than angles, because many triples describe the same rotation. The
// pitch step of 22.5 is exact in float and hits -90 and 90, so the sweep includes gimbal lock
// along with pitches beyond it.
TEST(MathfToEuler, RebuildsTheSameRotationAcrossTheSphere) {
    for (float x = -180; x <= 180; x += 22.5f) {
        for (float y = -180; y <= 180; y += 30) {
            for (float z = -180; z <= 180; z += 45) {
                const Quat q = Mathf::Euler(x, y, z);
                const Vec3 e = Mathf::ToEuler(q);
                SCOPED_TRACE(Str(Vec3(x, y, z)) + " -> " + Str(e));
                // ASSERT ends the test at the first bad triple instead of reporting up to 1989 of
                // them.
                ASSERT_TRUE(SameRotation(Mathf::Euler(e), q, 1e-2f));
                ASSERT_TRUE(e.x >= 0 && e.x < 360 && e.y >= 0 && e.y < 360 && e.z >= 0 && e.z < 360);
            }
        }
    }
}

TEST(MathfToEuler, UnnormalisedAndNegatedQuaternionsReadTheSame) {
    const Quat q = Mathf::Euler(10, 20, 30);
    // Scaling by 3 leaves the rotation unchanged but triples each component, so the length has to
    // be divided out before angles are read.
    EXPECT_TRUE(VecNear(Mathf::ToEuler(q * 3.0f), Vec3(10, 20, 30), 2e-3f));
    EXPECT_TRUE(VecNear(Mathf::ToEuler(-q), Vec3(10, 20, 30), 2e-3f));
    // A zero quaternion has no length to divide by; it must read as exactly zero angles rather
    // than NaN.
    EXPECT_TRUE(VecNear(Mathf::ToEuler(Quat(0, 0, 0, 0)), Vec3(0), 0.0f));
}

// ---------------------------------------------------------------------------------------------
// Rotations: towards, look, slerp, angle

TEST(MathfRotation, RotateTowardsStepsAndStopsAtTarget) {
    const Quat from(1, 0, 0, 0);
    const Quat to = Mathf::Euler(0, 90, 0);
    struct Case {
        float step;
        Quat expected;
    } cases[] = {
        {30, Mathf::Euler(0, 30, 0)},   {90, to}, {200, to}, {0, from},
        {-30, Mathf::Euler(0, -30, 0)},  // a negative step turns away
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        EXPECT_TRUE(SameRotation(Mathf::RotateTowards(from, to, c.step), c.expected, 1e-2f));
    }
}

TEST(MathfRotation, RotateTowardsTakesShortArcAndReturnsTargetWhenThere) {
    const Quat to = Mathf::Euler(0, 90, 0);
    // -to is the same rotation: already there.
    const Quat same = Mathf::RotateTowards(-to, to, 10);
    // Compares components because SameRotation cannot tell the two signs apart. The result must be
    // the target itself, with w near 0.707, not the input with w near -0.707.
    EXPECT_EQ(same.w, to.w);
    EXPECT_EQ(same.y, to.y);
    // Turning from 350 to 10 yaw goes through 0, not through 180.
    const Quat mid = Mathf::RotateTowards(Mathf::Euler(0, 350, 0), Mathf::Euler(0, 10, 0), 10);
    // The short arc is 20 degrees, so a step of 10 stops halfway, at yaw 0.
    EXPECT_TRUE(SameRotation(mid, Quat(1, 0, 0, 0), 1e-2f));
    // Repeated steps arrive and stay.
    Quat q(1, 0, 0, 0);
    // Three steps reach 75 and the fourth is cut short at 90; the other six check that the result
    // does not drift once there.
    for (int i = 0; i < 10; ++i) q = Mathf::RotateTowards(q, to, 25);
    EXPECT_TRUE(SameRotation(q, to, 1e-3f));
}

// The first two vectors go in as given, neither necessarily unit length nor perpendicular;
// expectedUp is where the resulting rotation must take +Y.
struct LookCase {
    Vec3 forward;
    Vec3 up;
    Vec3 expectedUp;
};

TEST(MathfRotation, LookRotationPointsForwardAndKeepsUp) {
    // Each component of a unit diagonal. For forward (0, 1, 1), removing the part of +Y that lies
    // along forward leaves (0, 0.5, -0.5), which normalises to (0, s, -s).
    const float s = std::sqrt(0.5f);
    const LookCase cases[] = {
        {Z, Y, Y},
        {X, Y, Y},
        {-Z, Y, Y},
        {Vec3(1, 0, 1), Y, Y},
        {Vec3(0, 0, 5), Y, Y},               // length does not matter
        {Z, Vec3(1, 1, 0), Vec3(s, s, 0)},   // up is made perpendicular to forward
        {Vec3(0, 1, 1), Y, Vec3(0, s, -s)},  // looking up tilts up backwards
        {Z, -Y, -Y},                         // upside down
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("forward " + Str(c.forward) + " up " + Str(c.up));
        const Quat q = Mathf::LookRotation(c.forward, c.up);
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
        EXPECT_TRUE(VecNear(q * Z, glm::normalize(c.forward), 1e-5f));
        EXPECT_TRUE(VecNear(q * Y, c.expectedUp, 1e-5f));
    }
    // With no up given, the result matches a plain yaw, so the default up has to agree with +Y for
    // level directions.
    EXPECT_TRUE(SameRotation(Mathf::LookRotation(X), Mathf::Euler(0, 90, 0), 1e-3f));
    EXPECT_TRUE(SameRotation(Mathf::LookRotation(-Z), Mathf::Euler(0, 180, 0), 1e-3f));
}

TEST(MathfRotation, LookRotationDegenerateInputs) {
    // No forward means no direction to look in, and the identity is returned.
    EXPECT_TRUE(SameRotation(Mathf::LookRotation(Vec3(0)), Quat(1, 0, 0, 0), 0.0f));
    // Forward along up: still looks forward, with a valid orthonormal frame.
    const Vec3 forwards[] = {Y, -Y};
    for (const auto& f : forwards) {
        SCOPED_TRACE(Str(f));
        const Quat q = Mathf::LookRotation(f, Y);
        EXPECT_FALSE(std::isnan(q.w));
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
        EXPECT_TRUE(VecNear(q * Z, f, 1e-5f));
        // Up cannot be kept when it is parallel to forward, so this asks just for a perpendicular
        // one and leaves its direction open.
        EXPECT_NEAR(glm::dot(q * Y, f), 0.0f, 1e-5f);
    }
    // Looking straight down is a plain pitch.
    EXPECT_TRUE(SameRotation(Mathf::LookRotation(-Y), Mathf::Euler(90, 0, 0), 1e-3f));
    // A zero up behaves like a parallel one.
    EXPECT_TRUE(VecNear(Mathf::LookRotation(X, Vec3(0)) * Z, X, 1e-5f));
}

TEST(MathfRotation, SlerpClampsAndTakesShortestPath) {
    const Quat a(1, 0, 0, 0);
    const Quat b = Mathf::Euler(0, 90, 0);
    EXPECT_TRUE(SameRotation(Mathf::Slerp(a, b, 0.5f), Mathf::Euler(0, 45, 0), 1e-3f));
    // -b is the same rotation as b but lies on the far side of the quaternion sphere. Without a
    // sign flip the path would run 270 degrees the other way, with its midpoint at yaw -135
    // instead of 45.
    EXPECT_TRUE(SameRotation(Mathf::Slerp(a, -b, 0.5f), Mathf::Euler(0, 45, 0), 1e-3f));
    EXPECT_TRUE(SameRotation(Mathf::Slerp(a, b, 2.0f), b, 1e-3f));
    EXPECT_TRUE(SameRotation(Mathf::Slerp(a, b, -1.0f), a, 1e-3f));
    // Equal endpoints have no arc between them; a formula dividing by the sine of the angle would
    // give NaN here.
    EXPECT_TRUE(SameRotation(Mathf::Slerp(b, b, 0.3f), b, 1e-3f));
}

TEST(MathfRotation, QuaternionAngle) {
    const Quat id(1, 0, 0, 0);
    struct Case {
        Quat a, b;
        float expected;
    } cases[] = {
        {id, id, 0},
        {id, Mathf::Euler(0, 90, 0), 90},
        {id, Mathf::Euler(0, 180, 0), 180},
        {id, Mathf::Euler(0, 270, 0), 90},  // the short way round
        {Mathf::Euler(0, 90, 0), -Mathf::Euler(0, 90, 0), 0},
        {Mathf::Euler(10, 0, 0), Mathf::Euler(40, 0, 0), 30},
        {Mathf::Euler(20, 30, 40), Mathf::Euler(20, 30, 40), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_NEAR(Mathf::Angle(c.a, c.b), c.expected, 1e-2f);
    }
    // Identical rotations are exactly 0 despite rounding in the dot product.
    EXPECT_EQ(Mathf::Angle(Mathf::Euler(20, 30, 40), Mathf::Euler(20, 30, 40)), 0.0f);
    // For unit quaternions the dot is the cosine of half the angle between them: 180 degrees gives
    // cos 90, which is 0.
    EXPECT_NEAR(Mathf::Dot(id, Mathf::Euler(0, 180, 0)), 0.0f, 1e-6f);
}

TEST(MathfRotation, VectorAngles) {
    EXPECT_NEAR(Mathf::Angle(X, Y), 90.0f, 1e-4f);
    EXPECT_NEAR(Mathf::Angle(X, -X), 180.0f, 1e-4f);
    EXPECT_NEAR(Mathf::Angle(X, X * 7.0f), 0.0f, 1e-2f);
    EXPECT_NEAR(Mathf::Angle(Vec3(1, 0, 1), X), 45.0f, 1e-3f);
    // The angle to a zero vector is undefined mathematically; the agreed result is exactly 0, not
    // NaN.
    EXPECT_EQ(Mathf::Angle(Vec3(0), X), 0.0f);
    // A positive turn about +Y takes +Z towards +X.
    EXPECT_NEAR(Mathf::SignedAngle(Z, X, Y), 90.0f, 1e-4f);
    // Swapping the two vectors or reversing the axis flips the sign, while the size stays 90.
    EXPECT_NEAR(Mathf::SignedAngle(X, Z, Y), -90.0f, 1e-4f);
    EXPECT_NEAR(Mathf::SignedAngle(Z, X, -Y), -90.0f, 1e-4f);
}

// ---------------------------------------------------------------------------------------------
// Scalar angles and wrapping

TEST(MathfAngles, DeltaAngleIsShortestSigned) {
    // The difference is wrapped to lie above -180 and up to 180: 10 - 350 = -340 becomes 20, and
    // 190 becomes -170. A half turn is ambiguous and comes out as +180 whichever way it is asked.
    struct Case {
        float current, target, expected;
    } cases[] = {
        {350, 10, 20},  {10, 350, -20}, {0, 180, 180}, {180, 0, 180}, {0, -180, 180},
        {0, 190, -170}, {720, 30, 30},  {0, 0, 0},     {-10, 10, 20}, {90, -270, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.current) + " -> " + std::to_string(c.target));
        EXPECT_NEAR(Mathf::DeltaAngle(c.current, c.target), c.expected, 1e-4f);
    }
}

// Repeat wraps t into 0 up to but not including length. PingPong rises to length and falls back,
// with a period of twice the length: for t = 3 and length 2 it is one past the peak, giving 1.
// Negative t continues the same pattern, so -0.5 gives 1.5 and 0.5.
TEST(MathfAngles, RepeatAndPingPong) {
    struct Case {
        float t, length, repeat, pingPong;
    } cases[] = {
        {0, 2, 0, 0}, {1, 2, 1, 1},  {2, 2, 0, 2},           {3, 2, 1, 1},
        {5, 2, 1, 1}, {-1, 2, 1, 1}, {-0.5f, 2, 1.5f, 0.5f}, {4, 2, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_NEAR(Mathf::Repeat(c.t, c.length), c.repeat, 1e-5f);
        EXPECT_NEAR(Mathf::PingPong(c.t, c.length), c.pingPong, 1e-5f);
    }
    EXPECT_NEAR(Mathf::Repeat(370, 360), 10, 1e-4f);
    // Unlike std::fmod, which would keep the sign and return -10.
    EXPECT_NEAR(Mathf::Repeat(-10, 360), 350, 1e-4f);
}

// ---------------------------------------------------------------------------------------------
// Rounding

TEST(MathfRounding, RoundToIntHalvesToEven) {
    // Ties go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. The value 0.49999997 catches
    // rounding done by adding 0.5 and taking the floor: in float that sum is already 1.
    struct Case {
        float v;
        int expected;
    } cases[] = {
        {0.5f, 0}, {1.5f, 2},   {2.5f, 2}, {3.5f, 4}, {-0.5f, 0},       {-1.5f, -2},        {-2.5f, -2},
        {2.6f, 3}, {-2.6f, -3}, {2.4f, 2}, {0.0f, 0}, {0.49999997f, 0}, {1e9f, 1000000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(Mathf::RoundToInt(c.v), c.expected);
        EXPECT_EQ(Mathf::Round(c.v), static_cast<float>(c.expected));
    }
}

TEST(MathfRounding, RoundIgnoresFloatingPointRoundingMode) {
    const int saved = std::fegetround();
    // In this mode a rounding call that follows the environment, such as std::nearbyint, would
    // turn 2.5 into 3.
    std::fesetround(FE_UPWARD);
    // volatile makes the values be read at run time, so the compiler cannot work out the results
    // in advance under the default mode.
    volatile float half = 2.5f, negHalf = -0.5f;
    const int a = Mathf::RoundToInt(half), b = Mathf::RoundToInt(negHalf);
    // The mode belongs to the thread, so it is put back before the checks and before later tests
    // do float arithmetic.
    std::fesetround(saved);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 0);
}

// Negative values separate these from a plain cast: -1.5 truncates to -1, while its floor is -2.
TEST(MathfRounding, CeilAndFloor) {
    struct Case {
        float v;
        int ceil, floor;
    } cases[] = {
        {-0.5f, 0, -1}, {0.0f, 0, 0}, {0.1f, 1, 0}, {2.0f, 2, 2}, {-1.5f, -1, -2}, {2.9f, 3, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(Mathf::CeilToInt(c.v), c.ceil);
        EXPECT_EQ(Mathf::FloorToInt(c.v), c.floor);
    }
}

// Casting a float outside the int range, or a NaN, is undefined in C++. Large values must stop at
// the nearest int limit, and NaN gives 0.
TEST(MathfRounding, OutOfRangeSaturatesInsteadOfOverflowing) {
    EXPECT_EQ(Mathf::RoundToInt(1e20f), std::numeric_limits<int>::max());
    EXPECT_EQ(Mathf::CeilToInt(-1e20f), std::numeric_limits<int>::min());
    EXPECT_EQ(Mathf::FloorToInt(std::numeric_limits<float>::quiet_NaN()), 0);
}

// ---------------------------------------------------------------------------------------------
// Interpolation and movement

TEST(MathfInterpolation, LerpClampsAndUnclampedDoesNot) {
    // Rows with t outside 0 to 1 tell the two apart: at 1.5 the clamped form stays at 10 while the
    // other extrapolates to 15.
    struct Case {
        float t, clamped, unclamped;
    } cases[] = {{0, 0, 0}, {0.25f, 2.5f, 2.5f}, {1, 10, 10}, {1.5f, 10, 15}, {-0.5f, 0, -5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, c.t), c.clamped);
        EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(0, 10, c.t), c.unclamped);
        EXPECT_TRUE(
            VecNear(Mathf::Lerp(Vec3(0), Vec3(10, 0, -10), c.t), Vec3(c.clamped, 0, -c.clamped), 1e-5f));
        EXPECT_TRUE(VecNear(Mathf::LerpUnclamped(Vec3(0), Vec3(10, 0, -10), c.t),
                            Vec3(c.unclamped, 0, -c.unclamped), 1e-5f));
        const Vec2 v2 = Mathf::Lerp(Vec2(0), Vec2(10, 20), c.t);
        EXPECT_FLOAT_EQ(v2.x, c.clamped);
        // y runs to 20 where x runs to 10, so it is twice the scalar result.
        EXPECT_FLOAT_EQ(v2.y, 2 * c.clamped);
    }
}

// The range may run downwards: for 10 to 0, the value 2.5 is 7.5 of 10 along, giving 0.75. An
// empty range gives 0 whatever the value, avoiding a division by zero.
TEST(MathfInterpolation, InverseLerp) {
    struct Case {
        float a, b, v, expected;
    } cases[] = {
        {0, 10, 5, 0.5f}, {0, 10, 20, 1}, {0, 10, -5, 0}, {10, 0, 2.5f, 0.75f}, {5, 5, 5, 0}, {5, 5, 9, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " " + std::to_string(c.b) + " " + std::to_string(c.v));
        EXPECT_FLOAT_EQ(Mathf::InverseLerp(c.a, c.b, c.v), c.expected);
    }
}

TEST(MathfInterpolation, ClampAndSmoothStep) {
    EXPECT_EQ(Mathf::Clamp(5, 0, 3), 3);
    EXPECT_EQ(Mathf::Clamp(-5, 0, 3), 0);
    EXPECT_EQ(Mathf::Clamp(2, 0, 3), 2);
    EXPECT_FLOAT_EQ(Mathf::Clamp(1.5f, 0.0f, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(Mathf::Clamp01(-0.1f), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 0.5f), 5.0f);
    // The curve is 3t² - 2t³. At t = 0.25 that is 0.1875 - 0.03125 = 0.15625, so 1.5625 on a range
    // of 10, below the 2.5 of a straight line.
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 0.25f), 10 * (3 * 0.0625f - 2 * 0.015625f));
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, -1), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 2), 10.0f);
}

TEST(MathfMovement, MoveTowardsNeverOvershoots) {
    struct Case {
        float current, target, step, expected;
    } cases[] = {
        {0, 10, 3, 3}, {9, 10, 3, 10}, {10, 0, 3, 7}, {5, 5, 1, 5}, {-2, -10, 20, -10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.current) + " -> " + std::to_string(c.target));
        EXPECT_FLOAT_EQ(Mathf::MoveTowards(c.current, c.target, c.step), c.expected);
    }
    Vec3 p(0);
    const Vec3 target(3, 0, 4);
    int steps = 0;
    // The exact comparison ends the loop only if the last step returns the target itself; the cap
    // of 100 keeps a near miss from looping forever.
    while (p != target && steps < 100) {
        const Vec3 next = Mathf::MoveTowards(p, target, 2.0f);
        EXPECT_LE(glm::length(next - p), 2.0f + 1e-5f);
        EXPECT_LE(glm::length(target - next), glm::length(target - p));
        p = next;
        ++steps;
    }
    EXPECT_EQ(p, target);  // lands exactly on it
    // The distance is 5, so steps of 2 leave 3, then 1, and the third covers the rest.
    EXPECT_EQ(steps, 3);
    EXPECT_TRUE(VecNear(Mathf::MoveTowards(Vec3(0), Vec3(10, 0, 0), 3), Vec3(3, 0, 0), 1e-6f));
}

// The last argument is the time step and the one before it the speed cap, infinite here so that it
// plays no part. Velocity is read and written by each call, so it must be passed on unchanged
// between steps and reset when a new motion begins.
TEST(MathfMovement, SmoothDampFirstStepAndNoOvershoot) {
    float velocity = 0;
    const float first =
        Mathf::SmoothDamp(0, 10, velocity, 1.0f, std::numeric_limits<float>::infinity(), 0.1f);
    EXPECT_NEAR(first, 0.172634f, 1e-4f);
    EXPECT_NEAR(velocity, 3.275789f, 1e-4f);

    float x = 0;
    velocity = 0;
    // 500 steps of 0.02 simulate 10 seconds, long enough to settle. The check inside the loop
    // catches an overshoot that the final value would hide.
    for (int i = 0; i < 500; ++i) {
        x = Mathf::SmoothDamp(x, 10, velocity, 0.3f, std::numeric_limits<float>::infinity(), 0.02f);
        ASSERT_LE(x, 10.0f);
    }
    EXPECT_NEAR(x, 10.0f, 1e-3f);

    // Arriving fast would carry the spring past the target: it stops on it instead.
    velocity = 100;
    EXPECT_EQ(Mathf::SmoothDamp(0, 10, velocity, 1.0f, std::numeric_limits<float>::infinity(), 0.5f), 10.0f);
    // Stopping clears the velocity too; if it were kept, the next call would start from the target
    // still moving at speed.
    EXPECT_EQ(velocity, 0.0f);
    velocity = -100;
    // The same stop with the direction reversed, since passing the target now means going below
    // it.
    EXPECT_EQ(Mathf::SmoothDamp(0, -10, velocity, 1.0f, std::numeric_limits<float>::infinity(), 0.5f),
              -10.0f);
    EXPECT_EQ(velocity, 0.0f);

    // From above, approaching downwards.
    x = 20;
    velocity = 0;
    for (int i = 0; i < 500; ++i) {
        x = Mathf::SmoothDamp(x, 10, velocity, 0.3f, std::numeric_limits<float>::infinity(), 0.02f);
        ASSERT_GE(x, 10.0f);
    }
    EXPECT_NEAR(x, 10.0f, 1e-3f);
}

TEST(MathfMovement, SmoothDampRespectsMaxSpeedAndZeroDelta) {
    float x = 0, velocity = 0;
    const float maxSpeed = 5, dt = 0.02f;
    for (int i = 1; i <= 100; ++i) {
        x = Mathf::SmoothDamp(x, 100, velocity, 0.3f, maxSpeed, dt);
        // The cap allows 5 * 0.02 = 0.1 per step, so at most 10 after 100 steps, with 1% slack for
        // rounding. The check after the loop makes sure it moved at all.
        ASSERT_LE(x, maxSpeed * dt * i * 1.01f);
    }
    EXPECT_GT(x, 0.0f);

    // No time passed: nothing moves and the velocity stays finite.
    velocity = 0;
    // Already on the target, with no time passing: working out a velocity as distance over time
    // would be 0 / 0 here.
    EXPECT_EQ(Mathf::SmoothDamp(3, 3, velocity, 0.3f, maxSpeed, 0), 3.0f);
    EXPECT_TRUE(std::isfinite(velocity));
    velocity = 1;
    // Away from the target, a zero step must hand back both the position and the velocity
    // untouched.
    EXPECT_EQ(Mathf::SmoothDamp(2, 3, velocity, 0.3f, maxSpeed, 0), 2.0f);
    EXPECT_EQ(velocity, 1.0f);
}

TEST(MathfMovement, SmoothDampVectorConvergesWithoutOvershoot) {
    Vec3 p(0), velocity(0);
    const Vec3 target(4, -2, 8);
    const Vec3 dir = glm::normalize(target);
    for (int i = 0; i < 500; ++i) {
        p = Mathf::SmoothDamp(p, target, velocity, 0.25f, 0.02f);
        // Projecting onto the line from the start to the target measures progress along it, so
        // passing the target shows up even though three components move at once.
        ASSERT_LE(glm::dot(p, dir), glm::length(target) + 1e-4f);
    }
    EXPECT_TRUE(VecNear(p, target, 1e-3f));
    Vec3 fast(100, 0, 0);
    // The vector form must also stop exactly on the target and clear the whole velocity, not just
    // cap its size.
    EXPECT_EQ(Mathf::SmoothDamp(Vec3(0), Vec3(10, 0, 0), fast, 1.0f, 0.5f), Vec3(10, 0, 0));
    EXPECT_EQ(fast, Vec3(0));
    Vec3 still(0);
    // At rest on the target the remaining offset is zero and has no direction, so nothing may be
    // normalised into NaN.
    EXPECT_EQ(Mathf::SmoothDamp(target, target, still, 0.25f, 0.02f), target);
    EXPECT_EQ(still, Vec3(0));
}

// ---------------------------------------------------------------------------------------------
// Vectors and comparisons

TEST(MathfVectors, MagnitudeHelpers) {
    EXPECT_FLOAT_EQ(Mathf::Magnitude(Vec3(3, 4, 0)), 5.0f);
    EXPECT_TRUE(VecNear(Mathf::Normalized(Vec3(0, 0, 7)), Z, 1e-6f));
    EXPECT_EQ(Mathf::Normalized(Vec3(0)), Vec3(0));
    // A vector this short counts as zero rather than being scaled up to unit length.
    EXPECT_EQ(Mathf::Normalized(Vec3(1e-7f, 0, 0)), Vec3(0));
    // A length of 5 limited to 2.5 halves each component; the next case, of length 0.5, is under
    // the limit and comes back unchanged.
    EXPECT_TRUE(VecNear(Mathf::ClampMagnitude(Vec3(3, 4, 0), 2.5f), Vec3(1.5f, 2, 0), 1e-5f));
    EXPECT_EQ(Mathf::ClampMagnitude(Vec3(0.3f, 0.4f, 0), 2.5f), Vec3(0.3f, 0.4f, 0));
    // The normal need not be unit length: the dot is 10 and its squared length 25, so 0.4 of it,
    // (0, 2, 0), is removed. A zero normal defines no plane and leaves the vector as it was.
    EXPECT_TRUE(VecNear(Mathf::ProjectOnPlane(Vec3(1, 2, 3), Vec3(0, 5, 0)), Vec3(1, 0, 3), 1e-5f));
    EXPECT_EQ(Mathf::ProjectOnPlane(Vec3(1, 2, 3), Vec3(0)), Vec3(1, 2, 3));
}

TEST(MathfVectors, Approximately) {
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    // The tolerance grows with the values: a gap of about 1e-4 passes at 1000 but fails at 1 in
    // the next check.
    EXPECT_TRUE(Mathf::Approximately(1000.0f, 1000.0001f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.0001f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
    EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-3f));
}
