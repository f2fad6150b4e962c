/*
 * Builds, checks and joins triangle meshes. The generators add vertices and triangles through
 * Builder, which picks each winding from an outward hint, and Finish then sets the name and
 * bounds. Each mesh object takes its id from one process-wide counter when constructed and keeps
 * it through assignment, while changes made here are announced through MarkChanged. The builtin
 * meshes are made together on first use and looked up by name afterwards.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <map>
#include <memory>

namespace engine {

namespace {

// Atomic, so meshes made on different threads still get distinct ids; it starts at 1, so no mesh
// is given 0.
std::atomic<uint64_t> g_nextMeshId{1};

// Adds triangles facing a known outward direction: the winding is chosen from the hint,
// so every generator gets it right without reasoning about each face's axes.
struct Builder {
    // Held by reference, so the mesh must outlive the builder. Vertices are only appended, so an
    // index returned earlier keeps its meaning.
    Mesh& mesh;

    // The three arrays grow together, which keeps the vertex counts equal as IsValid requires.
    uint32_t Vertex(const Vec3& p, const Vec3& n, const Vec2& uv) {
        mesh.positions.push_back(p);
        mesh.normals.push_back(n);
        mesh.uvs.push_back(uv);
        return static_cast<uint32_t>(mesh.positions.size() - 1);
    }
    void Triangle(uint32_t a, uint32_t b, uint32_t c, const Vec3& outward) {
        const Vec3& pa = mesh.positions[a];
        Vec3 n = glm::cross(mesh.positions[b] - pa, mesh.positions[c] - pa);
        // The squared length is compared, and the length is twice the area, so triangles below
        // about 5e-8 square units are left out. Their vertices stay in the mesh.
        if (glm::dot(n, n) < 1e-14f) return;  // degenerate (a pole of a sphere)
        // A cross product against the hint means the corners run the wrong way, and swapping two
        // reverses them. Corners (0,0,0), (1,0,0), (0,0,1) give (0,-1,0); with outward (0,1,0) the
        // dot product is -1, so they are stored as a, c, b.
        if (glm::dot(n, outward) < 0) std::swap(b, c);
        mesh.indices.insert(mesh.indices.end(), {a, b, c});
    }
    // Quad a-b-c-d (in order around its edge), split along a-c.
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d, const Vec3& outward) {
        Triangle(a, b, c, outward);
        Triangle(a, c, d, outward);
    }
    // Rows of vertices (each row `cols` long) joined into quads; the outward hint is the
    // mean of the quad's vertex normals.
    void Grid(uint32_t first, int rows, int cols) {
        for (int r = 0; r + 1 < rows; ++r)
            for (int c = 0; c + 1 < cols; ++c) {
                // With first = 0 and cols = 4, the cell at r = 1, c = 2 has a = 6, b = 7, d = 10
                // and e = 11.
                uint32_t a = first + static_cast<uint32_t>(r * cols + c);
                uint32_t b = a + 1;
                uint32_t d = a + static_cast<uint32_t>(cols);
                uint32_t e = d + 1;
                // The sum serves as well as the mean, since only the sign of its dot product is
                // used.
                Vec3 hint = mesh.normals[a] + mesh.normals[b] + mesh.normals[d] + mesh.normals[e];
                // Passed as a, b, e, d to go round the edge; a, b, d, e would cross over itself.
                Quad(a, b, e, d, hint);
            }
    }
    // A flat disc of `segments` around a centre, facing `normal` (caps of cylinders, cones).
    void Disc(const Vec3& centre, float radius, int segments, const Vec3& normal) {
        // The disc lies in the XZ plane whatever the normal is, so the normal should point along
        // Y.
        uint32_t mid = Vertex(centre, normal, {0.5f, 0.5f});
        uint32_t first = static_cast<uint32_t>(mesh.positions.size());
        // The first rim point is repeated at the end, so the triangles can use i + 1 without
        // wrapping: 8 segments give one centre, 9 rim vertices and 8 triangles.
        for (int i = 0; i <= segments; ++i) {
            float a = 2 * Mathf::PI * static_cast<float>(i) / static_cast<float>(segments);
            float c = std::cos(a), s = std::sin(a);
            Vertex(centre + Vec3(c * radius, 0, s * radius), normal, {0.5f + 0.5f * c, 0.5f + 0.5f * s});
        }
        for (int i = 0; i < segments; ++i) Triangle(mid, first + i, first + i + 1, normal);
    }
    // Call this after the last vertex, because the bounds cover only the positions present by
    // then.
    void Finish(const char* meshName) {
        mesh.name = meshName;
        mesh.RecalculateBounds();
    }
};

// Vertex rings around Y: one row per (y, ring radius, normal tilt) entry, `segments + 1`
// vertices per row (the seam is doubled so texture coordinates wrap cleanly).
struct Ring {
    float y;
    float radius;
    float normalY;  // vertical part of the normal; the rest points outward
    float v;        // texture coordinate along the height
};
void Rings(Builder& b, const std::vector<Ring>& rings, int segments) {
    uint32_t first = static_cast<uint32_t>(b.mesh.positions.size());
    for (const Ring& r : rings) {
        // Makes the normal unit length: a normalY of 0.6 leaves 0.8 outward. The max keeps
        // rounding just past 1 from giving the root of a negative number.
        float horizontal = std::sqrt(std::max(0.0f, 1.0f - r.normalY * r.normalY));
        for (int i = 0; i <= segments; ++i) {
            float u = static_cast<float>(i) / static_cast<float>(segments);
            float a = 2 * Mathf::PI * u;
            float c = std::cos(a), s = std::sin(a);
            b.Vertex({c * r.radius, r.y, s * r.radius}, {c * horizontal, r.normalY, s * horizontal},
                     {u, r.v});
        }
    }
    b.Grid(first, static_cast<int>(rings.size()), segments + 1);
}

std::string Lower(std::string s) {
    // tolower is defined only for unsigned char values and EOF, so a negative char has to be cast
    // first.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

Mesh::Mesh() : id_(g_nextMeshId++) {}

// A copy is a mesh of its own and takes a new id, though all its contents are equal.
Mesh::Mesh(const Mesh& other)
    : name(other.name),
      positions(other.positions),
      normals(other.normals),
      uvs(other.uvs),
      colors(other.colors),
      indices(other.indices),
      bounds(other.bounds),
      id_(g_nextMeshId++) {}

Mesh& Mesh::operator=(const Mesh& other) {
    if (this == &other) return *this;
    name = other.name;
    positions = other.positions;
    normals = other.normals;
    uvs = other.uvs;
    colors = other.colors;
    indices = other.indices;
    bounds = other.bounds;
    // Assignment keeps this mesh's id, so the new contents have to be announced as a change.
    MarkChanged();
    return *this;
}

// The moved-from mesh keeps its id, so the new one takes another and the two never share.
Mesh::Mesh(Mesh&& other) noexcept
    : name(std::move(other.name)),
      positions(std::move(other.positions)),
      normals(std::move(other.normals)),
      uvs(std::move(other.uvs)),
      colors(std::move(other.colors)),
      indices(std::move(other.indices)),
      bounds(other.bounds),
      id_(g_nextMeshId++) {}

Mesh& Mesh::operator=(Mesh&& other) noexcept {
    if (this == &other) return *this;
    name = std::move(other.name);
    positions = std::move(other.positions);
    normals = std::move(other.normals);
    uvs = std::move(other.uvs);
    colors = std::move(other.colors);
    indices = std::move(other.indices);
    bounds = other.bounds;
    MarkChanged();
    return *this;
}

void Mesh::RecalculateBounds() {
    if (positions.empty()) {
        bounds = Bounds();
    } else {
        // Starting from a real point keeps the origin out of the box when the whole mesh lies away
        // from it.
        Vec3 lo = positions[0], hi = positions[0];
        for (const Vec3& p : positions) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        bounds = Bounds::FromMinMax(lo, hi);
    }
    MarkChanged();
}

void Mesh::RecalculateNormals() {
    // Cleared first, because the loop adds each triangle's normal to its three corners.
    normals.assign(positions.size(), Vec3(0));
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        // A triangle with a corner out of range is skipped, so this also runs on a mesh that
        // IsValid refuses.
        if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
        // The cross product's length is twice the area: larger faces weigh more.
        Vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (Vec3& n : normals) {
        float len = glm::length(n);
        // A vertex used by no triangle, or whose faces cancel out, points straight up instead of
        // being divided by zero.
        n = len > 1e-12f ? n / len : Vec3(0, 1, 0);
    }
    MarkChanged();
}

// Stops at the first problem and describes it in why, which may be null. Empty normals, uvs or
// colours count as absent and pass, and so does a mesh with no vertices and no indices.
bool Mesh::IsValid(std::string* why) const {
    auto fail = [why](const std::string& reason) {
        if (why) *why = reason;
        return false;
    };
    if (indices.size() % 3 != 0) return fail("index count is not a multiple of 3");
    if (!normals.empty() && normals.size() != positions.size())
        return fail("normal count differs from vertex count");
    if (!uvs.empty() && uvs.size() != positions.size()) return fail("uv count differs from vertex count");
    if (!colors.empty() && colors.size() != positions.size())
        return fail("colour count differs from vertex count");
    for (uint32_t i : indices)
        if (i >= positions.size()) return fail("index " + std::to_string(i) + " is out of range");
    return true;
}

Mesh Mesh::Box(const Vec3& size) {
    Mesh m;
    Builder b{m};
    Vec3 h = size * 0.5f;
    // Each face: its normal and two axes across it.
    const Vec3 faces[6][3] = {
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
    };
    // Faces do not share corners, which makes 24 vertices, so each face keeps its own flat normal
    // and texture square.
    for (const auto& f : faces) {
        const Vec3 &n = f[0], &u = f[1], &v = f[2];
        uint32_t first = 0;
        for (int j = 0; j < 4; ++j) {
            float su = (j == 1 || j == 2) ? 1.0f : -1.0f;
            float sv = (j >= 2) ? 1.0f : -1.0f;
            // The signs run (-1,-1), (1,-1), (1,1), (-1,1), round the edge as Quad needs. For size
            // (2, 4, 6) the first corner of the +X face is (1,-1,-1) times (1,2,3), which is
            // (1,-2,-3).
            uint32_t idx = b.Vertex((n + u * su + v * sv) * h, n, {(su + 1) * 0.5f, (sv + 1) * 0.5f});
            if (j == 0) first = idx;
        }
        b.Quad(first, first + 1, first + 2, first + 3, n);
    }
    b.Finish("Box");
    return m;
}

Mesh Mesh::Sphere(float radius, int segments, int rings) {
    // Three segments and two rings are the least that enclose a volume.
    segments = std::max(3, segments);
    rings = std::max(2, rings);
    Mesh m;
    Builder b{m};
    std::vector<Ring> rs;
    for (int i = 0; i <= rings; ++i) {
        // With rings = 2, t is 0, half pi and pi, giving rows at the top, middle and bottom. The
        // pole rows shrink to a point, so one triangle of each quad there has no area and Triangle
        // drops it.
        float t = Mathf::PI * static_cast<float>(i) / static_cast<float>(rings);  // 0 at the top
        rs.push_back(
            {radius * std::cos(t), radius * std::sin(t), std::cos(t), 1.0f - static_cast<float>(i) / rings});
    }
    Rings(b, rs, segments);
    b.Finish("Sphere");
    return m;
}

Mesh Mesh::Cylinder(float radius, float height, int segments) {
    segments = std::max(3, segments);
    Mesh m;
    Builder b{m};
    float h = height * 0.5f;
    // The side's normals are level, and the discs below bring rim vertices of their own, so the
    // edge between side and cap stays sharp in shading.
    Rings(b, {{h, radius, 0, 1}, {-h, radius, 0, 0}}, segments);
    b.Disc({0, h, 0}, radius, segments, {0, 1, 0});
    b.Disc({0, -h, 0}, radius, segments, {0, -1, 0});
    b.Finish("Cylinder");
    return m;
}

Mesh Mesh::Capsule(float radius, float height, int segments, int capRings) {
    segments = std::max(3, segments);
    capRings = std::max(1, capRings);
    // The height includes both caps, so it cannot be less than two radii: radius 0.5 with height
    // 0.6 becomes height 1, a shift of 0 and in effect a sphere.
    height = std::max(height, 2 * radius);
    Mesh m;
    Builder b{m};
    float shift = height * 0.5f - radius;  // centre of each cap
    std::vector<Ring> rs;
    auto add = [&](float t, float centreY) {
        float y = centreY + radius * std::cos(t);
        rs.push_back({y, radius * std::sin(t), std::cos(t), height > 0 ? y / height + 0.5f : 0.5f});
    };
    for (int i = 0; i <= capRings; ++i) add(0.5f * Mathf::PI * static_cast<float>(i) / capRings, shift);
    // This loop starts with a second equator row, and the band between the two equators is the
    // straight side. For radius 0.5 and height 2 they lie at y = 0.5 and y = -0.5.
    for (int i = 0; i <= capRings; ++i)
        add(0.5f * Mathf::PI * (1.0f + static_cast<float>(i) / capRings), -shift);
    Rings(b, rs, segments);
    b.Finish("Capsule");
    return m;
}

Mesh Mesh::Cone(float radius, float height, int segments) {
    segments = std::max(3, segments);
    Mesh m;
    Builder b{m};
    float h = height * 0.5f;
    // The side's normal leans up by the slope; the apex is one vertex per segment so each
    // keeps its own direction.
    float len = std::sqrt(height * height + radius * radius);
    // Perpendicular to the side: radius 3 and height 4 give a length of 5 and ny = 0.6, which
    // leaves 0.8 outward in Rings.
    float ny = len > 0 ? radius / len : 0;
    Rings(b, {{h, 0, ny, 1}, {-h, radius, ny, 0}}, segments);
    b.Disc({0, -h, 0}, radius, segments, {0, -1, 0});
    b.Finish("Cone");
    return m;
}

Mesh Mesh::Plane(float width, float depth, int cells) {
    cells = std::max(1, cells);
    Mesh m;
    Builder b{m};
    // Rows run along z with one more vertex than cells each way: 10 cells make 121 vertices and
    // 200 triangles.
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x) {
            float u = static_cast<float>(x) / cells, v = static_cast<float>(z) / cells;
            b.Vertex({(u - 0.5f) * width, 0, (v - 0.5f) * depth}, {0, 1, 0}, {u, v});
        }
    b.Grid(0, cells + 1, cells + 1);
    b.Finish("Plane");
    return m;
}

Mesh Mesh::Quad(float width, float height) {
    Mesh m;
    Builder b{m};
    // The quad faces -Z, and the same normal is the hint that sets its winding.
    Vec3 n(0, 0, -1);
    float w = width * 0.5f, h = height * 0.5f;
    uint32_t a = b.Vertex({-w, -h, 0}, n, {0, 0});
    b.Vertex({w, -h, 0}, n, {1, 0});
    b.Vertex({w, h, 0}, n, {1, 1});
    b.Vertex({-w, h, 0}, n, {0, 1});
    b.Quad(a, a + 1, a + 2, a + 3, n);
    b.Finish("Quad");
    return m;
}

Mesh Mesh::Wedge(const Vec3& size, float ridge) {
    ridge = std::clamp(ridge, 0.0f, 1.0f);
    Mesh m;
    Builder b{m};
    const Vec3 h = size * 0.5f;
    // A ridge of 0 stands above the -Z edge, 1 above the +Z edge and 0.5 midway.
    const float rz = -h.z + ridge * size.z;  // the ridge's z
    // Bottom.
    const Vec3 down(0, -1, 0);
    uint32_t q = b.Vertex({-h.x, -h.y, -h.z}, down, {0, 0});
    b.Vertex({h.x, -h.y, -h.z}, down, {1, 0});
    b.Vertex({h.x, -h.y, h.z}, down, {1, 1});
    b.Vertex({-h.x, -h.y, h.z}, down, {0, 1});
    b.Quad(q, q + 1, q + 2, q + 3, down);
    // The two slopes, from each bottom edge up to the ridge (a slope of 0 or 1 is upright).
    auto slope = [&](float edgeZ, const Vec3& normal) {
        uint32_t first = b.Vertex({-h.x, -h.y, edgeZ}, normal, {0, 0});
        b.Vertex({h.x, -h.y, edgeZ}, normal, {1, 0});
        b.Vertex({h.x, h.y, rz}, normal, {1, 1});
        b.Vertex({-h.x, h.y, rz}, normal, {0, 1});
        b.Quad(first, first + 1, first + 2, first + 3, normal);
    };
    // Perpendicular to the slope's climb of (0, size.y, ridge * size.z). For size 1, a ridge of
    // 0.5 gives (0, 0.5, -1) before normalizing, and a ridge of 0 gives (0, 0, -1), an upright
    // wall.
    slope(-h.z, glm::normalize(Vec3(0, ridge * size.z, -size.y)));
    slope(h.z, glm::normalize(Vec3(0, (1 - ridge) * size.z, size.y)));
    // The triangular ends.
    for (float side : {-1.0f, 1.0f}) {
        const Vec3 n(side, 0, 0);
        const float x = side * h.x;
        uint32_t first = b.Vertex({x, -h.y, -h.z}, n, {0, 0});
        b.Vertex({x, -h.y, h.z}, n, {1, 0});
        b.Vertex({x, h.y, rz}, n, {ridge, 1});
        b.Triangle(first, first + 1, first + 2, n);
    }
    b.Finish("Wedge");
    return m;
}

Mesh Mesh::RoundedBox(const Vec3& size, float radius, int segments) {
    const Vec3 h = size * 0.5f;
    // Held to half the shortest side, so the inner box cannot turn inside out. A cube at that
    // limit has an inner box of no size and becomes a sphere.
    radius = std::min(radius, std::min(h.x, std::min(h.y, h.z)));
    if (radius <= 0) {
        Mesh box = Box(size);
        box.name = "RoundedBox";
        return box;
    }
    segments = std::clamp(segments, 1, 64);
    Mesh m;
    Builder b{m};
    const Vec3 inner = h - Vec3(radius);
    // Where the grid lines of a face cross one of its axes: each rounded quarter in equal
    // angles, the flat middle in one step.
    auto stops = [&](float half) {
        std::vector<float> out;
        for (int i = 0; i <= segments; ++i) {
            // The angle falls from 45 degrees to 0, so the stops run from the face's edge to where
            // the flat part begins. With half = 1, radius = 0.5 and 2 segments they are -1, about
            // -0.71 and -0.5, mirrored by the next loop.
            const float t = 0.25f * Mathf::PI * (1.0f - static_cast<float>(i) / static_cast<float>(segments));
            out.push_back(-(half - radius) - radius * std::tan(t));
        }
        for (int i = 0; i <= segments; ++i) {
            const float t = 0.25f * Mathf::PI * static_cast<float>(i) / static_cast<float>(segments);
            out.push_back((half - radius) + radius * std::tan(t));
        }
        return out;
    };
    const Vec3 faces[6][3] = {
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
    };
    // The axes are signed unit vectors, so abs picks the matching half size: (0, 0, -1) gives h.z.
    auto halfAlong = [&](const Vec3& axis) { return glm::dot(glm::abs(axis), h); };
    for (const auto& f : faces) {
        const Vec3 &n = f[0], &u = f[1], &v = f[2];
        const std::vector<float> su = stops(halfAlong(u)), sv = stops(halfAlong(v));
        const uint32_t first = static_cast<uint32_t>(m.positions.size());
        for (float y : sv)
            for (float x : su) {
                // A point of the box's face, pushed onto the rounded surface around the
                // inner box: flat parts stay put, edges and corners curve.
                const Vec3 onBox = n * halfAlong(n) + u * x + v * y;
                // Along n the point lies one radius beyond the inner box, so the difference
                // normalized next has a length. For size 2 and radius 0.5, the corner (1,1,1) has
                // its core at (0.5,0.5,0.5) and lands near 0.79 on each axis.
                const Vec3 core = glm::clamp(onBox, -inner, inner);
                const Vec3 normal = glm::normalize(onBox - core);
                b.Vertex(core + normal * radius, normal,
                         {x / (2 * halfAlong(u)) + 0.5f, y / (2 * halfAlong(v)) + 0.5f});
            }
        b.Grid(first, static_cast<int>(sv.size()), static_cast<int>(su.size()));
    }
    b.Finish("RoundedBox");
    return m;
}

void Mesh::Append(const Mesh& other, const glm::mat4& transform) {
    const Mesh* src = &other;
    Mesh withNormals;
    // The source is const, so missing normals are worked out on a copy.
    if (other.normals.size() != other.positions.size()) {
        withNormals = other;
        withNormals.RecalculateNormals();
        src = &withNormals;
    }
    const size_t base = positions.size();
    // Brings this mesh's own normals and uvs to its vertex count first, so the appended entries
    // line up with their positions.
    normals.resize(base, Vec3(0, 1, 0));
    uvs.resize(base, Vec2(0));
    const glm::mat3 m(transform);
    // The cofactor matrix turns normals as the inverse transpose does, up to scale.
    const glm::mat3 cof(glm::cross(m[1], m[2]), glm::cross(m[2], m[0]), glm::cross(m[0], m[1]));
    // A negative determinant means the transform mirrors, and the cofactor normals then come out
    // reversed. Scaling x by -1 gives the cofactor diagonal (1,-1,-1), which leaves the normal
    // (1,0,0) as it is; the factor -1 below makes it (-1,0,0).
    const bool mirrored = glm::determinant(m) < 0;
    for (size_t i = 0; i < src->positions.size(); ++i) {
        positions.push_back(Vec3(transform * glm::vec4(src->positions[i], 1.0f)));
        Vec3 n = cof * src->normals[i] * (mirrored ? -1.0f : 1.0f);
        const float len = glm::length(n);
        normals.push_back(len > 1e-12f ? n / len : Vec3(0, 1, 0));
        uvs.push_back(i < src->uvs.size() && src->uvs.size() == src->positions.size() ? src->uvs[i]
                                                                                      : Vec2(0));
    }
    // Source indices count from 0, so they move past the vertices already here: after 24 of them,
    // index 0 becomes 24.
    const auto offset = static_cast<uint32_t>(base);
    for (size_t i = 0; i + 2 < src->indices.size(); i += 3) {
        const uint32_t a = src->indices[i] + offset, b = src->indices[i + 1] + offset,
                       c = src->indices[i + 2] + offset;
        // Mirroring also reverses the winding, so two corners trade places to keep the face
        // pointing outward.
        if (mirrored)
            indices.insert(indices.end(), {a, c, b});
        else
            indices.insert(indices.end(), {a, b, c});
    }
    RecalculateBounds();
}

namespace {
struct BuiltinTable {
    // Looked up by name, never iterated for anything whose order matters.
    std::map<std::string, std::unique_ptr<Mesh>> meshes;
    // Keeps the order of the add calls, which the map, sorted by key, would lose.
    std::vector<std::string> names;
    BuiltinTable() {
        auto add = [this](const char* n, Mesh m) {
            m.name = n;
            // Each mesh has its own allocation, so the pointers Builtin returns do not depend on
            // how the map stores its entries.
            meshes[n] = std::make_unique<Mesh>(std::move(m));
            names.push_back(n);
        };
        add("cube", Mesh::Box(Vec3(1)));
        add("wedge", Mesh::Wedge(Vec3(1)));
        add("sphere", Mesh::Sphere(0.5f));
        add("cylinder", Mesh::Cylinder(0.5f, 2.0f));
        add("capsule", Mesh::Capsule(0.5f, 2.0f));
        add("cone", Mesh::Cone(0.5f, 1.0f));
        add("plane", Mesh::Plane(10.0f, 10.0f, 10));
        add("quad", Mesh::Quad(1.0f, 1.0f));
    }
};
const BuiltinTable& Builtins() {
    // A local static is built once, on the first call, even when several threads arrive together.
    static const BuiltinTable table;
    return table;
}
}  // namespace

const Mesh* Mesh::Builtin(const std::string& name) {
    const auto& t = Builtins();
    // The keys are lower case, so "Cube" finds "cube". The table keeps ownership of the mesh
    // returned.
    auto it = t.meshes.find(Lower(name));
    return it == t.meshes.end() ? nullptr : it->second.get();
}

const std::vector<std::string>& Mesh::BuiltinNames() {
    return Builtins().names;
}

}  // namespace engine
