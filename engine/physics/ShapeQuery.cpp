/*
 * Tests a sphere, standing still or moving along a line, against a box or another sphere. A moving
 * sphere is treated as a ray against the shape grown by its radius, so a plain ray is the case of
 * radius 0. Sphere targets need one quadratic; boxes go through a slab test in their own frame and
 * then, near edges and corners, through capsules. Both casts turn down a start inside the grown
 * shape and fill the hit only on success.
 */
#include "engine/physics/ShapeQuery.h"

#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <limits>

namespace engine {

namespace {

constexpr float kParallel = 1e-8f;

float LengthSq(const Vec3& v) {
    return glm::dot(v, v);
}

// Entry time of a ray into a sphere, or false when it misses or the sphere is behind.
bool RaySphere(const Vec3& o, const Vec3& d, const Vec3& c, float r, float maxT, float& t) {
    const Vec3 w = o - c;
    // The quadratic needs no leading coefficient because d has length 1. From (0, 0, -5) along +z
    // at a unit sphere in the origin, b is -5, cc is 24 and disc is 1, so the entry is 5 - 1 = 4.
    const float b = glm::dot(w, d);
    const float cc = LengthSq(w) - r * r;
    const float disc = b * b - cc;
    if (disc < 0) return false;
    const float hit = -b - std::sqrt(disc);
    if (hit < 0 || hit > maxT) return false;
    t = hit;
    return true;
}

// Entry time of a ray into a capsule (segment a-b grown by r).
bool RayCapsule(const Vec3& o, const Vec3& d, const Vec3& a, const Vec3& b, float r, float maxT, float& t) {
    float best = std::numeric_limits<float>::max();
    const Vec3 m = b - a;
    const float mm = LengthSq(m);
    if (mm > kParallel) {
        const Vec3 w = o - a;
        // Dropping the part along the axis leaves a ray against a circle in the plane across it.
        // dd is no longer unit length, hence qa in the quadratic.
        const Vec3 dd = d - m * (glm::dot(d, m) / mm);
        const Vec3 ww = w - m * (glm::dot(w, m) / mm);
        const float qa = LengthSq(dd);
        if (qa > kParallel) {
            const float qb = glm::dot(dd, ww);
            const float qc = LengthSq(ww) - r * r;
            const float disc = qb * qb - qa * qc;
            if (disc >= 0) {
                const float hit = (-qb - std::sqrt(disc)) / qa;
                // s is the hit's place along the segment, 0 at a and 1 at b. Beyond the ends the
                // cylinder is not part of the capsule, and the end spheres decide.
                const float s = glm::dot(w + d * hit, m) / mm;
                if (hit >= 0 && hit <= maxT && s >= 0 && s <= 1) best = hit;
            }
        }
    }
    float cap = 0;
    if (RaySphere(o, d, a, r, maxT, cap) && cap < best) best = cap;
    if (RaySphere(o, d, b, r, maxT, cap) && cap < best) best = cap;
    if (best == std::numeric_limits<float>::max()) return false;
    t = best;
    return true;
}

// The corner of the box whose coordinates are the maximum on the axes set in `bits`.
Vec3 Corner(const Vec3& h, int bits) {
    return Vec3((bits & 1) ? h.x : -h.x, (bits & 2) ? h.y : -h.y, (bits & 4) ? h.z : -h.z);
}

int BitCount(int m) {
    return (m & 1) + ((m >> 1) & 1) + ((m >> 2) & 1);
}

}  // namespace

bool ShapeQuery::SphereOverlapsBox(const Vec3& center, float radius, const Vec3& boxCenter,
                                   const Quat& boxRotation, const Vec3& h) {
    const Vec3 p = glm::conjugate(boxRotation) * (center - boxCenter);
    // The clamped point is the box's nearest point to the centre, and touching counts: half
    // extents of 1, p at (3, 0, 0) and radius 2 give 4 <= 4.
    const Vec3 q = glm::clamp(p, -h, h);
    return LengthSq(p - q) <= radius * radius;
}

bool ShapeQuery::SphereOverlapsSphere(const Vec3& center, float radius, const Vec3& otherCenter,
                                      float otherRadius) {
    const float r = radius + otherRadius;
    return LengthSq(center - otherCenter) <= r * r;
}

bool ShapeQuery::CastBox(const Vec3& origin, const Vec3& direction, float radius, float maxDistance,
                         const Vec3& boxCenter, const Quat& boxRotation, const Vec3& h, Hit& hit) {
    // Work in the box's frame, where it is axis-aligned and centred.
    const Quat toLocal = glm::conjugate(boxRotation);
    const Vec3 o = toLocal * (origin - boxCenter);
    const Vec3 d = toLocal * direction;

    const Vec3 nearest = glm::clamp(o, -h, h);
    if (radius > 0) {
        if (LengthSq(o - nearest) < radius * radius) return false;
    } else if (std::fabs(o.x) < h.x && std::fabs(o.y) < h.y && std::fabs(o.z) < h.z) {
        return false;
    }

    // The moving sphere's centre against the box grown by the radius on every side.
    const Vec3 e = h + Vec3(radius);
    float tmin = 0, tmax = maxDistance;
    int enterAxis = -1;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to a slab stays between its planes or misses, and dividing by d[i] would
        // blow up.
        if (std::fabs(d[i]) < kParallel) {
            if (o[i] < -e[i] || o[i] > e[i]) return false;
            continue;
        }
        const float inv = 1.0f / d[i];
        float t1 = (-e[i] - o[i]) * inv;
        float t2 = (e[i] - o[i]) * inv;
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > tmin) {
            tmin = t1;
            enterAxis = i;
        }
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
    }

    float t = tmin;
    if (radius > 0) {
        // Outside the box on two or three axes the grown box has rounded edges and
        // corners: there the sphere meets an edge capsule instead.
        const Vec3 p = o + d * tmin;
        int u = 0, v = 0;
        for (int i = 0; i < 3; ++i) {
            if (p[i] < -h[i]) u |= 1 << i;
            if (p[i] > h[i]) v |= 1 << i;
        }
        const int m = u | v;
        const int bits = BitCount(m);
        if (bits == 3) {
            float best = std::numeric_limits<float>::max(), tc = 0;
            // v names the box corner nearest to p, and flipping one bit at a time gives the three
            // edges that meet there.
            for (int axis = 0; axis < 3; ++axis) {
                if (RayCapsule(o, d, Corner(h, v), Corner(h, v ^ (1 << axis)), radius, maxDistance, tc))
                    best = std::min(best, tc);
            }
            if (best == std::numeric_limits<float>::max()) return false;
            t = best;
        } else if (bits == 2) {
            // On the free axis u ^ 7 picks the maximum and v the minimum, so the two corners span
            // one edge. With u = 1 and v = 2 they are bits 6 and 2, an edge along z.
            if (!RayCapsule(o, d, Corner(h, u ^ 7), Corner(h, v), radius, maxDistance, t)) return false;
        }
    }
    if (t > maxDistance) return false;

    const Vec3 centreAtHit = o + d * t;
    const Vec3 contact = glm::clamp(centreAtHit, -h, h);
    Vec3 normal = centreAtHit - contact;
    const float len = glm::length(normal);
    // For a ray the centre lies on the surface, so the difference has no usable direction and the
    // entered face supplies the normal. With no face recorded the ray began on the surface, and
    // the normal points back along it.
    if (len > 1e-6f) {
        normal /= len;
    } else {
        normal = Vec3(0);
        if (enterAxis >= 0)
            normal[enterAxis] = d[enterAxis] > 0 ? -1.0f : 1.0f;
        else
            normal = -d;
    }
    hit.distance = t;
    hit.point = boxCenter + boxRotation * contact;
    hit.normal = boxRotation * normal;
    return true;
}

bool ShapeQuery::CastSphere(const Vec3& origin, const Vec3& direction, float radius, float maxDistance,
                            const Vec3& center, float sphereRadius, Hit& hit) {
    const float grown = sphereRadius + radius;
    // Touching is let through; RaySphere then gives 0 when moving inward and a negative root, a
    // miss, when moving away.
    if (LengthSq(origin - center) < grown * grown) return false;
    float t = 0;
    if (!RaySphere(origin, direction, center, grown, maxDistance, t)) return false;
    const Vec3 centreAtHit = origin + direction * t;
    Vec3 normal = centreAtHit - center;
    const float len = glm::length(normal);
    normal = len > 1e-6f ? normal / len : -direction;
    hit.distance = t;
    hit.normal = normal;
    hit.point = center + normal * sphereRadius;
    return true;
}

}  // namespace engine
