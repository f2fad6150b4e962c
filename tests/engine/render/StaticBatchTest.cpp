// Static batches: the children's meshes merged into one, the faces hidden between touching
// pieces left out, and the merged mesh following the children as they leave or change.

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "engine/core/Destroy.h"
#include "engine/core/Mathf.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/StaticBatch.h"
#include "engine/render/null/NullRenderBackend.h"

using namespace engine;

namespace {

class StaticBatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ProjectSettings::Reset();
        QualitySettings::Reset();
        backend =
            static_cast<NullRenderBackend*>(RenderBackend::Install(std::make_unique<NullRenderBackend>()));
        SceneObject* cam = SceneObject::Create("Camera");
        cam->transform.SetPosition(Vec3(0, 5, -20));
        cam->AddComponent<Camera>();
        root = SceneObject::Create("Building");
        batch = root->AddComponent<StaticBatch>();
    }
    void TearDown() override {
        ProjectSettings::Reset();
        QualitySettings::Reset();
    }
    // A piece: a child of the batch with a mesh renderer, sized by scale.
    MeshRenderer* Piece(const Vec3& center, const Vec3& size = Vec3(1), const char* mesh = "cube",
                        const Vec3& euler = Vec3(0)) {
        SceneObject* o = SceneObject::Create("Piece", &root->transform);
        o->transform.SetLocalPosition(center);
        o->transform.SetLocalScale(size);
        o->transform.SetLocalEulerAngles(euler);
        auto* r = o->AddComponent<MeshRenderer>();
        r->SetMeshName(mesh);
        return r;
    }
    const NullRenderBackend::FrameStats& Frame() {
        rt.Frame(1 / 60.0f);
        return backend->LastFrame();
    }
    size_t Triangles() const { return batch->MergedTriangles(); }
    static bool Listed(const Renderer* r) {
        const auto& all = RenderWorld::Get().Renderers();
        return std::find(all.begin(), all.end(), r) != all.end();
    }
    // Area of the merged mesh's triangles facing each axis direction ("+x", "-y", ...).
    std::map<std::string, float> AreaByFacing() const { return AreaByFacing(batch->SharedMesh()); }
    static std::map<std::string, float> AreaByFacing(const Mesh* m) {
        std::map<std::string, float> out;
        if (!m) return out;
        for (size_t i = 0; i < m->indices.size(); i += 3) {
            const Vec3 a = m->positions[m->indices[i]], b = m->positions[m->indices[i + 1]],
                       c = m->positions[m->indices[i + 2]];
            const Vec3 n = glm::cross(b - a, c - a);
            const float area = glm::length(n) * 0.5f;
            const Vec3 d = glm::normalize(n);
            for (int axis = 0; axis < 3; ++axis)
                if (std::fabs(d[axis]) > 0.999f)
                    out[std::string(d[axis] > 0 ? "+" : "-") + "xyz"[axis]] += area;
            // Every triangle still faces the way its vertex normals say.
            EXPECT_GT(glm::dot(n, m->normals[m->indices[i]]), 0.0f);
        }
        return out;
    }

    Runtime rt;
    NullRenderBackend* backend = nullptr;
    SceneObject* root = nullptr;
    StaticBatch* batch = nullptr;
};

TEST_F(StaticBatchTest, TouchingCubesLoseTheFacesBetweenThem) {
    struct Case {
        const char* label;
        std::vector<Vec3> centers;
        size_t triangles;
    };
    const Case cases[] = {
        {"one", {{0, 0, 0}}, 12},
        {"two side by side", {{0, 0, 0}, {1, 0, 0}}, 20},
        {"apart", {{0, 0, 0}, {1.5f, 0, 0}}, 24},
        {"a row of four", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, 48 - 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        for (const Vec3& p : c.centers) Piece(p);
        batch->Rebuild();
        EXPECT_EQ(Triangles(), c.triangles);
        EXPECT_EQ(batch->SourceTriangles(), 12 * c.centers.size());
        EXPECT_EQ(batch->MergedRenderers(), static_cast<int>(c.centers.size()));
        while (root->transform.ChildCount() > 0) DestroyImmediate(&root->transform.GetChild(0)->Owner());
    }
}

TEST_F(StaticBatchTest, ABlockOfCubesKeepsOnlyItsShell) {
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y)
            for (int z = 0; z < 3; ++z) Piece(Vec3(x, y, z));
    batch->Rebuild();
    EXPECT_EQ(batch->SourceTriangles(), 27u * 12u);
    EXPECT_EQ(Triangles(), 6u * 9u * 2u);
    for (auto& [facing, area] : AreaByFacing()) EXPECT_NEAR(area, 9.0f, 1e-4f) << facing;
}

// Running bond: a brick over the joint of two covers half of each top, and they together
// cover its bottom. Half-covered faces are drawn whole (their covered part faces into the
// brick above); the fully covered ones go.
TEST_F(StaticBatchTest, FacesCoveredByTwoPiecesGoAndHalfCoveredOnesStay) {
    Piece(Vec3(0.5f, 0, 0), Vec3(1, 0.5f, 0.5f));
    Piece(Vec3(1.5f, 0, 0), Vec3(1, 0.5f, 0.5f));
    Piece(Vec3(1.0f, 0.5f, 0), Vec3(1, 0.5f, 0.5f));
    batch->Rebuild();
    std::map<std::string, float> area = AreaByFacing();
    EXPECT_NEAR(area["+y"], 3 * 0.5f, 1e-4f) << "every top stays";
    EXPECT_NEAR(area["-y"], 2 * 0.5f, 1e-4f) << "the top brick's bottom is gone";
    EXPECT_NEAR(area["-z"], 3 * 0.5f, 1e-4f);
    EXPECT_NEAR(area["+x"], 2 * 0.25f, 1e-4f) << "the joint between the lower bricks is gone";
    EXPECT_NEAR(area["-x"], 2 * 0.25f, 1e-4f);
    EXPECT_EQ(Triangles(), 36u - 4u - 2u);
}

TEST_F(StaticBatchTest, WedgesEndToEndHideTheirEnds) {
    Piece(Vec3(0, 0, 0), Vec3(1), "wedge");
    Piece(Vec3(1, 0, 0), Vec3(1), "wedge");
    batch->Rebuild();
    EXPECT_EQ(Triangles(), 2u * 8u - 2u);
    // Turned about: a back-to-back pair shares its back faces.
    while (root->transform.ChildCount() > 0) DestroyImmediate(&root->transform.GetChild(0)->Owner());
    Piece(Vec3(0, 0, -0.5f), Vec3(1), "wedge");
    Piece(Vec3(0, 0, 0.5f), Vec3(1), "wedge", Vec3(0, 180, 0));
    batch->Rebuild();
    EXPECT_EQ(Triangles(), 2u * 8u - 4u);
}

TEST_F(StaticBatchTest, TheBatchDrawsOnceInsteadOfItsPieces) {
    std::vector<MeshRenderer*> pieces;
    for (int i = 0; i < 10; ++i) pieces.push_back(Piece(Vec3(static_cast<float>(i), 0, 0)));
    const auto& f = Frame();  // rebuilt in the render phase, before drawing
    EXPECT_FALSE(batch->IsDirty());
    EXPECT_EQ(f.meshes, 1);
    EXPECT_EQ(f.triangles, static_cast<int64_t>(10 * 12 - 9 * 4));
    for (MeshRenderer* r : pieces) {
        EXPECT_TRUE(r->IsBatched());
        EXPECT_EQ(r->Batch(), batch);
        EXPECT_TRUE(r->Enabled()) << "hidden, not switched off";
        EXPECT_FALSE(Listed(r));
    }
    EXPECT_TRUE(Listed(batch));
}

TEST_F(StaticBatchTest, ARemovedChildDisappearsFromTheMergedMesh) {
    MeshRenderer* a = Piece(Vec3(0, 0, 0));
    MeshRenderer* b = Piece(Vec3(1, 0, 0));
    MeshRenderer* c = Piece(Vec3(2, 0, 0));
    Frame();
    ASSERT_EQ(Triangles(), 28u);
    // Destroyed: gone at the end of this frame; the next frame draws two lonely cubes.
    Destroy(&b->Owner());
    Frame();
    EXPECT_TRUE(batch->IsDirty());
    Frame();
    EXPECT_EQ(Triangles(), 24u);
    EXPECT_EQ(AreaByFacing()["+x"], 2.0f) << "the faces it covered are back";
    // Moved elsewhere: it leaves the batch and draws itself again.
    SceneObject* elsewhere = SceneObject::Create("Debris");
    c->Owner().transform.SetParent(&elsewhere->transform);
    const auto& f = Frame();
    EXPECT_EQ(Triangles(), 12u);
    EXPECT_FALSE(c->IsBatched());
    EXPECT_TRUE(Listed(c));
    EXPECT_EQ(f.meshes, 2);
    EXPECT_TRUE(a->IsBatched());
    // An added child joins.
    Piece(Vec3(0, 1, 0));
    Frame();
    EXPECT_EQ(Triangles(), 20u);
}

TEST_F(StaticBatchTest, AReleasedPieceDrawsItselfAtOnce) {
    MeshRenderer* a = Piece(Vec3(0, 0, 0));
    MeshRenderer* b = Piece(Vec3(1, 0, 0));
    Frame();
    batch->Release(b->Owner());
    EXPECT_FALSE(b->IsBatched()) << "shown in the same frame";
    EXPECT_TRUE(Listed(b));
    EXPECT_TRUE(batch->IsReleased(b->Owner()));
    // It may move now; the batch rebuilds without it.
    b->Owner().transform.SetLocalScale(Vec3(0.5f));
    const auto& f = Frame();
    EXPECT_EQ(Triangles(), 12u);
    EXPECT_EQ(f.meshes, 2);
    EXPECT_TRUE(a->IsBatched());
    batch->Release(b->Owner());  // twice: nothing more
    SceneObject* stranger = SceneObject::Create("Stranger");
    batch->Release(*stranger);  // not a piece: nothing
    EXPECT_FALSE(batch->IsDirty());
}

TEST_F(StaticBatchTest, ColoursGoIntoTheVertices) {
    Material red;
    red.color = Color(1, 0, 0, 1);
    MeshRenderer* a = Piece(Vec3(0, 0, 0));
    a->SetSharedMaterial(&red);
    MeshRenderer* b = Piece(Vec3(3, 0, 0));
    MaterialPropertyBlock block;
    block.SetColor(Material::COLOR, Color(0, 0, 1, 1));
    b->SetPropertyBlock(block);
    Frame();
    const Mesh* m = batch->SharedMesh();
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->colors.size(), m->positions.size());
    for (size_t i = 0; i < m->positions.size(); ++i)
        EXPECT_EQ(m->colors[i], m->positions[i].x < 1.5f ? Color(1, 0, 0, 1) : Color(0, 0, 1, 1));
    // A changed override reaches the merged mesh by the next frame.
    block.SetColor(Material::COLOR, Color(0, 1, 0, 1));
    b->SetPropertyBlock(block);
    EXPECT_TRUE(batch->IsDirty());
    Frame();
    EXPECT_EQ(batch->SharedMesh()->colors.back(), Color(0, 1, 0, 1));
}

TEST_F(StaticBatchTest, PiecesThatDoNotDrawAlikeStayOnTheirOwn) {
    Material glass;
    glass.transparent = true;
    Material unlit;
    unlit.shader = Material::Shader::Unlit;
    MeshRenderer* plain = Piece(Vec3(0, 0, 0));
    MeshRenderer* seeThrough = Piece(Vec3(1, 0, 0));
    seeThrough->SetSharedMaterial(&glass);
    MeshRenderer* flat = Piece(Vec3(2, 0, 0));
    flat->SetSharedMaterial(&unlit);
    MeshRenderer* noShadow = Piece(Vec3(3, 0, 0));
    noShadow->castShadows = false;
    MeshRenderer* off = Piece(Vec3(4, 0, 0));
    off->SetEnabled(false);
    Frame();
    EXPECT_TRUE(plain->IsBatched());
    for (MeshRenderer* r : {seeThrough, flat, noShadow}) {
        EXPECT_FALSE(r->IsBatched());
        EXPECT_TRUE(Listed(r));
    }
    EXPECT_FALSE(off->IsBatched());
    EXPECT_EQ(Triangles(), 12u) << "no face is dropped against a piece drawn apart";
    // Switched on later, a piece joins at the next rebuild.
    off->SetEnabled(true);
    batch->MarkDirty();
    Frame();
    EXPECT_TRUE(off->IsBatched());
}

TEST_F(StaticBatchTest, SwitchingTheBatchOffShowsEveryPiece) {
    MeshRenderer* a = Piece(Vec3(0, 0, 0));
    Frame();
    ASSERT_TRUE(a->IsBatched());
    batch->SetEnabled(false);
    EXPECT_FALSE(a->IsBatched());
    EXPECT_TRUE(Listed(a));
    EXPECT_FALSE(Listed(batch));
    batch->SetEnabled(true);
    Frame();
    EXPECT_TRUE(a->IsBatched());
    // Destroyed, the batch leaves its pieces drawing themselves.
    DestroyImmediate(batch);
    EXPECT_FALSE(a->IsBatched());
    EXPECT_TRUE(Listed(a));
}

TEST_F(StaticBatchTest, TurnedAndMirroredPiecesKeepTheirFacesOutward) {
    Piece(Vec3(0, 0, 0), Vec3(1, 1, 1), "cube", Vec3(0, 90, 0));
    Piece(Vec3(1, 0, 0), Vec3(-1, 1, 1));  // mirrored
    Piece(Vec3(3, 0, 0), Vec3(1), "wedge", Vec3(0, 37, 0));
    root->transform.SetPosition(Vec3(10, 0, 5));
    root->transform.SetEulerAngles(Vec3(0, 30, 0));
    batch->Rebuild();
    EXPECT_EQ(Triangles(), 12u + 12u - 4u + 8u);
    AreaByFacing();  // checks every triangle's winding against its normal
    // The merged mesh is in the batch's own space.
    const Bounds b = batch->Bounds();
    EXPECT_NEAR(b.center.x, root->transform.TransformPoint(Vec3(1.75f, 0, 0)).x, 0.6f);
}

}  // namespace

// A building crumbling piece by piece: each piece that leaves only takes its faces out and
// brings back its neighbours' faces it was covering, and the mesh is the same as merging what
// is left afresh.
TEST_F(StaticBatchTest, PiecesLeavingOneByOneGiveTheMeshOfAFreshMerge) {
    struct Brick {
        Vec3 center, size;
        const char* mesh;
    };
    // Two walls of bricks in running bond, and a row of wedges on top.
    std::vector<Brick> bricks;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            for (int z = 0; z < 2; ++z)
                bricks.push_back({Vec3(x + (y % 2) * 0.5f, y * 0.5f, z * 0.5f), Vec3(1, 0.5f, 0.5f), "cube"});
    for (int x = 0; x < 6; ++x) bricks.push_back({Vec3(x, 2.25f, 0), Vec3(1, 0.5f, 1), "wedge"});
    std::vector<SceneObject*> pieces;
    for (const Brick& p : bricks) pieces.push_back(&Piece(p.center, p.size, p.mesh)->Owner());
    Frame();
    ASSERT_FALSE(batch->KeepsMergeRecord()) << "an intact building keeps nothing but its mesh";
    // The merged mesh of the pieces still standing, built from scratch in a batch of its own.
    std::vector<bool> standing(bricks.size(), true);
    auto freshMerge = [&](Mesh& out) {
        SceneObject* other = SceneObject::Create("Fresh");
        auto* b = other->AddComponent<StaticBatch>();
        for (size_t i = 0; i < bricks.size(); ++i) {
            if (!standing[i]) continue;
            SceneObject* o = SceneObject::Create("Piece", &other->transform);
            o->transform.SetLocalPosition(bricks[i].center);
            o->transform.SetLocalScale(bricks[i].size);
            o->AddComponent<MeshRenderer>()->SetMeshName(bricks[i].mesh);
        }
        b->Rebuild();
        out = b->SharedMesh() ? *b->SharedMesh() : Mesh();
        const int merged = b->MergedRenderers();
        DestroyImmediate(other);
        return merged;
    };
    // A fixed, shuffled order of leaving: released, then destroyed or moved away.
    std::vector<size_t> order(pieces.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = (i * 17 + 5) % order.size();
    SceneObject* elsewhere = SceneObject::Create("Debris");
    for (size_t step = 0; step < order.size(); ++step) {
        SCOPED_TRACE(step);
        SceneObject* leaving = pieces[order[step]];
        standing[order[step]] = false;
        batch->Release(*leaving);
        if (step % 3 == 0)
            leaving->transform.SetParent(&elsewhere->transform);
        else
            Destroy(leaving);
        Frame();  // the destroyed ones leave at the end of this frame
        Frame();
        if (step == 1) {
            EXPECT_TRUE(batch->KeepsMergeRecord()) << "crumbling: it keeps what it learnt";
        }
        Mesh fresh;
        const int merged = freshMerge(fresh);
        EXPECT_EQ(batch->MergedRenderers(), merged);
        const Mesh* m = batch->SharedMesh();
        EXPECT_EQ(m ? m->positions : std::vector<Vec3>(), fresh.positions);
        EXPECT_EQ(m ? m->indices : std::vector<uint32_t>(), fresh.indices);
        EXPECT_EQ(m ? m->colors.size() : 0u, fresh.colors.size());
        if (m) AreaByFacing();  // every face still faces out
    }
    EXPECT_EQ(batch->MergedRenderers(), 0);
    EXPECT_GT(batch->PartialRebuilds(), static_cast<int>(order.size()));
    // The first piece out merges afresh (that makes the record), and once most pieces are gone
    // what is left is merged afresh now and then; every other step only takes pieces out.
    EXPECT_LE(batch->FullRebuilds(), 8);
}

TEST_F(StaticBatchTest, ManyPiecesLeavingInOneFrameCostOneRebuild) {
    std::vector<MeshRenderer*> row;
    for (int i = 0; i < 40; ++i) row.push_back(Piece(Vec3(static_cast<float>(i), 0, 0)));
    Frame();
    batch->Release(row[3]->Owner());  // the first one out makes the record
    Frame();
    const int full = batch->FullRebuilds(), partial = batch->PartialRebuilds();
    for (int i = 5; i < 15; ++i) {
        batch->Release(row[static_cast<size_t>(i)]->Owner());
        Destroy(&row[static_cast<size_t>(i)]->Owner());
    }
    Frame();
    Frame();
    EXPECT_EQ(batch->FullRebuilds(), full);
    EXPECT_LE(batch->PartialRebuilds() - partial, 2) << "at most one a frame";
    EXPECT_EQ(batch->MergedRenderers(), 29);
    // Three groups: 0-2, 4 and 15-39.
    EXPECT_EQ(Triangles(), (3u * 12u - 2u * 4u) + 12u + (25u * 12u - 24u * 4u));
}

TEST_F(StaticBatchTest, AnAddedPieceStillMergesEverythingAgain) {
    MeshRenderer* a = Piece(Vec3(0, 0, 0));
    Piece(Vec3(1, 0, 0));
    Frame();
    batch->Release(a->Owner());
    Frame();
    const int full = batch->FullRebuilds();
    MeshRenderer* c = Piece(Vec3(2, 0, 0));
    Frame();
    EXPECT_EQ(batch->FullRebuilds(), full + 1);
    EXPECT_TRUE(c->IsBatched());
    EXPECT_EQ(Triangles(), 20u);
}

TEST_F(StaticBatchTest, NothingIsMergedWhileNothingDraws) {
    RenderBackend::Uninstall();
    MeshRenderer* a = Piece(Vec3(0, 0, 0));
    Piece(Vec3(1, 0, 0));
    rt.Frame(1 / 60.0f);
    rt.Frame(1 / 60.0f);
    EXPECT_TRUE(batch->IsDirty()) << "waiting for a frame that is drawn";
    EXPECT_EQ(batch->FullRebuilds(), 0);
    EXPECT_FALSE(a->IsBatched());
    EXPECT_TRUE(Listed(a));
    backend = static_cast<NullRenderBackend*>(RenderBackend::Install(std::make_unique<NullRenderBackend>()));
    const auto& f = Frame();
    EXPECT_TRUE(a->IsBatched());
    EXPECT_EQ(f.meshes, 1);
    EXPECT_EQ(Triangles(), 20u);
}

TEST_F(StaticBatchTest, ReleasedPiecesAreKnownByLookUp) {
    std::vector<MeshRenderer*> row;
    for (int i = 0; i < 50; ++i) row.push_back(Piece(Vec3(static_cast<float>(i), 0, 0)));
    Frame();
    for (int i = 0; i < 50; i += 2) batch->Release(row[static_cast<size_t>(i)]->Owner());
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(batch->IsReleased(row[static_cast<size_t>(i)]->Owner()), i % 2 == 0);
    // A released piece that is destroyed is forgotten; a new object is never taken for it.
    Destroy(&row[0]->Owner());
    Frame();
    Frame();
    batch->MarkDirty();
    Frame();
    SceneObject* fresh = SceneObject::Create("Fresh", &root->transform);
    EXPECT_FALSE(batch->IsReleased(*fresh));
    EXPECT_TRUE(batch->IsReleased(row[2]->Owner()));
}

// The shadow map draws a merged mesh's surface with each plane's rectangles joined: the same
// area facing each way, in far fewer triangles, also while pieces leave.
TEST_F(StaticBatchTest, TheShadowCasterIsTheSameSurfaceInFewerTriangles) {
    std::vector<SceneObject*> bricks;
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x)
            bricks.push_back(&Piece(Vec3(x + (y % 2) * 0.5f, y * 0.5f, 0), Vec3(1, 0.5f, 0.5f))->Owner());
    Piece(Vec3(4, 3.25f, 0), Vec3(1, 0.5f, 1), "wedge");  // a slope stays as it is
    Frame();
    auto same = [](const std::map<std::string, float>& a, const std::map<std::string, float>& b) {
        for (const char* side : {"+x", "-x", "+y", "-y", "+z", "-z"}) {
            const auto ia = a.find(side), ib = b.find(side);
            EXPECT_NEAR(ia == a.end() ? 0.0f : ia->second, ib == b.end() ? 0.0f : ib->second, 1e-3f) << side;
        }
    };
    const Mesh* shadow = batch->ShadowCasterMesh();
    ASSERT_NE(shadow, nullptr);
    ASSERT_NE(shadow, batch->SharedMesh());
    EXPECT_LT(shadow->TriangleCount() * 4, batch->MergedTriangles());
    same(AreaByFacing(shadow), AreaByFacing());
    // A hole knocked through the wall, brick by brick.
    for (int i : {24, 25, 34, 35, 44}) {
        SCOPED_TRACE(i);
        batch->Release(*bricks[static_cast<size_t>(i)]);
        Destroy(bricks[static_cast<size_t>(i)]);
        Frame();
        Frame();
        same(AreaByFacing(batch->ShadowCasterMesh()), AreaByFacing());
    }
    EXPECT_GT(batch->PartialRebuilds(), 0);
    // A plain mesh renderer casts with what it draws.
    MeshRenderer* lone = SceneObject::Create("Lone")->AddComponent<MeshRenderer>();
    lone->SetMeshName("cube");
    EXPECT_EQ(lone->ShadowCasterMesh(), lone->SharedMesh());
}
