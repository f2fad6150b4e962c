#pragma once

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Bounds.h"
#include "engine/core/Color.h"
#include "engine/core/Mathf.h"
#include "engine/reflect/CodecFwd.h"

namespace engine {

// Triangles with per-vertex normals and texture coordinates, in the object's local space.
// A triangle (a, b, c) faces where cross(b - a, c - a) points: clockwise seen from outside
// in the engine's left-handed frame (+X right, +Y up, +Z forward).
//
// Built-in meshes, shared by name (Builtin, names are not case-sensitive). The solid ones
// are one unit across, so a designer's scale is the object's size in metres (the
// cylinder and capsule are two tall, so a capsule's caps stay round):
//   "cube"      1 x 1 x 1, centred
//   "wedge"     1 x 1 x 1, centred: a ramp whose slope rises from the bottom front edge
//               (z = -0.5) to the top back edge (z = +0.5); bottom and back faces are full
//   "sphere"    diameter 1, centred
//   "cylinder"  diameter 1, height 2 along Y, centred
//   "capsule"   diameter 1, height 2 along Y (caps included), centred
//   "cone"      base diameter 1 at y = -0.5, apex at y = +0.5
//   "plane"     10 x 10 on XZ at y = 0, facing +Y (10 x 10 cells)
//   "quad"      1 x 1 on XY at z = 0, facing -Z (towards a camera looking along +Z)
// Content can also declare a mesh by its shape and size ({"box": [2, 1, 3]}); see MeshLibrary.
// Meshes made in code fill the arrays, then call RecalculateBounds (and RecalculateNormals
// when they have none); every change should end with MarkChanged so a backend re-uploads it.
class Mesh {
public:
    std::string name;
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;      // one per position, or empty
    std::vector<Vec2> uvs;          // one per position, or empty
    // One per position, or empty (white): multiplies the material colour (merged meshes).
    std::vector<Color> colors;
    std::vector<uint32_t> indices;  // three per triangle
    Bounds bounds;

    Mesh();
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);
    Mesh(Mesh&& other) noexcept;
    Mesh& operator=(Mesh&& other) noexcept;
    ~Mesh() = default;

    size_t VertexCount() const { return positions.size(); }
    size_t TriangleCount() const { return indices.size() / 3; }

    void RecalculateBounds();
    // Smooth normals: each vertex gets the area-weighted mean of its triangles' normals.
    void RecalculateNormals();
    // Bumps Version so whoever mirrors the mesh (a GPU buffer) knows to refresh it.
    void MarkChanged() { ++version_; }
    uint32_t Version() const { return version_; }
    // Unique per mesh object for the whole process (copies get their own), so a cache
    // keyed by it never mistakes a new mesh for a freed one at the same address.
    uint64_t Id() const { return id_; }
    // False (with the reason) when indices leave the vertex range or the arrays disagree.
    bool IsValid(std::string* why = nullptr) const;

    // The shared built-in mesh of that name, or null for an unknown name.
    static const Mesh* Builtin(const std::string& name);
    static const std::vector<std::string>& BuiltinNames();

    // Generators (the built-ins are made with these).
    static Mesh Box(const Vec3& size);
    static Mesh Sphere(float radius, int segments = 24, int rings = 16);
    static Mesh Cylinder(float radius, float height, int segments = 24);
    static Mesh Capsule(float radius, float height, int segments = 24, int capRings = 8);
    static Mesh Cone(float radius, float height, int segments = 24);
    static Mesh Plane(float width, float depth, int cells = 10);
    static Mesh Quad(float width, float height);
    // A prism along X over a triangle in the YZ plane, centred in its box: flat along the
    // bottom, with its top edge (the ridge) at `ridge` of the depth from the front (-Z):
    // 1 is a ramp rising towards +Z, 0.5 a gable roof.
    static Mesh Wedge(const Vec3& size, float ridge = 1.0f);
    // A box whose edges and corners are rounded with `radius` (at most half its smallest
    // side), each quarter round made of `segments` steps.
    static Mesh RoundedBox(const Vec3& size, float radius, int segments = 4);

    // Adds another mesh's triangles moved by a transform (normals follow it; a mirroring
    // transform keeps the faces outward). Bounds are recalculated.
    void Append(const Mesh& other, const glm::mat4& transform);

private:
    uint64_t id_;
    uint32_t version_ = 1;
};

// Mesh fields in content: a built-in name or a declared shape (MeshLibrary::FromContent).
// Written back the way they were declared; a mesh made in code writes as null.
template <>
struct Codec<std::shared_ptr<const Mesh>> {
    static bool Read(const Json& v, std::shared_ptr<const Mesh>& out, ReadContext& ctx);
    static Json Write(const std::shared_ptr<const Mesh>& v, const WriteContext&);
    static void Copy(const std::shared_ptr<const Mesh>& from, std::shared_ptr<const Mesh>& to,
                     const CloneContext&) {
        to = from;
    }
};

}  // namespace engine
