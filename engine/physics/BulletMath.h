/*
 * Copies vectors, quaternions and poses between the two libraries component by component, and
 * tells whether values are free of NaN and infinity.
 */
#pragma once

// Conversions between the engine's glm types and Bullet's, for the physics room's sources.

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include <cmath>

#include "engine/core/Mathf.h"

namespace engine::bullet {

inline btVector3 ToBt(const Vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline Vec3 FromBt(const btVector3& v) {
    return Vec3(v.x(), v.y(), v.z());
}
inline btQuaternion ToBt(const Quat& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
// Quat's constructor takes w first while btQuaternion's takes it last, so Bullet's identity (0, 0,
// 0, 1) becomes Quat(1, 0, 0, 0).
inline Quat FromBt(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}
// Carries no scale: btTransform holds only a rotation and an origin.
inline btTransform ToBt(const Vec3& position, const Quat& rotation) {
    return btTransform(ToBt(rotation), ToBt(position));
}

inline bool Finite(float v) {
    return std::isfinite(v);
}
inline bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
// Looks at the components, not the length, so an unnormalised or all-zero quaternion passes too.
inline bool Finite(const Quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

}  // namespace engine::bullet
