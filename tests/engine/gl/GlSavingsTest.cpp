// Work the GL backend saves: the sky drawn only where the meshes left the far plane, shadow
// casters whose shadow cannot reach the view left out of the map, still renderers found through
// the render world's grid, merged meshes casting their joined surface, the lit shader without
// shadow code where no shadows are drawn, FXAA in place of multisampling where GL draws in
// software, and no copy between the scene and the screen when nothing happens on the way. The savings
// that claim to change nothing are checked pixel by pixel with their switches off and on.

#include <gtest/gtest.h>

#include "engine/content/ProjectLoader.h"
#include "engine/core/ProjectSettings.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/StaticBatch.h"
#include "tests/engine/gl/GlTestUtil.h"

using namespace engine;
using gltest::Picture;

namespace {

class GlSavingsTest : public gltest::GlSceneTest {
protected:
    // A street seen from the follow view: ground, a road, houses along it in and out of the
    // view, a tower behind the camera whose shadow falls into the view, and a shed down a side
    // street whose shadow falls away from it.
    void BuildStreet() {
        materials_.push_back(MakeMaterial(Color(0.5f, 0.75f, 0.4f)));
        materials_.push_back(MakeMaterial(Color(0.8f, 0.75f, 0.6f)));
        materials_.push_back(MakeMaterial(Color(0.75f, 0.4f, 0.3f)));
        materials_.push_back(MakeMaterial(Color(0.6f, 0.6f, 0.62f)));
        Material* grass = materials_[0].get();
        Material* sand = materials_[1].get();
        Material* brick = materials_[2].get();
        Material* concrete = materials_[3].get();
        camera_ = AddCamera(Vec3(0, 14, -12), Vec3(0, 0, 0));
        camera_->fieldOfView = 55;
        camera_->farClip = 400;
        AddSun(Vec3(48, -38, 0), true);
        AddMesh("plane", Vec3(0, 0, 40), Vec3(20, 1, 20), grass, "Ground");
        AddMesh("cube", Vec3(0, 0.01f, 40), Vec3(6, 0.02f, 160), sand, "Road");
        for (int i = 0; i < 24; ++i) {
            const float side = i % 2 == 0 ? -1.0f : 1.0f;
            const float z = -30.0f + 8.0f * static_cast<float>(i / 2);
            const float h = 3.0f + static_cast<float>((i * 7) % 5) * 2.0f;
            AddMesh("cube", Vec3(side * 9.0f, h * 0.5f, z), Vec3(6, h, 6), i % 3 ? brick : concrete, "House");
        }
        tower_ = AddMesh("cube", Vec3(6, 15, -22), Vec3(3, 30, 3), concrete, "Tower");
        AddMesh("cube", Vec3(-70, 2, 20), Vec3(4, 4, 4), brick, "Shed");
        // A brick house merged into one mesh, its shadow over the road.
        SceneObject* house = SceneObject::Create("Brick House");
        house->transform.SetPosition(Vec3(4, 0, 6));
        house_ = house->AddComponent<StaticBatch>();
        house_->SetSharedMaterial(brick);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 8; ++x)
                for (int side = 0; side < 4; ++side) {
                    if (side >= 2 && (x == 0 || x == 7)) continue;   // the corners are in the long walls
                    if (y > 3 && y < 7 && x > 2 && x < 5) continue;  // a window through every wall
                    const float along = static_cast<float>(x) * 0.5f + (y % 2) * 0.25f;
                    const float h = 0.125f + static_cast<float>(y) * 0.25f;
                    Vec3 at = side < 2 ? Vec3(along, h, side == 0 ? 0.0f : 3.5f)
                                       : Vec3(side == 2 ? 0.0f : 3.5f, h, along);
                    const Vec3 size = side < 2 ? Vec3(0.5f, 0.25f, 0.25f) : Vec3(0.25f, 0.25f, 0.5f);
                    MeshRenderer* b = AddMesh("cube", Vec3(0), size, brick, "Brick");
                    b->Owner().transform.SetParent(&house->transform, false);
                    b->Owner().transform.SetLocalPosition(at);
                }
        // A hamlet far away behind the camera.
        for (int i = 0; i < 10; ++i)
            AddMesh("cube", Vec3(150.0f + 10.0f * static_cast<float>(i), 3, -150), Vec3(6), brick,
                    "Far House");
    }
    Picture RenderWith(const GlRenderBackend::Options& options) {
        backend_->SetOptions(options);
        return Render(2);
    }
    static size_t DifferentPixels(const Picture& a, const Picture& b) {
        EXPECT_EQ(a.rgba.size(), b.rgba.size());
        size_t n = 0;
        for (size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4)
            n += a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] || a.rgba[i + 2] != b.rgba[i + 2];
        return n;
    }

    std::vector<std::unique_ptr<Material>> materials_;
    Camera* camera_ = nullptr;
    MeshRenderer* tower_ = nullptr;
    StaticBatch* house_ = nullptr;
};

TEST_F(GlSavingsTest, TheSkyLastCulledCastersTheGridAndJoinedShadowMeshesChangeNoPixel) {
    BuildStreet();
    GlRenderBackend::Options off;
    off.skyLast = false;
    off.cullCasters = false;
    off.spatialIndex = false;
    off.shadowMeshes = false;
    // Long enough for the still houses to be filed in the render world's grid.
    Render(RenderWorld::STILL_FRAMES + 1);
    ASSERT_GT(RenderWorld::Get().StillCount(), 20u);
    ASSERT_GT(house_->MergedRenderers(), 300);
    ASSERT_TRUE(camera_->IsVisible(house_->Bounds()));
    for (int level = 0; level < QualitySettings::LevelCount(); ++level) {
        SCOPED_TRACE(QualitySettings::Level(level).name);
        QualitySettings::SetQualityLevel(level);
        const Picture before = RenderWith(off);
        const int castersBefore = backend_->LastFrame().shadowCasters;
        const int walkedAll = backend_->LastFrame().walked;
        const int64_t trianglesBefore = backend_->LastFrame().shadowTriangles;
        GlRenderBackend::Options skyOnly = off;
        skyOnly.skyLast = true;
        EXPECT_EQ(DifferentPixels(before, RenderWith(skyOnly)), 0u) << "the sky drawn last";
        GlRenderBackend::Options cullOnly = off;
        cullOnly.cullCasters = true;
        EXPECT_EQ(DifferentPixels(before, RenderWith(cullOnly)), 0u) << "casters culled";
        GlRenderBackend::Options gridOnly = off;
        gridOnly.spatialIndex = true;
        EXPECT_EQ(DifferentPixels(before, RenderWith(gridOnly)), 0u) << "the grid";
        GlRenderBackend::Options joinedOnly = off;
        joinedOnly.shadowMeshes = true;
        EXPECT_EQ(DifferentPixels(before, RenderWith(joinedOnly)), 0u) << "joined shadow meshes";
        if (backend_->LastFrame().shadows) {
            EXPECT_LT(backend_->LastFrame().shadowTriangles, trianglesBefore)
                << "fewer triangles in the shadow map";
        }
        const Picture after = RenderWith(GlRenderBackend::Options());
        EXPECT_EQ(DifferentPixels(before, after), 0u) << "both";
        if (backend_->LastFrame().shadows) {
            EXPECT_LT(backend_->LastFrame().shadowCasters, castersBefore) << "some casters are left out";
            EXPECT_GT(backend_->LastFrame().shadowCasters, 0);
        }
        EXPECT_LT(backend_->LastFrame().walked, walkedAll) << "the grid looks at fewer renderers";
    }
}

TEST_F(GlSavingsTest, ACasterOutsideTheViewStillThrowsItsShadowIntoIt) {
    BuildStreet();
    QualitySettings::SetQualityLevel(1);
    EXPECT_FALSE(camera_->IsVisible(Bounds(Vec3(6, 15, -22), Vec3(3, 30, 3))))
        << "the tower is behind the camera";
    const Picture with = Render(2);
    ASSERT_TRUE(backend_->LastFrame().shadows);
    // The tower's shadow without the tower: one caster fewer, and a lit street where it fell.
    tower_->Owner().SetActive(false);
    const Picture without = Render(2);
    EXPECT_GT(DifferentPixels(with, without), 100u) << "its shadow was in the picture";
}

TEST_F(GlSavingsTest, EachLevelDrawsWithItsShaderAndAntiAliasing) {
    BuildStreet();
    for (bool software : {true, false}) {
        backend_->SetSoftwareRasteriser(software);
        for (int level = 0; level < QualitySettings::LevelCount(); ++level) {
            const QualityLevel& q = QualitySettings::Level(level);
            SCOPED_TRACE(testing::Message() << q.name << (software ? " in software" : " on a GPU"));
            QualitySettings::SetQualityLevel(level);
            Render();
            const auto& s = backend_->LastFrame();
            EXPECT_EQ(s.shadowFilter, GlRenderBackend::ChooseShadowFilter(q, s.shadows));
            EXPECT_EQ(s.shadowFilter == GlRenderBackend::ShadowFilter::None, !q.shadowsEnabled);
            if (q.shadowsEnabled) {
                EXPECT_EQ(s.shadowFilter, q.softShadows ? GlRenderBackend::ShadowFilter::Soft
                                                        : GlRenderBackend::ShadowFilter::Hard);
            }
            EXPECT_EQ(s.fxaa, q.fxaa || (software && q.antiAliasing >= 2));
            if (software) {
                EXPECT_EQ(s.samples, 0) << "no multisampling in software";
            } else {
                EXPECT_EQ(s.samples >= 2, q.antiAliasing >= 2);
            }
            // Full scale and nothing after the scene (no volume grades it): drawn straight into
            // the output.
            EXPECT_EQ(s.direct, q.renderScale == 1.0f && !s.fxaa && s.samples == 0);
        }
    }
}

TEST_F(GlSavingsTest, FxaaSmoothsAnEdgeThatIsHardWithout) {
    auto white = MakeMaterial(Color(1, 1, 1), Material::Shader::Unlit);
    Camera* cam = AddCamera(Vec3(0, 0, -5), Vec3(0), Color(0, 0, 0));
    // A tilted square: its edges run across the pixel grid.
    MeshRenderer* square = AddMesh("cube", Vec3(0), Vec3(2.5f, 2.5f, 0.1f), white.get());
    square->Owner().transform.SetEulerAngles(Vec3(0, 0, 20));
    auto countGreys = [&](const Picture& img) {
        int greys = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                const float l = gltest::Luma(img.At(x, y));
                greys += l > 0.1f && l < 0.9f;
            }
        return greys;
    };
    backend_->SetSoftwareRasteriser(true);
    // Medium asks for no anti-aliasing at all.
    QualitySettings::SetQualityLevel(1);
    const Picture hardPicture = Render(2);
    const int hard = countGreys(hardPicture);
    EXPECT_FALSE(backend_->LastFrame().fxaa);
    // High asks for multisampling: in software it smooths with FXAA.
    QualitySettings::SetQualityLevel(2);
    const Picture smooth = Render(2);
    EXPECT_TRUE(backend_->LastFrame().fxaa);
    EXPECT_EQ(backend_->LastFrame().samples, 0);
    EXPECT_GT(countGreys(smooth), hard + 200) << "the edges are blended";
    // Inside and outside the square stay as they were.
    const Vec3 middle = cam->WorldToScreenPoint(Vec3(0));
    EXPECT_GT(gltest::Luma(smooth.AtScreen(middle.x, middle.y)), 0.95f);
    EXPECT_LT(gltest::Distance(smooth.At(2, 2), hardPicture.At(2, 2)), 0.02f);
}

TEST(GlChoiceTest, SoftwareRenderersAreKnownByName) {
    EXPECT_TRUE(GlRenderBackend::IsSoftwareRenderer("llvmpipe (LLVM 15.0.6, 256 bits)"));
    EXPECT_TRUE(GlRenderBackend::IsSoftwareRenderer("softpipe"));
    EXPECT_TRUE(GlRenderBackend::IsSoftwareRenderer("Google SwiftShader"));
    EXPECT_FALSE(GlRenderBackend::IsSoftwareRenderer("AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6)"));
    EXPECT_FALSE(GlRenderBackend::IsSoftwareRenderer("Mesa Intel(R) UHD Graphics 620 (KBL GT2)"));
    EXPECT_FALSE(GlRenderBackend::IsSoftwareRenderer(""));
}

TEST(GlChoiceTest, MultisamplingBecomesFxaaInSoftwareAndIsCappedByTheDriver) {
    QualityLevel q;
    q.antiAliasing = 4;
    q.fxaa = false;
    using AA = GlRenderBackend::AntiAliasing;
    EXPECT_EQ(GlRenderBackend::ChooseAntiAliasing(q, false, 8), (AA{4, false}));
    EXPECT_EQ(GlRenderBackend::ChooseAntiAliasing(q, false, 2), (AA{2, false}));
    EXPECT_EQ(GlRenderBackend::ChooseAntiAliasing(q, false, 0), (AA{0, false}));
    EXPECT_EQ(GlRenderBackend::ChooseAntiAliasing(q, true, 8), (AA{0, true}));
    q.antiAliasing = 0;
    EXPECT_EQ(GlRenderBackend::ChooseAntiAliasing(q, true, 8), (AA{0, false}));
    q.fxaa = true;
    EXPECT_EQ(GlRenderBackend::ChooseAntiAliasing(q, false, 8), (AA{0, true}));
    q.antiAliasing = 2;
    EXPECT_EQ(GlRenderBackend::ChooseAntiAliasing(q, false, 8), (AA{2, true}));
}

TEST(GlChoiceTest, TheLitShaderHasShadowCodeOnlyWhenShadowsAreDrawn) {
    QualityLevel q;
    q.softShadows = true;
    EXPECT_EQ(GlRenderBackend::ChooseShadowFilter(q, false), GlRenderBackend::ShadowFilter::None);
    EXPECT_EQ(GlRenderBackend::ChooseShadowFilter(q, true), GlRenderBackend::ShadowFilter::Soft);
    q.softShadows = false;
    EXPECT_EQ(GlRenderBackend::ChooseShadowFilter(q, true), GlRenderBackend::ShadowFilter::Hard);
}

// The shipped levels, level by level: the lit shader each draws with and how it smooths edges
// in software and on a GPU (that allows eight samples).
TEST(GlChoiceTest, TheShippedLevelsShaderAndAntiAliasing) {
    Runtime rt;
    ASSERT_TRUE(ProjectLoader::Load());
    QualitySettings::Reload();
    using AA = GlRenderBackend::AntiAliasing;
    using F = GlRenderBackend::ShadowFilter;
    struct Case {
        const char* name;
        F filter;
        AA software, gpu;
    };
    const Case cases[] = {
        {"Low", F::None, {0, false}, {0, false}},
        {"Medium", F::Hard, {0, false}, {0, false}},
        {"High", F::Soft, {0, true}, {2, false}},
        {"Ultra", F::Soft, {0, true}, {4, false}},
    };
    ASSERT_EQ(QualitySettings::LevelCount(), 4);
    for (int i = 0; i < 4; ++i) {
        const QualityLevel& q = QualitySettings::Level(i);
        const Case& c = cases[i];
        SCOPED_TRACE(q.name);
        EXPECT_EQ(q.name, c.name);
        EXPECT_EQ(GlRenderBackend::ChooseShadowFilter(q, q.shadowsEnabled), c.filter);
        EXPECT_EQ(GlRenderBackend::ChooseAntiAliasing(q, true, 8), c.software);
        EXPECT_EQ(GlRenderBackend::ChooseAntiAliasing(q, false, 8), c.gpu);
    }
    QualitySettings::Reset();
    ProjectSettings::Reset();
}

}  // namespace
