#pragma once

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <vector>

namespace engine::sdf {

// Signed distances of flat shapes, negative inside: what sprites and generated textures
// draw with (anti-aliased by the distance at each pixel). Points are in the shape's own
// square, x right and y up.
using V2 = glm::vec2;

inline float Circle(V2 p, V2 c, float r) {
    return glm::length(p - c) - r;
}

// A box of half size `half`, its corners rounded by `radius`.
inline float Box(V2 p, V2 c, V2 half, float radius) {
    const V2 q = glm::abs(p - c) - half + V2(radius);
    return glm::length(glm::max(q, V2(0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

inline float Segment(V2 p, V2 a, V2 b, float halfWidth) {
    const V2 pa = p - a, ba = b - a;
    const float len2 = glm::dot(ba, ba);
    const float h = len2 > 0 ? std::clamp(glm::dot(pa, ba) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(pa - ba * h) - halfWidth;
}

// A closed polygon of three or more points.
inline float Polygon(V2 p, const std::vector<V2>& v) {
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const V2 e = v[j] - v[i], w = p - v[i];
        const V2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

// The corners of a star with `points` tips, the first straight up.
inline std::vector<V2> StarPoints(int points, float outer, float inner, V2 centre = V2(0)) {
    std::vector<V2> v;
    for (int i = 0; i < points * 2; ++i) {
        const float a = 3.14159265f * 0.5f + static_cast<float>(i) * 3.14159265f / static_cast<float>(points);
        const float r = (i % 2 == 0) ? outer : inner;
        v.push_back(centre + V2(std::cos(a), std::sin(a)) * r);
    }
    return v;
}

// The point folded into the first of `count` equal sectors around the centre, so one shape
// drawn there repeats all the way round (a gear's teeth).
inline V2 FoldAround(V2 p, int count) {
    const float sector = 2 * 3.14159265f / static_cast<float>(count);
    float a = std::atan2(p.y, p.x);
    a -= sector * std::round(a / sector);
    return V2(std::cos(a), std::sin(a)) * glm::length(p);
}

}  // namespace engine::sdf
