// Meshes declared in content by shape and size: each shape's bounds, vertices and normals,
// sharing of equal declarations, writing back, and the errors a designer gets for bad values.

#include <gtest/gtest.h>

#include <cmath>

#include "RenderTestUtil.h"
#include "engine/content/TreeBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/Codec.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"

using namespace engine;

namespace {

// Compares each axis separately so that a failure shows which one is off. The tolerance absorbs
// rounding, for example from a turn by 90 degrees.
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Every triangle faces where its vertices' normals point (else lit faces go dark and culling
// eats the visible side), and normals are unit length.
void ExpectOutwardUnitNormals(const Mesh& m) {
    // The loops below look normals up by vertex index, so a size mismatch must stop here. A fatal
    // assertion in a helper leaves only the helper; the calling test goes on.
    ASSERT_EQ(m.normals.size(), m.positions.size());
    for (const Vec3& n : m.normals) ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f);
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        const uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
        // The winding gives the facing: for a = (0, 0, 0), b = (0, 0, 1), c = (1, 0, 0) the
        // product is (0, 1, 0), upwards. Swapping b and c would turn it downwards.
        const Vec3 face = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
        // The sum of the three normals is used because on curved shapes they differ from corner to
        // corner. Demanding more than 0 also rejects a triangle without area, whose product is
        // zero, so shapes may not leave collapsed triangles at their poles.
        ASSERT_GT(glm::dot(face, m.normals[a] + m.normals[b] + m.normals[c]), 0.0f) << "triangle " << i / 3;
    }
}

class MeshLibraryTest : public ::testing::Test {
protected:
    // The mesh a renderer gets from {"mesh": value}, read as content is.
    const Mesh* Declare(const Json& value, int* errors = nullptr) {
        // Every call makes a new renderer, so two declarations compared in a test reach their
        // meshes independently and can match only through the library's sharing.
        MeshRenderer* r = SceneObject::Create("Declared")->AddComponent<MeshRenderer>();
        rendertest::FieldReader reader;
        reader.Read(*r, {{"mesh", value}});
        // Callers that expect success may leave the count out and rely on the returned pointer,
        // which is null when the declaration was rejected.
        if (errors) *errors = reader.ErrorCount();
        return r->SharedMesh();
    }
    Runtime rt_;
};

struct ShapeCase {
    const char* what;
    const char* declaration;
    // Opposite corners of the expected bounds, with any placement applied. Scale comes before
    // rotation: the cube stretched to 2 along X and then turned 90 degrees about Y ends up long in
    // Z, from -1 to 1.
    Vec3 min, max;
    // Round sides repeat their first column at the seam to carry a second texture coordinate, so 8
    // segments have 9 columns. The cylinder is 2 * 9 for its side plus 2 * 10 for caps with a
    // centre each. A triangle count of 0 means that it is not checked.
    size_t vertices, triangles;
};

// Flat faces do not share vertices, since each needs its own normal: a box has 6 * 4 = 24, and a
// wedge three rectangles and two triangles, 3 * 4 + 2 * 3 = 18. The rounded box with 2 segments
// has 2 + 1 + 2 = 5 strips each way on a face, hence 6 * 6 vertices. In the parts row the cylinder
// uses the default 24 segments: 2 * 25 = 50 for its side and 2 * 26 = 52 for its caps.
const ShapeCase SHAPES[] = {
    {"box", R"({"box": [2, 1, 3]})", {-1, -0.5f, -1.5f}, {1, 0.5f, 1.5f}, 24, 12},
    {"ramp", R"({"wedge": [2, 1, 4]})", {-1, -0.5f, -2}, {1, 0.5f, 2}, 18, 8},
    {"roof", R"({"wedge": {"size": [2, 1, 4], "ridge": 0.5}})", {-1, -0.5f, -2}, {1, 0.5f, 2}, 18, 8},
    {"rounded box",
     R"({"roundedBox": {"size": [2, 1, 1], "radius": 0.25, "segments": 2}})",
     {-1, -0.5f, -0.5f},
     {1, 0.5f, 0.5f},
     6 * 6 * 6,
     6 * 5 * 5 * 2},
    {"cylinder",
     R"({"cylinder": {"radius": 1, "height": 3, "segments": 8}})",
     {-1, -1.5f, -1},
     {1, 1.5f, 1},
     2 * 9 + 2 * 10,
     16 + 16},
    {"cone",
     R"({"cone": {"radius": 1, "height": 2, "segments": 8}})",
     {-1, -1, -1},
     {1, 1, 1},
     2 * 9 + 10,
     8 + 8},
    {"capsule",
     R"({"capsule": {"radius": 0.5, "height": 3, "segments": 8, "rings": 2}})",
     {-0.5f, -1.5f, -0.5f},
     {0.5f, 1.5f, 0.5f},
     6 * 9,
     0},
    {"stretched sphere",
     R"({"sphere": {"size": [2, 1, 2], "segments": 8, "rings": 4}})",
     {-1, -0.5f, -1},
     {1, 0.5f, 1},
     5 * 9,
     0},
    {"plane", R"({"plane": [4, 6]})", {-2, 0, -3}, {2, 0, 3}, 121, 200},
    {"quad", R"({"quad": [2, 1]})", {-1, -0.5f, 0}, {1, 0.5f, 0}, 4, 2},
    {"box standing on its pivot",
     R"({"box": [1, 1, 1], "position": [0, 0.5, 0]})",
     {-0.5f, 0, -0.5f},
     {0.5f, 1, 0.5f},
     24,
     12},
    {"built-in turned and stretched",
     R"({"mesh": "cube", "scale": [2, 1, 1], "rotation": [0, 90, 0]})",
     {-0.5f, -0.5f, -1},
     {0.5f, 0.5f, 1},
     24,
     12},
    {"mirrored box",
     R"({"box": [1, 2, 1], "scale": [-1, 1, 1]})",
     {-0.5f, -1, -0.5f},
     {0.5f, 1, 0.5f},
     24,
     12},
    {"parts",
     R"({"parts": [{"box": [4, 1, 2]}, {"cylinder": {"radius": 0.5, "height": 1}, "position": [0, 1, 0]}]})",
     {-2, -0.5f, -1},
     {2, 1.5f, 1},
     24 + 50 + 52,
     12 + 48 + 48},
};

}  // namespace

TEST_F(MeshLibraryTest, EachShapeHasItsSizeAndOutwardFaces) {
    for (const ShapeCase& c : SHAPES) {
        SCOPED_TRACE(c.what);
        int errors = 0;
        const Mesh* m = Declare(Json::parse(c.declaration), &errors);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(errors, 0);
        std::string why;
        // Asks the mesh for its own verdict before anything walks its indices, and prints its
        // reason on failure.
        EXPECT_TRUE(m->IsValid(&why)) << why;
        ExpectNear(m->bounds.Min(), c.min);
        ExpectNear(m->bounds.Max(), c.max);
        EXPECT_EQ(m->VertexCount(), c.vertices);
        if (c.triangles) {
            // Counted apart from the vertices because shapes with equal vertex counts can still be
            // joined up differently.
            EXPECT_EQ(m->TriangleCount(), c.triangles);
        }
        EXPECT_EQ(m->uvs.size(), m->positions.size());
        // For the mirrored box this is the important check: a scale of -1 on one axis reverses the
        // winding, so triangles have to be flipped back to face outwards.
        ExpectOutwardUnitNormals(*m);
    }
}

TEST_F(MeshLibraryTest, ARampSlopesUpTowardsItsBackAndARoofBothWays) {
    const Mesh* ramp = Declare(Json::parse(R"({"wedge": [2, 1, 4]})"));
    const Mesh* roof = Declare(Json::parse(R"({"wedge": {"size": [2, 1, 4], "ridge": 0.5}})"));
    ASSERT_TRUE(ramp && roof);
    // Looks for a normal on any vertex. This finds a face because its corners carry the face's own
    // direction, not one averaged with its neighbours.
    auto has = [](const Mesh& m, const Vec3& normal) {
        for (const Vec3& n : m.normals)
            if (glm::length(n - normal) < 1e-4f) return true;
        return false;
    };
    // The ramp climbs 1 over 4 from the front, and its back is upright.
    EXPECT_TRUE(has(*ramp, glm::normalize(Vec3(0, 4, -1))));
    EXPECT_TRUE(has(*ramp, Vec3(0, 0, 1)));
    // The roof climbs 1 over 2 on either side of its ridge.
    EXPECT_TRUE(has(*roof, glm::normalize(Vec3(0, 2, -1))));
    EXPECT_TRUE(has(*roof, glm::normalize(Vec3(0, 2, 1))));
    // The upright back that the ramp has must be gone, replaced by the second slope.
    EXPECT_FALSE(has(*roof, Vec3(0, 0, 1)));
    // The ridge is the top, along X, over the middle of the roof and the back of the ramp.
    for (const Vec3& p : roof->positions) {
        // The shape is 1 high and centred, so the ridge is at 0.5 and every other vertex at -0.5.
        // The limit picks out the ridge alone.
        if (p.y > 0.49f) {
            EXPECT_NEAR(p.z, 0.0f, 1e-5f);
        }
    }
    for (const Vec3& p : ramp->positions) {
        if (p.y > 0.49f) {
            // Without a ridge setting the top edge is at the back, half the depth of 4 from the
            // centre.
            EXPECT_NEAR(p.z, 2.0f, 1e-5f);
        }
    }
}

TEST_F(MeshLibraryTest, ARoundedBoxIsItsInnerBoxGrownByTheRadius) {
    const float radius = 0.3f;
    const Mesh* m = Declare(Json::parse(R"({"roundedBox": {"size": [2, 1.5, 1], "radius": 0.3}})"));
    ASSERT_NE(m, nullptr);
    // Half the size less the radius: (0.7, 0.45, 0.2). Rounding eats into the given size instead
    // of adding to it.
    const Vec3 inner = Vec3(1, 0.75f, 0.5f) - Vec3(radius);
    for (size_t i = 0; i < m->positions.size(); ++i) {
        const Vec3 p = m->positions[i];
        // Clamping finds the nearest point of the inner box. For a vertex on the flat top only y
        // changes, from 0.75 to 0.45, while at a rounded corner all three do.
        const Vec3 core = glm::clamp(p, -inner, inner);
        // One distance holds for flat faces, rounded edges and corners alike, so no case needs
        // separate handling.
        ASSERT_NEAR(glm::length(p - core), radius, 1e-4f);
        // The same offset gives the normal, so shading passes from a flat face into its rounded
        // edge without a visible break.
        ExpectNear(m->normals[i], glm::normalize(p - core));
    }
    // The flat middle of a face is where the plain box's face would be.
    bool flatTop = false;
    for (size_t i = 0; i < m->positions.size(); ++i)
        flatTop |=
            std::fabs(m->positions[i].y - 0.75f) < 1e-5f && std::fabs(m->positions[i].x) <= inner.x + 1e-5f;
    // The distance check alone would also accept a shape with no vertex on its top face, so at
    // least one has to be found there.
    EXPECT_TRUE(flatTop);
}

TEST_F(MeshLibraryTest, EqualDeclarationsShareOneMesh) {
    const Mesh* a = Declare(Json::parse(R"({"box": [2, 1, 1]})"));
    // Whole and fractional spellings of a number are the same value, so they must not produce a
    // second mesh.
    const Mesh* b = Declare(Json::parse(R"({"box": [2.0, 1, 1.0]})"));
    // The same three numbers in another order: sharing has to respect which axis each belongs to.
    const Mesh* c = Declare(Json::parse(R"({"box": [1, 2, 1]})"));
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // Left-out parameters are the defaults: the same mesh as when they are written.
    EXPECT_EQ(Declare(Json::parse(R"({"cylinder": {}})")),
              Declare(Json::parse(R"({"cylinder": {"radius": 0.5, "height": 2, "segments": 24}})")));
    // A bare name gives the built-in mesh itself, not a declared copy of it.
    EXPECT_EQ(Declare("cube"), Mesh::Builtin("cube"));
    const size_t before = MeshLibrary::DeclaredCount();
    Declare(Json::parse(R"({"box": [2, 1, 1]})"));
    // The renderers made above are still there, so this repeat must find the existing mesh and add
    // no entry.
    EXPECT_EQ(MeshLibrary::DeclaredCount(), before);
}

TEST_F(MeshLibraryTest, MeshesWriteBackAsTheyWereDeclared) {
    MeshRenderer* r = SceneObject::Create("Box")->AddComponent<MeshRenderer>();
    // Saving goes through this reflected field, so the test writes through it rather than asking
    // the renderer directly.
    const FieldInfo* field = TypeRegistry::Of(*r)->FindField("mesh");
    ASSERT_NE(field, nullptr);
    const Json declared = Json::parse(R"({"wedge": [3, 1, 2], "rotation": [0, 180, 0]})");
    rendertest::FieldReader reader;
    ASSERT_TRUE(reader.Read(*r, {{"mesh", declared}}));
    // The rotation must survive as written. It is already baked into the vertices and could not be
    // recovered from them.
    EXPECT_EQ(field->write(r, WriteContext()), declared);
    r->SetMeshName("sphere");
    EXPECT_EQ(r->MeshName(), "sphere");
    // Choosing a mesh by name drops the earlier declaration, and the plain string form is written
    // instead of an object.
    EXPECT_EQ(field->write(r, WriteContext()), Json("sphere"));
    r->SetMesh(std::make_shared<Mesh>(Mesh::Box(Vec3(1))));
    // The name has to be cleared too, or the sphere would be written although another mesh is
    // shown.
    EXPECT_EQ(r->MeshName(), "");
    EXPECT_EQ(field->write(r, WriteContext()), Json(nullptr)) << "a mesh made in code has no declaration";
}

TEST_F(MeshLibraryTest, BadDeclarationsNameThePathAndWhatIsWrong) {
    // One mistake per row, with the path and the start of the message it must produce. List
    // positions count from 0, so the -2 in [1, -2, 1] is reported at /mesh/box/1.
    const struct {
        const char* declaration;
        const char* where;
        const char* message;
    } cases[] = {
        {R"({"box": [1, -2, 1]})", "/mesh/box/1", "expected a size above 0"},
        {R"({"box": [1, 2]})", "/mesh/box", "expected [width, height, depth], 3 numbers above 0"},
        {R"({"cylinder": {"radus": 1}})", "/mesh/cylinder/radus", "a cylinder has no parameter \"radus\""},
        {R"({"cylinder": {"segments": 2}})", "/mesh/cylinder/segments",
         "expected a whole number from 3 to 256, got 2"},
        {R"({"cone": {"height": "tall"}})", "/mesh/cone/height", "expected a number"},
        {R"({"boxx": [1, 1, 1]})", "/mesh/boxx", "a mesh has no \"boxx\""},
        {R"({"box": [1, 1, 1], "sphere": {}})", "/mesh", "a mesh is one shape"},
        {R"({"position": [0, 1, 0]})", "/mesh", "expected a shape"},
        {R"({"roundedBox": {"size": [1, 1, 1], "radius": 0.8}})", "/mesh/roundedBox/radius",
         "a radius of 0.8 is more than half the smallest side (0.5)"},
        {R"({"roundedBox": {"size": [1, 1, 1]}})", "/mesh/roundedBox", "missing \"radius\""},
        {R"({"capsule": {"radius": 1, "height": 1}})", "/mesh/capsule/height",
         "a capsule's height (caps included) must be at least twice its radius"},
        {R"({"parts": [{"box": [1, 1, 1]}, {"cone": {"height": 0}}]})", "/mesh/parts/1/cone/height",
         "expected a number above 0"},
        {R"({"parts": []})", "/mesh/parts", "expected a list of shapes"},
        {R"({"wedge": {"size": [1, 1, 1], "ridge": 2}})", "/mesh/wedge/ridge",
         "expected a number from 0 to 1, got 2"},
        {R"("teapot")", "/mesh", "no built-in mesh named \"teapot\""},
        {R"({"mesh": "teapot"})", "/mesh/mesh", "no built-in mesh named \"teapot\""},
        {R"({"box": [1, 1, 1], "scale": [1, 0, 1]})", "/mesh/scale",
         "a scale of 0 flattens the shape to nothing"},
        {R"({"box": [1, 1, 1], "position": [0, 1]})", "/mesh/position", "expected an array of 3 numbers"},
        {R"({"sphere": {"radius": 1, "size": [1, 1, 1]}})", "/mesh/sphere",
         "a sphere takes a radius or a size [w, h, d], not both"},
        {R"(5)", "/mesh", "expected a built-in mesh name or a shape"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.declaration);
        // Lives for a single row, so a message logged for an earlier declaration cannot make a
        // later row pass.
        LogCapture cap;
        int errors = 0;
        // A rejected declaration leaves the renderer without a mesh; no default shape is put in
        // its place.
        EXPECT_EQ(Declare(Json::parse(c.declaration), &errors), nullptr);
        // Exactly one error: a bad value inside a shape must not also be reported by the shape or
        // list that contains it.
        EXPECT_EQ(errors, 1);
        // Path and message are matched as one string, so a correct message at the wrong place
        // still fails.
        EXPECT_TRUE(cap.Contains(std::string(c.where) + ": " + c.message))
            << (cap.Errors().empty() ? std::string("no error") : cap.Errors().front());
    }
}

TEST_F(MeshLibraryTest, ABadMeshInAFileIsAContentErrorAtItsPlace) {
    // The bad value is nested on purpose: the 0 is the second number of the second part of the
    // first component, which gives the path /components/0/mesh/parts/1/box/1 expected below.
    const Json node = Json::parse(R"({"name": "Crate", "components": [
        {"type": "MeshRenderer", "mesh": {"parts": [{"box": [1, 1, 1]}, {"box": [1, 0, 1]}]}}]})");
    LogCapture cap;
    // The total runs on across reads and may already be above zero from other tests, so only the
    // difference counts.
    const int before = ReadContext::TotalErrors();
    TreeBuilder builder;
    SceneObject* root = builder.BuildTree(node, "templates/crate.json");
    // The builder reports failure here, while the tree itself was already handed back by
    // BuildTree.
    EXPECT_FALSE(builder.Finish());
    // The test disposes of the tree itself, and only after Finish, once the builder has no more
    // work to do on it.
    delete root;
    EXPECT_EQ(ReadContext::TotalErrors(), before + 1) << "counted for the content check";
    EXPECT_TRUE(
        cap.Contains("templates/crate.json: /components/0/mesh/parts/1/box/1: expected a size above 0"))
        << (cap.Errors().empty() ? std::string("no error") : cap.Errors().front());
}
