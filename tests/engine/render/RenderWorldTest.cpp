#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Destroy.h"
#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/HighlightEffect.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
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

MeshRenderer* Cube(const char* name, const Vec3& at) {
    SceneObject* o = SceneObject::Create(name);
    o->transform.SetPosition(at);
    auto* r = o->AddComponent<MeshRenderer>();
    r->SetMeshName("cube");
    return r;
}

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
    b->Owner().SetActive(false);
    EXPECT_EQ(Names(world.Renderers()), (std::vector<std::string>{"C"}));
    b->Owner().SetActive(true);
    a->SetEnabled(true);
    EXPECT_EQ(Names(world.Renderers()), (std::vector<std::string>{"A", "B", "C"}));

    // A child of an inactive parent is not drawn.
    SceneObject* parent = SceneObject::Create("Parent");
    parent->SetActive(false);
    SceneObject* child = SceneObject::Create("D", &parent->transform);
    child->AddComponent<MeshRenderer>();
    EXPECT_EQ(world.Renderers().size(), 3u);
    parent->SetActive(true);
    EXPECT_EQ(Names(world.Renderers()), (std::vector<std::string>{"A", "B", "C", "D"}));

    // Destroyed: gone after the frame; a removed component too.
    Destroy(&b->Owner());
    Destroy(c);
    EXPECT_EQ(world.Renderers().size(), 4u);  // deferred to the end of the frame
    rt.Frame(1 / 60.0f);
    EXPECT_EQ(Names(world.Renderers()), (std::vector<std::string>{"A", "D"}));
}

TEST(RenderWorld, ManyRenderersSwitchingOffAtOnceKeepTheirOrder) {
    Runtime rt;
    std::vector<MeshRenderer*> rs;
    for (int i = 0; i < 200; ++i) rs.push_back(Cube("R", Vec3(0)));
    for (int i = 0; i < 200; i += 2) rs[i]->SetEnabled(false);
    for (int i = 0; i < 200; i += 4) rs[i]->SetEnabled(true);
    const auto& listed = RenderWorld::Get().Renderers();
    ASSERT_EQ(listed.size(), 150u);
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
        rt.MarkSurvivor(&Cube("Kept", Vec3(0))->Owner());
        EXPECT_EQ(RenderWorld::Get().Renderers().size(), 3u);
    }
    const RenderWorld& w = RenderWorld::Get();
    EXPECT_TRUE(w.Renderers().empty());
    EXPECT_TRUE(w.Lights().empty());
    EXPECT_TRUE(w.Cameras().empty());
    EXPECT_TRUE(w.ParticleSystems().empty());
    EXPECT_TRUE(w.Outlines().empty());
    EXPECT_TRUE(w.Highlights().empty());
}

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

class NullBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        ProjectSettings::Reset();
        QualitySettings::Reset();
        backend =
            static_cast<NullRenderBackend*>(RenderBackend::Install(std::make_unique<NullRenderBackend>()));
        cam = SceneObject::Create("Camera")->AddComponent<Camera>();
    }
    void TearDown() override {
        ProjectSettings::Reset();
        QualitySettings::Reset();
    }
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
    fx->main.playOnAwake = false;
    fx->Emit(4);
    SceneObject::Create("Idle FX")->AddComponent<ParticleSystem>()->main.playOnAwake = false;
    SceneObject::Create("Sun")->AddComponent<Light>();
    Cube("Outlined", {0, 0, 10})->Owner().AddComponent<OutlineEffect>();
    auto* hi = Cube("Highlighted", {0, 0, 10})->Owner().AddComponent<HighlightEffect>();

    const auto& f = Frame();
    EXPECT_TRUE(f.hasCamera);
    EXPECT_EQ(f.meshes, 3);
    EXPECT_EQ(f.culledMeshes, 1);
    EXPECT_EQ(f.sprites, 1);
    EXPECT_EQ(f.lines, 1);
    EXPECT_EQ(f.texts, 1);
    EXPECT_EQ(f.particleSystems, 1);
    EXPECT_EQ(f.particles, 4);
    EXPECT_EQ(f.lights, 1);
    EXPECT_EQ(f.outlines, 1);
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
    EXPECT_EQ(backend->FramesEnded(), 1);
}

TEST_F(NullBackendTest, TheViewFollowsScreenQualityAndCamera) {
    Screen::SetSize(800, 600);
    cam->backgroundColor = Color(0, 1, 0);
    cam->GetTransform().SetPosition({1, 2, 3});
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
    EXPECT_EQ(backend->ScreenshotRequests(), 1);
}

TEST(RenderBackend, UninstalledWhenTheRuntimeEnds) {
    {
        Runtime rt;
        RenderBackend::Install(std::make_unique<NullRenderBackend>());
        ASSERT_NE(RenderBackend::Current(), nullptr);
        EXPECT_STREQ(RenderBackend::Current()->Name(), "null");
        Screen::SetSize(10, 10);
    }
    EXPECT_EQ(RenderBackend::Current(), nullptr);
    EXPECT_EQ(Screen::Width(), Screen::DEFAULT_WIDTH);
}

TEST(RenderBackend, ParticlesSimulateWithoutABackend) {
    Runtime rt;
    ASSERT_EQ(RenderBackend::Current(), nullptr);
    auto* fx = SceneObject::Create("FX")->AddComponent<ParticleSystem>();
    fx->main.startLifetime = {0.1f, 0.1f};
    fx->emission.rateOverTime = 0;
    fx->Emit(1);
    rt.RunFrames(10);
    EXPECT_EQ(fx->ParticleCount(), 0);
}
