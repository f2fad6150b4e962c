/*
 * Checks the lists of what can be drawn, the grid that speeds up look-ups in them, and the frame
 * built from them. Components enter and leave the world's lists as they are switched on, switched
 * off or destroyed. Refresh then files meshes that have kept still into grid cells and leaves the
 * rest loose, so a full look-up needs both the loose list and a query of the cells. Later tests
 * choose the sun among the lights and run whole frames on a null backend, which counts what would
 * be drawn. Scene objects need a live Runtime, so each test makes one first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <memory>
#include <random>

#include "engine/core/Destroy.h"
#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Frustum.h"
#include "engine/render/HighlightEffect.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OutlineEffect.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/WorldText.h"
#include "engine/render/null/NullRenderBackend.h"

using namespace engine;

namespace {

// Needs a live Runtime. The scene owns the object, so callers only borrow the returned pointer.
MeshRenderer* Cube(const char* name, const Vec3& at) {
    SceneObject* o = SceneObject::Create(name);
    o->transform.SetPosition(at);
    auto* r = o->AddComponent<MeshRenderer>();
    r->SetMeshName("cube");
    return r;
}

// Comparing names instead of pointers makes a failed check readable.
std::vector<std::string> Names(const std::vector<Renderer*>& rs) {
    std::vector<std::string> out;
    for (Renderer* r : rs) out.push_back(r->Owner().name);
    return out;
}

}  // namespace

TEST(RenderWorld, ListsLiveEnabledRenderersInCreationOrder) {
    Runtime rt;
    const RenderWorld& world = RenderWorld::Get();
    MeshRenderer* a = Cube("A", Vec3(0));
    MeshRenderer* b = Cube("B", Vec3(0));
    MeshRenderer* c = Cube("C", Vec3(0));
    EXPECT_EQ(Names(world.Renderers()), (std::vector<std::string>{"A", "B", "C"}));

    // Switched off and back on, a renderer returns to its place, not the end.
    a->SetEnabled(false);
    // One renderer goes off through its own switch and the other through its object, as both must
    // take it off the list.
    b->Owner().SetActive(false);
    EXPECT_EQ(Names(world.Renderers()), (std::vector<std::string>{"C"}));
    // Switched back on in the opposite order, B before A, so merely appending would give C, B, A.
    b->Owner().SetActive(true);
    a->SetEnabled(true);
    EXPECT_EQ(Names(world.Renderers()), (std::vector<std::string>{"A", "B", "C"}));

    // A child of an inactive parent is not drawn.
    SceneObject* parent = SceneObject::Create("Parent");
    parent->SetActive(false);
    SceneObject* child = SceneObject::Create("D", &parent->transform);
    // Added while the parent is inactive, so it must stay off the list until the parent is
    // switched on.
    child->AddComponent<MeshRenderer>();
    EXPECT_EQ(world.Renderers().size(), 3u);
    parent->SetActive(true);
    EXPECT_EQ(Names(world.Renderers()), (std::vector<std::string>{"A", "B", "C", "D"}));

    // Destroyed: gone after the frame; a removed component too.
    Destroy(&b->Owner());
    // Only the component goes here; its object stays in the scene. The line above destroys a whole
    // object.
    Destroy(c);
    EXPECT_EQ(world.Renderers().size(), 4u);  // deferred to the end of the frame
    rt.Frame(1 / 60.0f);
    EXPECT_EQ(Names(world.Renderers()), (std::vector<std::string>{"A", "D"}));
}

// Switching off every second renderer leaves 100, and switching every fourth back on adds 50,
// which makes the 150 expected. The list is first read after all the changes, so they have to be
// worked in together.
TEST(RenderWorld, ManyRenderersSwitchingOffAtOnceKeepTheirOrder) {
    Runtime rt;
    std::vector<MeshRenderer*> rs;
    for (int i = 0; i < 200; ++i) rs.push_back(Cube("R", Vec3(0)));
    for (int i = 0; i < 200; i += 2) rs[i]->SetEnabled(false);
    for (int i = 0; i < 200; i += 4) rs[i]->SetEnabled(true);
    const auto& listed = RenderWorld::Get().Renderers();
    ASSERT_EQ(listed.size(), 150u);
    // Strictly rising serials prove the creation order and also rule out a renderer listed twice.
    for (size_t i = 1; i < listed.size(); ++i) EXPECT_LT(listed[i - 1]->Serial(), listed[i]->Serial());
}

TEST(RenderWorld, EverythingLeavesWhenTheRuntimeEnds) {
    {
        Runtime rt;
        Cube("A", Vec3(0));
        SceneObject::Create("Sun")->AddComponent<Light>();
        SceneObject::Create("Cam")->AddComponent<Camera>();
        SceneObject::Create("FX")->AddComponent<ParticleSystem>();
        SceneObject::Create("Outline")->AddComponent<OutlineEffect>();
        SceneObject::Create("Hi")->AddComponent<HighlightEffect>();
        // Being marked as a survivor must not keep an object on the lists once the runtime itself
        // ends.
        rt.MarkSurvivor(&Cube("Kept", Vec3(0))->Owner());
        // The two cubes make two of the three, so one of the other components above is listed as a
        // renderer as well.
        EXPECT_EQ(RenderWorld::Get().Renderers().size(), 3u);
    }
    // The lists hold plain pointers, so an entry left behind would point at a destroyed component.
    const RenderWorld& w = RenderWorld::Get();
    EXPECT_TRUE(w.Renderers().empty());
    EXPECT_TRUE(w.Loose().empty());
    EXPECT_EQ(w.StillCount(), 0u);
    EXPECT_TRUE(w.Lights().empty());
    EXPECT_TRUE(w.Cameras().empty());
    EXPECT_TRUE(w.ParticleSystems().empty());
    EXPECT_TRUE(w.Outlines().empty());
    EXPECT_TRUE(w.Highlights().empty());
}

// The still part of the world is filed in a grid of cells; a view looks at the cells it
// meets. Whatever the grid holds, a look-up through it finds what a walk of every renderer finds.
namespace {

// Stands in for frames in which nothing moves: a mesh is filed after STILL_FRAMES refreshes in one
// place.
void Refreshes(int n) {
    for (int i = 0; i < n; ++i) RenderWorld::Get().Refresh();
}

// Renderers of `all` a test keeps: through the grid (loose ones, plus those of the cells that
// pass the cell test, then each by the renderer test), or by walking every renderer.
template <class CellTest, class Test>
std::vector<Renderer*> ThroughTheGrid(CellTest&& cellTest, Test&& test) {
    const RenderWorld& w = RenderWorld::Get();
    // The query only adds filed renderers, so the loose ones have to be put in first.
    std::vector<Renderer*> found(w.Loose().begin(), w.Loose().end());
    w.QueryStill(cellTest, found);
    // A cell that passes may still hold renderers that fail, so each one is tested by itself.
    std::erase_if(found, [&](Renderer* r) { return !test(*r); });
    // Renderers come out cell by cell. Sorting by serial restores creation order, so the result
    // can be compared directly with the walk.
    std::sort(found.begin(), found.end(), [](Renderer* a, Renderer* b) { return a->Serial() < b->Serial(); });
    return found;
}
template <class Test>
std::vector<Renderer*> ByWalking(Test&& test) {
    std::vector<Renderer*> found;
    for (Renderer* r : RenderWorld::Get().Renderers())
        if (test(*r)) found.push_back(r);
    return found;
}

}  // namespace

TEST(RenderWorld, MeshesThatKeepStillAreFiledAndMovingOnesStayLoose) {
    Runtime rt;
    RenderWorld& w = RenderWorld::Get();
    MeshRenderer* still = Cube("Still", Vec3(0));
    MeshRenderer* busy = Cube("Busy", Vec3(40, 0, 0));
    auto* line = SceneObject::Create("Line")->AddComponent<LineRenderer>();
    EXPECT_FALSE(w.IsFiled(*still)) << "new: loose until it has kept still";
    for (int i = 0; i < RenderWorld::STILL_FRAMES; ++i) {
        // At i = 0 this is the place it was created at, so the real moves start with the second
        // refresh.
        busy->Owner().transform.SetPosition(Vec3(40, 0, static_cast<float>(i)));
        w.Refresh();
    }
    EXPECT_TRUE(w.IsFiled(*still));
    EXPECT_FALSE(w.IsFiled(*busy));
    EXPECT_FALSE(w.IsFiled(*line)) << "only meshes are filed";
    EXPECT_EQ(Names(w.Loose()), (std::vector<std::string>{"Busy", "Line"}));
    EXPECT_EQ(w.Renderers().size(), 3u);
    // Moved: loose by the next refresh, filed again once it keeps still.
    still->Owner().transform.SetPosition(Vec3(0, 0, 100));
    w.Refresh();
    EXPECT_FALSE(w.IsFiled(*still));
    Refreshes(RenderWorld::STILL_FRAMES);
    EXPECT_TRUE(w.IsFiled(*still));
    // Busy has not moved since the loop above, so the same refreshes filed it too.
    EXPECT_TRUE(w.IsFiled(*busy));
    // A parent moving moves it too.
    SceneObject* parent = SceneObject::Create("Parent");
    still->Owner().transform.SetParent(&parent->transform);
    Refreshes(RenderWorld::STILL_FRAMES);
    ASSERT_TRUE(w.IsFiled(*still));
    // The child's local position does not change, only its place in the world, and that is what
    // must count as a move.
    parent->transform.SetPosition(Vec3(5, 0, 0));
    w.Refresh();
    EXPECT_FALSE(w.IsFiled(*still));
    // Switched off, destroyed: out of the grid.
    busy->SetEnabled(false);
    // Switching off takes effect without a Refresh.
    EXPECT_FALSE(w.IsFiled(*busy));
    // Still is loose after its parent's move and Busy is off, so nothing is filed.
    EXPECT_EQ(w.StillCount(), 0u);
    Refreshes(RenderWorld::STILL_FRAMES);
    EXPECT_EQ(w.StillCount(), 1u);
    DestroyImmediate(&still->Owner());
    EXPECT_EQ(w.StillCount(), 0u);
}

// Compares two ways to the same answer over a random town, so no list of expected renderers is
// needed. It holds only if a cell's bounds enclose all that is filed in it: a cell that fails the
// test must not hide a renderer that would pass.
TEST(RenderWorld, LookUpsThroughTheGridFindWhatAWalkOfEveryRendererFinds) {
    Runtime rt;
    RenderWorld& w = RenderWorld::Get();
    // The fixed seed gives the same town on each run of a build, so a failure can be repeated.
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> pos(-300.0f, 300.0f), size(0.3f, 30.0f), unit(0.0f, 1.0f);
    std::vector<MeshRenderer*> movers;
    for (int i = 0; i < 1500; ++i) {
        MeshRenderer* r = Cube("Cube", Vec3(pos(rng), size(rng) * 0.5f, pos(rng)));
        r->Owner().transform.SetLocalScale(Vec3(size(rng), size(rng), size(rng)));
        // One cube in ten moves, 150 of 1500. That leaves 1350 to be filed, just above the 1300
        // checked below.
        if (i % 10 == 0) movers.push_back(r);
    }
    // Nudges each mover by up to half a unit in x and z, then refreshes, as a frame would.
    auto step = [&] {
        for (MeshRenderer* m : movers)
            m->Owner().transform.Translate(Vec3(unit(rng) - 0.5f, 0, unit(rng) - 0.5f));
        w.Refresh();
    };
    for (int i = 0; i < RenderWorld::STILL_FRAMES + 2; ++i) step();
    EXPECT_GT(w.StillCount(), 1300u);
    EXPECT_GT(w.CellCount(), 100u);
    const Vec3 sun = glm::normalize(Vec3(-0.4f, -0.75f, 0.5f));
    size_t looked = 0, walked = 0;
    for (int n = 0; n < 40; ++n) {
        SCOPED_TRACE(n);
        step();
        // A follow view somewhere over the town, turned any way.
        const Vec3 target(pos(rng) * 0.7f, 0, pos(rng) * 0.7f);
        const float turn = unit(rng) * 6.2831853f;
        // The eye circles the target at 12 units and looks down from a height of 14.
        const Vec3 eye = target + Vec3(std::sin(turn) * 12.0f, 14.0f, std::cos(turn) * 12.0f);
        const glm::mat4 vp = glm::perspectiveLH_NO(glm::radians(55.0f), 16.0f / 9.0f, 0.3f, 150.0f) *
                             glm::lookAtLH(eye, target, Vec3(0, 1, 0));
        const Frustum f = Frustum::FromMatrix(vp);
        auto inView = [&](const Renderer& r) { return f.Intersects(r.Bounds()); };
        const auto viaGrid = ThroughTheGrid([&](const Bounds& cell) { return f.Intersects(cell); }, inView);
        EXPECT_EQ(viaGrid, ByWalking(inView));
        // Shadow casters: a box swept along the sun down to the lowest point of anything.
        float lowest = w.StillFloor();
        // StillFloor covers only the filed renderers, so the loose ones are added here. With a
        // floor that is too high, the sweep would stop short and miss shadows that fall lower.
        for (Renderer* r : w.Loose()) lowest = std::min(lowest, r->Bounds().Min().y);
        auto shades = [&](const Renderer& r) { return f.ShadowMayReach(r.Bounds(), sun, lowest); };
        EXPECT_EQ(
            ThroughTheGrid([&](const Bounds& cell) { return f.ShadowMayReach(cell, sun, lowest); }, shades),
            ByWalking(shades));
        std::vector<Renderer*> candidates;
        w.QueryStill([&](const Bounds& cell) { return f.Intersects(cell); }, candidates);
        // The cost of the grid way: the contents of the cells that pass plus all loose renderers.
        // Over the 40 views it must stay under a quarter of a full walk.
        looked += candidates.size() + w.Loose().size();
        walked += w.Renderers().size();
    }
    EXPECT_LT(looked * 4, walked) << "the grid looks at a fraction of the town";
}

// A filed renderer can change size without moving. Its cell then has to cover the new bounds, or a
// view that meets only the grown part would miss it.
TEST(RenderWorld, AFiledRendererThatGrowsIsFoundWhereItNowReaches) {
    Runtime rt;
    RenderWorld& w = RenderWorld::Get();
    MeshRenderer* r = Cube("Cube", Vec3(10, 0, 10));
    Refreshes(RenderWorld::STILL_FRAMES);
    ASSERT_TRUE(w.IsFiled(*r));
    // A copy, so the built-in cube is not changed for other users.
    auto mesh = std::make_shared<Mesh>(*Mesh::Builtin("cube"));
    for (Vec3& p : mesh->positions) p *= 100.0f;
    // The positions were edited directly, so the bounds must be worked out again before the mesh
    // is used.
    mesh->RecalculateBounds();
    r->SetMesh(mesh);
    EXPECT_TRUE(w.IsFiled(*r)) << "it has not moved";
    // A cube one unit wide, made 100 times larger and standing at x = 10, spans -40 to 60 and so
    // takes in this small box at -30.
    const Bounds far(Vec3(-30, 0, -30), Vec3(1));
    std::vector<Renderer*> found;
    // No Refresh comes between the new mesh and this query, so the change alone must be enough.
    w.QueryStill([&](const Bounds& cell) { return cell.Intersects(far); }, found);
    EXPECT_EQ(found, std::vector<Renderer*>{r});
}

// A directional light without shadows serves as the sun only while no shadowed one is on. Point
// lights do not count, and switching off the shadowed light hands the role back to the other.
TEST(Light, TheSunIsTheShadowedDirectionalLight) {
    Runtime rt;
    EXPECT_EQ(Light::Sun(), nullptr);
    auto* point = SceneObject::Create("Lamp")->AddComponent<Light>();
    point->type = Light::Type::Point;
    EXPECT_EQ(Light::Sun(), nullptr);
    auto* fill = SceneObject::Create("Fill")->AddComponent<Light>();
    EXPECT_EQ(Light::Sun(), fill);
    auto* sun = SceneObject::Create("Sun")->AddComponent<Light>();
    sun->shadows = true;
    EXPECT_EQ(Light::Sun(), sun);
    sun->SetEnabled(false);
    EXPECT_EQ(Light::Sun(), fill);
}

// Runs real frames against a backend that only counts. The runtime is a member, so it exists
// before SetUp installs the backend and creates the camera, and it is still alive during TearDown.
class NullBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        ProjectSettings::Reset();
        QualitySettings::Reset();
        // The runtime takes over the backend and drops it when it ends, so this is a borrowed
        // pointer. The cast relies on Install returning the backend it was given.
        backend =
            static_cast<NullRenderBackend*>(RenderBackend::Install(std::make_unique<NullRenderBackend>()));
        cam = SceneObject::Create("Camera")->AddComponent<Camera>();
    }
    void TearDown() override {
        ProjectSettings::Reset();
        QualitySettings::Reset();
    }
    // Returns a reference to the backend's counts, so read one frame's numbers before running the
    // next.
    const NullRenderBackend::FrameStats& Frame() {
        rt.Frame(1 / 60.0f);
        return backend->LastFrame();
    }

    Runtime rt;
    NullRenderBackend* backend = nullptr;
    Camera* cam = nullptr;
};

TEST_F(NullBackendTest, CountsWhatTheCameraWouldSee) {
    Cube("Ahead", {0, 0, 10});
    Cube("Behind", {0, 0, -10});
    SceneObject::Create("NoMesh")->AddComponent<MeshRenderer>();
    SceneObject* s = SceneObject::Create("Sprite");
    s->transform.SetPosition({0, 0, 5});
    s->AddComponent<SpriteRenderer>();
    auto* line = SceneObject::Create("Line")->AddComponent<LineRenderer>();
    line->positions = {{0, 0, 5}, {1, 0, 5}};
    SceneObject* t = SceneObject::Create("Label");
    t->transform.SetPosition({0, 1, 8});
    t->AddComponent<WorldText>()->text = "+ 25";
    auto* fx = SceneObject::Create("FX")->AddComponent<ParticleSystem>();
    // Without this the system could emit by itself, and the count of exactly 4 particles would not
    // hold.
    fx->main.playOnAwake = false;
    fx->Emit(4);
    SceneObject::Create("Idle FX")->AddComponent<ParticleSystem>()->main.playOnAwake = false;
    SceneObject::Create("Sun")->AddComponent<Light>();
    Cube("Outlined", {0, 0, 10})->Owner().AddComponent<OutlineEffect>();
    auto* hi = Cube("Highlighted", {0, 0, 10})->Owner().AddComponent<HighlightEffect>();

    const auto& f = Frame();
    EXPECT_TRUE(f.hasCamera);
    // Ahead, Outlined and Highlighted are in view and Behind is culled. NoMesh counts as neither.
    EXPECT_EQ(f.meshes, 3);
    EXPECT_EQ(f.culledMeshes, 1);
    EXPECT_EQ(f.sprites, 1);
    EXPECT_EQ(f.lines, 1);
    EXPECT_EQ(f.texts, 1);
    // The idle system has no particles, so it is left out.
    EXPECT_EQ(f.particleSystems, 1);
    EXPECT_EQ(f.particles, 4);
    EXPECT_EQ(f.lights, 1);
    EXPECT_EQ(f.outlines, 1);
    // The component alone is not enough; the highlight has to be switched on.
    EXPECT_EQ(f.highlights, 0);
    hi->SetHighlighted(true);
    EXPECT_EQ(Frame().highlights, 1);
    EXPECT_EQ(backend->FramesBegun(), 2);
    EXPECT_EQ(backend->FramesEnded(), 2);
}

TEST_F(NullBackendTest, ShadowsNeedAShadowedSunAndAQualityThatDrawsThem) {
    Cube("A", {0, 0, 10});
    Cube("B", {0, 0, -10})->castShadows = true;
    Cube("C", {0, 0, 10})->castShadows = false;
    auto* sun = SceneObject::Create("Sun")->AddComponent<Light>();
    QualitySettings::SetQualityLevel(2);
    EXPECT_EQ(Frame().shadowCasters, 0);  // the sun casts none
    sun->shadows = true;
    // A and B cast while C has casting turned off. B is behind the camera, but its shadow could
    // still fall into view.
    EXPECT_EQ(Frame().shadowCasters, 2);  // casters outside the view count too
    QualitySettings::SetQualityLevel(0);
    EXPECT_EQ(Frame().shadowCasters, 0);
}

TEST_F(NullBackendTest, WithoutACameraNothingIsDrawn) {
    Cube("A", {0, 0, 10});
    cam->SetEnabled(false);
    const auto& f = Frame();
    EXPECT_FALSE(f.hasCamera);
    EXPECT_EQ(f.meshes, 0);
    // The frame is still begun and ended without a camera; it is just empty.
    EXPECT_EQ(backend->FramesEnded(), 1);
}

TEST_F(NullBackendTest, TheViewFollowsScreenQualityAndCamera) {
    Screen::SetSize(800, 600);
    cam->backgroundColor = Color(0, 1, 0);
    cam->GetTransform().SetPosition({1, 2, 3});
    // 800 by 600 at a scale of 0.75 gives a picture of 600 by 450, while screenWidth keeps the
    // unscaled 800.
    QualitySettings::SetQualityLevel(0);  // render scale 0.75
    RenderView v = RenderSystem::BuildView();
    EXPECT_EQ(v.camera, cam);
    EXPECT_EQ(v.screenWidth, 800);
    EXPECT_EQ(v.width, 600);
    EXPECT_EQ(v.height, 450);
    EXPECT_EQ(v.background, Color(0, 1, 0));
    EXPECT_EQ(v.eye, Vec3(1, 2, 3));
    EXPECT_EQ(v.view, cam->ViewMatrix());
    EXPECT_EQ(v.quality.name, "Low");
}

TEST_F(NullBackendTest, ScreenshotsAreRefusedWithAWarning) {
    LogCapture cap;
    EXPECT_FALSE(backend->Screenshot("/tmp/never.png"));
    EXPECT_TRUE(cap.Contains("null render backend", Log::Level::Warning));
    // A refused request is still counted.
    EXPECT_EQ(backend->ScreenshotRequests(), 1);
}

TEST(RenderBackend, UninstalledWhenTheRuntimeEnds) {
    {
        Runtime rt;
        RenderBackend::Install(std::make_unique<NullRenderBackend>());
        ASSERT_NE(RenderBackend::Current(), nullptr);
        EXPECT_STREQ(RenderBackend::Current()->Name(), "null");
        // A size other than the default, so the check below shows that ending the runtime puts it
        // back.
        Screen::SetSize(10, 10);
    }
    EXPECT_EQ(RenderBackend::Current(), nullptr);
    EXPECT_EQ(Screen::Width(), Screen::DEFAULT_WIDTH);
}

TEST(RenderBackend, ParticlesSimulateWithoutABackend) {
    Runtime rt;
    ASSERT_EQ(RenderBackend::Current(), nullptr);
    auto* fx = SceneObject::Create("FX")->AddComponent<ParticleSystem>();
    // The same value twice fixes the lifetime at 0.1 seconds. At 60 frames a second, ten frames
    // last about 0.17 seconds, long enough for the particle to die.
    fx->main.startLifetime = {0.1f, 0.1f};
    // Without this, newly emitted particles could replace the one that dies and the count would
    // not reach 0.
    fx->emission.rateOverTime = 0;
    fx->Emit(1);
    rt.RunFrames(10);
    EXPECT_EQ(fx->ParticleCount(), 0);
}
