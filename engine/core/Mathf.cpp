#include "engine/core/Mathf.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <limits>

namespace engine {

namespace {

// Float-to-int without undefined behaviour for NaN or out-of-range values.
int ToIntSaturated(float v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0f) return std::numeric_limits<int>::max();
    if (v <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// An angle in degrees brought into [0, 360); values a hair below 360 read as 0 so a
// round trip through a quaternion does not turn 0 into 359.99997.
double NormaliseDegrees(double deg) {
    double v = std::fmod(deg, 360.0);
    if (v < 0.0) v += 360.0;
    if (v > 360.0 - 1e-4) v = 0.0;
    return v;
}

// Slerp along the shorter arc; t may leave 0..1 (RotateTowards relies on that for negative steps).
Quat SlerpUnclamped(const Quat& a, const Quat& b, float t) {
    Quat end = b;
    float cosTheta = glm::dot(a, b);
    if (cosTheta < 0.0f) {
        end = -b;
        cosTheta = -cosTheta;
    }
    if (cosTheta > 1.0f - Mathf::EPSILON) {
        // Nearly the same rotation: sin(theta) is too small to divide by.
        Quat q = a * (1.0f - t) + end * t;
        return glm::normalize(q);
    }
    const float theta = std::acos(std::min(cosTheta, 1.0f));
    const float sinTheta = std::sin(theta);
    const float wa = std::sin((1.0f - t) * theta) / sinTheta;
    const float wb = std::sin(t * theta) / sinTheta;
    return glm::normalize(a * wa + end * wb);
}

// Shortest rotation taking unit vector `from` onto unit vector `to`.
Quat FromToRotation(const Vec3& from, const Vec3& to) {
    const float d = glm::dot(from, to);
    if (d >= 1.0f - Mathf::EPSILON) return Quat(1, 0, 0, 0);
    if (d <= -1.0f + Mathf::EPSILON) {
        // Opposite: any axis perpendicular to `from` will do; prefer up so a back-facing
        // forward turns about Y.
        Vec3 axis = glm::cross(Vec3(0, 1, 0), from);
        if (glm::dot(axis, axis) < 1e-12f) axis = glm::cross(Vec3(1, 0, 0), from);
        return glm::angleAxis(Mathf::PI, glm::normalize(axis));
    }
    const Vec3 axis = glm::cross(from, to);
    // Half-angle form: q = (1 + d, axis) normalised.
    return glm::normalize(Quat(1.0f + d, axis.x, axis.y, axis.z));
}

}  // namespace

Quat Mathf::Euler(const Vec3& degrees) {
    const Quat yaw = glm::angleAxis(degrees.y * DEG2RAD, Vec3(0, 1, 0));
    const Quat pitch = glm::angleAxis(degrees.x * DEG2RAD, Vec3(1, 0, 0));
    const Quat roll = glm::angleAxis(degrees.z * DEG2RAD, Vec3(0, 0, 1));
    return yaw * pitch * roll;
}

Vec3 Mathf::ToEuler(const Quat& rotation) {
    // Work in double from the normalised quaternion: near a pitch of +-90 the terms are small
    // differences and float loses the yaw/roll split.
    const double len = std::sqrt(double(rotation.w) * rotation.w + double(rotation.x) * rotation.x +
                                 double(rotation.y) * rotation.y + double(rotation.z) * rotation.z);
    if (len < 1e-12) return Vec3(0.0f);
    const double w = rotation.w / len, x = rotation.x / len, y = rotation.y / len, z = rotation.z / len;

    // Rotation matrix entries R[row][col] (column vectors) of R = Ry * Rx * Rz.
    const double r00 = 1.0 - 2.0 * (y * y + z * z);
    const double r02 = 2.0 * (x * z + w * y);
    const double r10 = 2.0 * (x * y + w * z);
    const double r11 = 1.0 - 2.0 * (x * x + z * z);
    const double r12 = 2.0 * (y * z - w * x);
    const double r20 = 2.0 * (x * z - w * y);
    const double r22 = 1.0 - 2.0 * (x * x + y * y);

    constexpr double RAD = 180.0 / 3.14159265358979323846;
    const double sinX = std::clamp(-r12, -1.0, 1.0);
    // Pitch is asin(-R[1][2]); atan2 against cos(pitch) keeps it accurate close to +-90, where
    // asin of a rounded value near 1 is off by a few hundredths of a degree.
    const double ex = std::atan2(sinX, std::hypot(r10, r11));
    double ey, ez;
    if (std::abs(sinX) > 1.0 - 1e-7) {
        // Gimbal lock: yaw and roll turn about the same axis, so put it all in yaw.
        ez = 0.0;
        ey = std::atan2(-r20, r00);
    } else {
        ez = std::atan2(r10, r11);
        ey = std::atan2(r02, r22);
    }
    return Vec3(static_cast<float>(NormaliseDegrees(ex * RAD)),
                static_cast<float>(NormaliseDegrees(ey * RAD)),
                static_cast<float>(NormaliseDegrees(ez * RAD)));
}

Quat Mathf::AngleAxis(float degrees, const Vec3& axis) {
    const float len = glm::length(axis);
    if (len < EPSILON) return Quat(1, 0, 0, 0);
    return glm::angleAxis(degrees * DEG2RAD, axis / len);
}

float Mathf::Clamp(float v, float lo, float hi) {
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}

float Mathf::Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}

int Mathf::Clamp(int v, int lo, int hi) {
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}

float Mathf::Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}

float Mathf::LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}

float Mathf::InverseLerp(float a, float b, float v) {
    if (a == b) return 0.0f;
    return Clamp01((v - a) / (b - a));
}

Vec3 Mathf::Lerp(const Vec3& a, const Vec3& b, float t) {
    return a + (b - a) * Clamp01(t);
}

Vec3 Mathf::LerpUnclamped(const Vec3& a, const Vec3& b, float t) {
    return a + (b - a) * t;
}

Vec2 Mathf::Lerp(const Vec2& a, const Vec2& b, float t) {
    return a + (b - a) * Clamp01(t);
}

Quat Mathf::Slerp(const Quat& a, const Quat& b, float t) {
    return SlerpUnclamped(a, b, Clamp01(t));
}

float Mathf::MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

Vec3 Mathf::MoveTowards(const Vec3& current, const Vec3& target, float maxDistance) {
    const Vec3 diff = target - current;
    const float sq = glm::dot(diff, diff);
    if (sq == 0.0f || (maxDistance >= 0.0f && sq <= maxDistance * maxDistance)) return target;
    return current + diff / std::sqrt(sq) * maxDistance;
}

Quat Mathf::RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    const float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

Quat Mathf::LookRotation(const Vec3& forward, const Vec3& up) {
    const float fLen = glm::length(forward);
    if (fLen < EPSILON) return Quat(1, 0, 0, 0);
    const Vec3 f = forward / fLen;
    Vec3 right = glm::cross(up, f);
    const float rLen = glm::length(right);
    if (rLen < EPSILON * std::max(1.0f, glm::length(up))) {
        // Forward along up (or no up): no roll is preferred, take the shortest turn from +Z.
        return FromToRotation(Vec3(0, 0, 1), f);
    }
    right /= rLen;
    const Vec3 u = glm::cross(f, right);
    // Columns are where +X, +Y, +Z end up.
    const glm::mat3 m(right, u, f);
    return glm::normalize(glm::quat_cast(m));
}

float Mathf::Dot(const Quat& a, const Quat& b) {
    return glm::dot(a, b);
}

float Mathf::Angle(const Quat& a, const Quat& b) {
    const float d = std::min(std::abs(glm::dot(a, b)), 1.0f);
    // Rounding leaves identical rotations a hair below 1; report those as exactly 0.
    if (d > 1.0f - EPSILON) return 0.0f;
    return 2.0f * std::acos(d) * RAD2DEG;
}

float Mathf::Angle(const Vec3& a, const Vec3& b) {
    const float denom = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
    if (denom < 1e-15f) return 0.0f;
    const float c = Clamp(glm::dot(a, b) / denom, -1.0f, 1.0f);
    return std::acos(c) * RAD2DEG;
}

float Mathf::SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis) {
    const float unsignedAngle = Angle(from, to);
    const float s = glm::dot(axis, glm::cross(from, to));
    return s < 0.0f ? -unsignedAngle : unsignedAngle;
}

float Mathf::DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float Mathf::Repeat(float t, float length) {
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float Mathf::PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - std::abs(t - length);
}

float Mathf::SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
    // Critically damped spring with a polynomial stand-in for exp(-omega * dt).
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    const float originalTo = target;
    const float maxChange = maxSpeed * smoothTime;
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // Never overshoot the real target.
    if ((originalTo - current > 0.0f) == (output > originalTo)) {
        output = originalTo;
        velocity = 0.0f;
    }
    return output;
}

Vec3 Mathf::SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime,
                       float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const Vec3 change = current - target;
    const Vec3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    Vec3 output = target + (change + temp) * decay;
    if (glm::dot(target - current, output - target) > 0.0f) {
        output = target;
        velocity = Vec3(0.0f);
    }
    return output;
}

float Mathf::Round(float v) {
    // Explicit halves-to-even so the result does not hang on the FPU rounding mode.
    if (!std::isfinite(v)) return v;
    const float lo = std::floor(v);
    const float frac = v - lo;  // exact for floats
    if (frac > 0.5f) return lo + 1.0f;
    if (frac < 0.5f) return lo;
    return std::fmod(lo, 2.0f) == 0.0f ? lo : lo + 1.0f;
}

int Mathf::RoundToInt(float v) {
    return ToIntSaturated(Round(v));
}

int Mathf::CeilToInt(float v) {
    return ToIntSaturated(std::ceil(v));
}

int Mathf::FloorToInt(float v) {
    return ToIntSaturated(std::floor(v));
}

bool Mathf::Approximately(float a, float b) {
    const float scale = std::max(std::abs(a), std::abs(b));
    return std::abs(b - a) < std::max(1e-6f * scale, std::numeric_limits<float>::denorm_min() * 8.0f);
}

Vec3 Mathf::ClampMagnitude(const Vec3& v, float maxLength) {
    const float sq = glm::dot(v, v);
    if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
    return v;
}

Vec3 Mathf::ProjectOnPlane(const Vec3& v, const Vec3& normal) {
    const float sq = glm::dot(normal, normal);
    if (sq < std::numeric_limits<float>::min()) return v;
    return v - normal * (glm::dot(v, normal) / sq);
}

float Mathf::Magnitude(const Vec3& v) {
    return glm::length(v);
}

Vec3 Mathf::Normalized(const Vec3& v) {
    const float len = glm::length(v);
    if (len > 1e-5f) return v / len;
    return Vec3(0.0f);
}

}  // namespace engine
