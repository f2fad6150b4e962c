#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;

// Math helpers the game needs on top of glm. World axes: +X right, +Y up, +Z forward;
// a positive turn about +Y takes +Z towards +X. Angles in degrees.
struct Mathf {
    static constexpr float PI = 3.14159265358979f;
    static constexpr float DEG2RAD = PI / 180.0f;
    static constexpr float RAD2DEG = 180.0f / PI;
    static constexpr float EPSILON = 1e-6f;

    // Euler angles in degrees, applied roll (Z), then pitch (X), then yaw (Y):
    // rotation = yaw * pitch * roll. Read back with each angle in [0, 360).
    static Quat Euler(const Vec3& degrees);
    static Quat Euler(float x, float y, float z) { return Euler(Vec3(x, y, z)); }
    static Vec3 ToEuler(const Quat& rotation);
    static Quat AngleAxis(float degrees, const Vec3& axis);

    static float Clamp(float v, float lo, float hi);
    static float Clamp01(float v);
    static int Clamp(int v, int lo, int hi);
    static float Lerp(float a, float b, float t);  // t clamped to 0..1
    static float LerpUnclamped(float a, float b, float t);
    static float InverseLerp(float a, float b, float v);  // clamped to 0..1; 0 when a == b
    static Vec3 Lerp(const Vec3& a, const Vec3& b, float t);
    static Vec3 LerpUnclamped(const Vec3& a, const Vec3& b, float t);
    static Vec2 Lerp(const Vec2& a, const Vec2& b, float t);
    static Quat Slerp(const Quat& a, const Quat& b, float t);  // t clamped, shortest path
    static float MoveTowards(float current, float target, float maxDelta);
    static Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistance);
    // Rotates from towards to by at most maxDegrees (a negative step turns away).
    static Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);
    // Rotation whose forward (+Z) is `forward` and whose up is as close to `up` as possible;
    // identity for a zero forward.
    static Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));
    static float Dot(const Quat& a, const Quat& b);
    // Angle in degrees between two rotations (0..180).
    static float Angle(const Quat& a, const Quat& b);
    // Angle in degrees between two vectors (0..180); 0 when either is zero.
    static float Angle(const Vec3& a, const Vec3& b);
    static float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis);
    // Shortest signed difference target - current, in (-180, 180].
    static float DeltaAngle(float current, float target);
    static float Repeat(float t, float length);
    static float PingPong(float t, float length);
    static float SmoothStep(float from, float to, float t);
    static float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                            float deltaTime);
    static Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime,
                           float deltaTime);
    // Nearest integer, halves to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
    static int RoundToInt(float v);
    static float Round(float v);
    // Smallest integer not below v.
    static int CeilToInt(float v);
    static int FloorToInt(float v);
    static bool Approximately(float a, float b);
    static Vec3 ClampMagnitude(const Vec3& v, float maxLength);
    static Vec3 ProjectOnPlane(const Vec3& v, const Vec3& normal);
    static float Magnitude(const Vec3& v);
    static Vec3 Normalized(const Vec3& v);  // zero stays zero
};

}  // namespace engine
