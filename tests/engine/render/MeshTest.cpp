/*
 * Checks mesh geometry and the renderer that shows it. The built-in shapes go through one
 * parameterised test that compares bounds, array sizes, normals, texture coordinates and triangle
 * winding. Separate tests then look at single shapes, hand-filled meshes, validation messages and
 * copies. The renderer tests build a scene object inside a local Runtime, pick a mesh by name or
 * by pointer, and read back world bounds, the shared mesh and the log.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

using namespace engine;

namespace {

void ExpectVec3Near(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Every triangle must face the way its vertices' normals point, or lit faces turn
// dark and back-face culling eats the visible side.
void ExpectWindingMatchesNormals(const Mesh& m) {
    // The loop indexes normals with position indices, so the two arrays must be equally long
    // first. An ASSERT in a helper leaves only the helper; the calling test goes on.
    ASSERT_EQ(m.normals.size(), m.positions.size());
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
        Vec3 face = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
        // Only the sign of the dot product matters, so the sum of the three normals needs no
        // normalising.
        Vec3 n = m.normals[a] + m.normals[b] + m.normals[c];
        // The strict comparison also rejects a triangle with no area: its cross product is zero
        // and so is the dot product.
        ASSERT_GT(glm::dot(face, n), 0.0f) << m.name << " triangle " << i / 3;
    }
}

}  // namespace

// One shape and the corners of its expected bounding box, in the mesh's own space.
struct BuiltinCase {
    const char* name;
    Vec3 min;
    Vec3 max;
};

class BuiltinMeshTest : public ::testing::TestWithParam<BuiltinCase> {};

TEST_P(BuiltinMeshTest, HasDocumentedBoundsValidDataAndOutwardWinding) {
    const BuiltinCase& c = GetParam();
    const Mesh* m = Mesh::Builtin(c.name);
    // The checks below dereference the mesh, so an unknown name has to end the test here.
    ASSERT_NE(m, nullptr);
    ExpectVec3Near(m->bounds.Min(), c.min);
    ExpectVec3Near(m->bounds.Max(), c.max);
    std::string why;
    EXPECT_TRUE(m->IsValid(&why)) << why;
    // One texture coordinate per vertex; IsValid is asked separately, so this pins the count even
    // for a mesh it accepts.
    EXPECT_EQ(m->uvs.size(), m->positions.size());
    EXPECT_GT(m->TriangleCount(), 0u);
    ExpectWindingMatchesNormals(*m);
    for (const Vec3& n : m->normals) EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
    // Coordinates must stay within 0 to 1, with a sliver of tolerance for rounding in computed
    // values.
    for (const Vec2& uv : m->uvs) {
        EXPECT_GE(uv.x, -1e-5f);
        EXPECT_LE(uv.x, 1 + 1e-5f);
        EXPECT_GE(uv.y, -1e-5f);
        EXPECT_LE(uv.y, 1 + 1e-5f);
    }
}

// The shapes do not share one size: cylinder and capsule are 2 high and 1 wide, the plane is 10 by
// 10 with no height, and the quad has no depth. The closing lambda names each test after its
// shape, so names may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Builtins, BuiltinMeshTest,
                         ::testing::Values(BuiltinCase{"cube", Vec3(-0.5f), Vec3(0.5f)},
                                           BuiltinCase{"wedge", Vec3(-0.5f), Vec3(0.5f)},
                                           BuiltinCase{"sphere", Vec3(-0.5f), Vec3(0.5f)},
                                           BuiltinCase{"cylinder", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
                                           BuiltinCase{"capsule", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
                                           BuiltinCase{"cone", Vec3(-0.5f), Vec3(0.5f)},
                                           BuiltinCase{"plane", {-5, 0, -5}, {5, 0, 5}},
                                           BuiltinCase{"quad", {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Mesh, BuiltinLookupIgnoresCaseAndRejectsUnknownNames) {
    // Pointers are compared, not contents: both spellings must give the same Mesh object.
    EXPECT_EQ(Mesh::Builtin("Cube"), Mesh::Builtin("cube"));
    EXPECT_EQ(Mesh::Builtin("cube"), Mesh::Builtin("cube"));  // shared, not rebuilt
    EXPECT_EQ(Mesh::Builtin("teapot"), nullptr);
    EXPECT_EQ(Mesh::Builtin(""), nullptr);
    // The same eight names are listed in the Builtins suite above, so a new shape needs a case
    // there and a new count here.
    EXPECT_EQ(Mesh::BuiltinNames().size(), 8u);
}

TEST(Mesh, WedgeRisesFromTheFrontFootToTheBackTop) {
    const Mesh* m = Mesh::Builtin("wedge");
    ASSERT_NE(m, nullptr);
    // Bottom, back and slope quads, two end triangles.
    EXPECT_EQ(m->TriangleCount(), 8u);
    for (size_t i = 0; i < m->positions.size(); ++i) {
        const Vec3& p = m->positions[i];
        // No corner above the slope plane y = z.
        EXPECT_LE(p.y, p.z + 1e-5f) << i;
        // Picks out the slope's vertices by their upward normal. Bottom normals have y = -1, back
        // and end normals y = 0, so only the slope passes 0.1, and it must lean evenly up and
        // towards -Z, about (0, 0.707, -0.707).
        if (m->normals[i].y > 0.1f) ExpectVec3Near(m->normals[i], glm::normalize(Vec3(0, 1, -1)));
    }
}

TEST(Mesh, CubeFacesPointAlongTheSixAxes) {
    const Mesh* m = Mesh::Builtin("cube");
    ASSERT_NE(m, nullptr);
    // Six faces with four corners each: a cube corner touches three faces with different normals,
    // so its vertex cannot be shared. Two triangles per face make the 12 below.
    EXPECT_EQ(m->VertexCount(), 24u);
    EXPECT_EQ(m->TriangleCount(), 12u);
    // Each vertex sits on the face its normal names.
    for (size_t i = 0; i < m->positions.size(); ++i) EXPECT_NEAR(glm::dot(m->positions[i], m->normals[i]), 0.5f, 1e-5f);
}

TEST(Mesh, GeneratedMeshGetsBoundsAndNormalsFromItsTriangles) {
    Mesh m;
    m.positions = {{0, 0, 0}, {0, 0, 2}, {2, 0, 0}};
    m.indices = {0, 1, 2};
    // A mesh with positions and indices but no normals yet already counts as valid.
    EXPECT_TRUE(m.IsValid());
    // Read after the arrays are filled, so the increase seen below comes from the recalculations
    // and not from the assignments.
    uint32_t before = m.Version();
    m.RecalculateBounds();
    m.RecalculateNormals();
    EXPECT_GT(m.Version(), before);
    ExpectVec3Near(m.bounds.Min(), {0, 0, 0});
    ExpectVec3Near(m.bounds.Max(), {2, 0, 2});
    // cross((0,0,2), (2,0,0)) points up.
    for (const Vec3& n : m.normals) ExpectVec3Near(n, {0, 1, 0});
}

TEST(Mesh, InvalidMeshesSayWhy) {
    struct Case {
        const char* label;
        Mesh mesh;
        const char* reason;
    };
    // Three positions allow the indices 0 to 2, so 3 is the first one out of range.
    Mesh outOfRange;
    outOfRange.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    outOfRange.indices = {0, 1, 3};
    // The two variants start as copies but replace the bad indices, so each mesh has one fault and
    // its message cannot come from another: two indices are no whole triangle, and one normal does
    // not cover three vertices.
    Mesh partial = outOfRange;
    partial.indices = {0, 1};
    Mesh normals = outOfRange;
    normals.indices = {0, 1, 2};
    normals.normals = {{0, 0, 1}};
    Case cases[] = {{"index out of range", outOfRange, "out of range"},
                    {"partial triangle", partial, "multiple of 3"},
                    {"normal count", normals, "normal count"}};
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(c.mesh.IsValid(&why)) << c.label;
        // Looks for a fragment only, so the rest of the wording may change without breaking the
        // test.
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.label << ": " << why;
    }
}

TEST(Mesh, CopiesAreDistinctMeshes) {
    Mesh a = Mesh::Box(Vec3(1));
    Mesh b = a;
    // The vertex data is copied but the Id is not, so anything that tells meshes apart by Id sees
    // two.
    EXPECT_NE(a.Id(), b.Id());
    EXPECT_EQ(a.positions, b.positions);
}

TEST(MeshRenderer, WorldBoundsFollowTheTransform) {
    Runtime rt;
    SceneObject* o = SceneObject::Create("Box");
    auto* r = o->AddComponent<MeshRenderer>();
    r->SetMeshName("cube");
    o->transform.SetPosition({10, 0, 0});
    o->transform.SetLocalScale({2, 4, 2});
    Bounds b = r->Bounds();
    ExpectVec3Near(b.center, {10, 0, 0});
    // The cube is 1 on each side, so its world size equals the scale.
    ExpectVec3Near(b.Size(), {2, 4, 2});
    // A quarter turn about Y swaps nothing for a square base; 45 degrees widens it.
    o->transform.SetLocalScale({1, 1, 1});
    o->transform.SetEulerAngles({0, 45, 0});
    // Bounds are fetched again because b is a copy of the earlier result. Turned by 45 degrees, a
    // base corner at (0.5, 0.5) lies on an axis at distance 0.7071, so the width grows to 1.4142
    // while the height stays 1.
    b = r->Bounds();
    EXPECT_NEAR(b.Size().x, std::sqrt(2.0f), 1e-4f);
    EXPECT_NEAR(b.Size().z, std::sqrt(2.0f), 1e-4f);
    EXPECT_NEAR(b.Size().y, 1.0f, 1e-4f);
}

TEST(MeshRenderer, MeshByNameOrGeneratedAndUnknownNamesReported) {
    Runtime rt;
    SceneObject* o = SceneObject::Create("Thing");
    auto* r = o->AddComponent<MeshRenderer>();
    EXPECT_EQ(r->SharedMesh(), nullptr);
    r->SetMeshName("sphere");
    EXPECT_EQ(r->SharedMesh(), Mesh::Builtin("sphere"));

    auto custom = std::make_shared<Mesh>(Mesh::Cone(1, 3));
    r->SetMesh(custom);
    EXPECT_EQ(r->SharedMesh(), custom.get());
    // Setting a mesh by pointer clears the name, so the renderer does not still report "sphere".
    EXPECT_EQ(r->MeshName(), "");

    // The capture has to exist before the bad name is set, or the message would be missed.
    LogCapture cap;
    r->SetMeshName("teapot");
    // An unknown name also drops the mesh set before; the renderer does not fall back to the
    // custom cone.
    EXPECT_EQ(r->SharedMesh(), nullptr);
    EXPECT_TRUE(cap.Contains("no built-in mesh named \"teapot\""));
    // The message names the object too, so a wrong name can be found in a large scene.
    EXPECT_TRUE(cap.Contains("Thing"));
}
