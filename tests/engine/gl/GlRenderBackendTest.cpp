/*
 * Builds small scenes, draws them with the GL backend and checks both the pixels and the counters
 * the backend keeps for its last frame. Render() returns the finished picture, and a world point
 * is projected through the test's camera to find the pixel to look at. The counters show what
 * pixels can't, such as how many meshes were culled or shared a batch, and they are read after the
 * Render() they describe. Shadows, render scale, smoothing and post-processing depend on the
 * quality level, so tests that rely on them set it before drawing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "engine/content/TreeBuilder.h"
#include "engine/core/Log.h"
#include "engine/render/GeneratedTexture.h"
#include "engine/render/HighlightEffect.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Mesh.h"
#include "engine/render/OutlineEffect.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PostProcessProfile.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/render/WorldText.h"
#include "engine/render/gl/GlPngWriter.h"
#include "tests/engine/gl/GlTestUtil.h"

using namespace engine;
using gltest::Picture;

namespace {

// Adds a scratch folder and a world-to-pixel lookup to the GL scene fixture, from which the scene
// helpers, the runtime and the backend come.
class GlRenderBackendTest : public gltest::GlSceneTest {
protected:
    // A unique folder under the test temp dir.
    std::string TempDir() {
        std::string base = ::testing::TempDir() + "/gl_backend_XXXXXX";
        // mkdtemp replaces the six X's in place, so it needs a writable copy that ends in a null
        // character.
        std::vector<char> buf(base.begin(), base.end());
        buf.push_back('\0');
        const char* made = mkdtemp(buf.data());
        EXPECT_NE(made, nullptr);
        // A failure has already been recorded by the line above; the shared temp folder just lets
        // the test run on to its end.
        return made ? std::string(made) : ::testing::TempDir();
    }
    // The pixel where a world point lands.
    static Color At(const Picture& img, const Camera& cam, const Vec3& world) {
        // Depth is not compared: whatever is drawn nearest at that pixel gives the colour. Probes
        // therefore lie on faces the camera can see, such as z = -0.5 for a unit cube at the
        // origin seen from -Z.
        const Vec3 p = cam.WorldToScreenPoint(world);
        return img.AtScreen(p.x, p.y);
    }
};

TEST_F(GlRenderBackendTest, RedCubeIsRedWhereItProjectsAndSkyElsewhere) {
    QualitySettings::SetQualityLevel(1);
    auto red = MakeMaterial(Color(1, 0, 0));
    Camera* cam = AddCamera(Vec3(0, 2, -6), Vec3(0, 0.5f, 0));
    AddSun(Vec3(50, -30, 0));
    AddMesh("cube", Vec3(0, 0.5f, 0), Vec3(1), red.get(), "Red Cube");
    const Picture img = Render();
    ASSERT_EQ(img.width, WIDTH);
    ASSERT_EQ(img.height, HEIGHT);
    // Three points on the front face and one on the top face, which the camera sees because it
    // stands higher than the cube. Each face gets its own share of light, so the limits are wide.
    for (const Vec3& p :
         {Vec3(0, 0.5f, -0.5f), Vec3(0.3f, 0.2f, -0.5f), Vec3(-0.3f, 0.8f, -0.5f), Vec3(0, 1, 0)}) {
        const Color c = At(img, *cam, p);
        EXPECT_GT(c.r, 0.4f) << p.x << "," << p.y << "," << p.z;
        EXPECT_LT(c.g, 0.2f);
        EXPECT_LT(c.b, 0.2f);
        EXPECT_GT(c.r, 2 * std::max(c.g, c.b));
    }
    // Above the horizon (the camera looks slightly down): the sky, bluish like the
    // camera's background, paler towards the horizon.
    const Color top = img.At(WIDTH / 2, 2), left = img.At(3, 40), right = img.At(WIDTH - 4, 40);
    for (const Color& sky : {top, left, right}) {
        EXPECT_LT(gltest::Distance(sky, cam->backgroundColor), 0.35f);
        EXPECT_GT(sky.b, sky.r);
    }
    // Row 100 is nearer the horizon than row 2, so it must have moved further from the background
    // colour.
    EXPECT_LT(gltest::Distance(top, cam->backgroundColor),
              gltest::Distance(img.At(3, 100), cam->backgroundColor));
}

TEST_F(GlRenderBackendTest, WithoutACameraTheFrameIsBlack) {
    auto red = MakeMaterial(Color(1, 0, 0));
    AddMesh("cube", Vec3(0), Vec3(1), red.get());
    const Picture img = Render();
    EXPECT_LT(gltest::Distance(img.At(WIDTH / 2, HEIGHT / 2), Color::Black()), 0.01f);
    // The mesh was not submitted at all, which a black pixel alone would not prove.
    EXPECT_EQ(backend_->LastFrame().meshInstances, 0);
}

TEST_F(GlRenderBackendTest, TenThousandCubesGoOutInAFewInstancedDraws) {
    QualitySettings::SetQualityLevel(2);  // shadows on: casters are batched too
    auto grey = MakeMaterial(Color(0.8f, 0.8f, 0.8f));
    AddCamera(Vec3(0, 90, -60), Vec3(0, 0, 8));
    AddSun(Vec3(55, 30, 0));
    const int side = 100;
    // Lays the cubes out as a 100 by 100 grid, centred by taking off half a side. For i = 250 the
    // column is 50 and the row 2, so x is 0 and z is -48, or -43.2 after the 0.9 spacing.
    for (int i = 0; i < side * side; ++i) {
        const float x = static_cast<float>(i % side) - side / 2.0f,
                    z = static_cast<float>(i / side) - side / 2.0f;
        MeshRenderer* r = AddMesh("cube", Vec3(x * 0.9f, 0.4f, z * 0.9f), Vec3(0.7f), grey.get(), "Fragment");
        if (i % 3 == 0) {
            // Per-renderer tints ride along as instance data, not as extra draws.
            MaterialPropertyBlock block;
            // i % 500 spreads the green from 0.4 to 0.899, so the batch has to carry many
            // different tints and not just one second colour.
            block.SetColor(Material::COLOR, Color(0.9f, 0.4f + 0.001f * static_cast<float>(i % 500), 0.2f));
            r->SetPropertyBlock(block);
        }
    }
    Render();
    const auto& s = backend_->LastFrame();
    // Each cube is counted exactly once, as drawn or as culled, so none can get lost between the
    // two.
    EXPECT_EQ(s.meshInstances + s.culledMeshes, side * side);
    EXPECT_GT(s.meshInstances, 5000);
    EXPECT_EQ(s.meshBatches, 1);
    EXPECT_TRUE(s.shadows);
    EXPECT_GT(s.shadowCasters, 0);
    // More than 5000 cubes are in view, so one draw for each would go far past this limit.
    EXPECT_LT(s.drawCalls, 50);
}

TEST_F(GlRenderBackendTest, PropertyBlocksTintOneRendererInTheSharedBatch) {
    QualitySettings::SetQualityLevel(1);
    auto red = MakeMaterial(Color(1, 0, 0), Material::Shader::Unlit);
    Camera* cam = AddCamera(Vec3(0, 0, -5), Vec3(0));
    AddMesh("cube", Vec3(-1, 0, 0), Vec3(1), red.get(), "Plain");
    MeshRenderer* tinted = AddMesh("cube", Vec3(1, 0, 0), Vec3(1), red.get(), "Tinted");
    MaterialPropertyBlock block;
    block.SetColor(Material::COLOR, Color(0, 1, 0));
    // The block belongs to this renderer alone. The other cube has the same material and must stay
    // red, and the tint must not split the batch.
    tinted->SetPropertyBlock(block);
    const Picture img = Render();
    EXPECT_LT(gltest::Distance(At(img, *cam, Vec3(-1, 0, -0.5f)), Color(1, 0, 0)), 0.05f);
    EXPECT_LT(gltest::Distance(At(img, *cam, Vec3(1, 0, -0.5f)), Color(0, 1, 0)), 0.05f);
    EXPECT_EQ(backend_->LastFrame().meshBatches, 1);
}

TEST_F(GlRenderBackendTest, UnlitColourReachesTheScreenUnchanged) {
    QualitySettings::SetQualityLevel(2);  // multisampled, post-processing on but neutral
    const Color colour(0.2f, 0.8f, 0.4f);
    auto m = MakeMaterial(colour, Material::Shader::Unlit);
    Camera* cam = AddCamera(Vec3(0, 0, -4), Vec3(0));
    // An unlit material has to ignore this light; if it were applied, the colour would no longer
    // match.
    AddSun(Vec3(50, 0, 0));
    AddMesh("cube", Vec3(0), Vec3(1.5f), m.get());
    const Picture img = Render();
    // The front face of a cube scaled to 1.5 lies at half of that, z = -0.75.
    EXPECT_LT(gltest::Distance(At(img, *cam, Vec3(0, 0, -0.75f)), colour), 0.02f);
}

TEST_F(GlRenderBackendTest, ObjectsOutsideTheViewAreCulled) {
    auto m = MakeMaterial(Color(1, 1, 1));
    AddCamera(Vec3(0, 0, 0), Vec3(0, 0, 10));
    AddMesh("cube", Vec3(0, 0, 5), Vec3(1), m.get(), "Ahead");
    AddMesh("cube", Vec3(0, 0, -5), Vec3(1), m.get(), "Behind");
    AddMesh("cube", Vec3(0, 0, 2000), Vec3(1), m.get(), "Beyond the far plane");
    AddMesh("cube", Vec3(100, 0, 5), Vec3(1), m.get(), "Far to the side");
    Render();
    // One of the four cubes is in view. The other three each leave it in a different way: behind
    // the camera, past the far plane and out to the side.
    EXPECT_EQ(backend_->LastFrame().meshInstances, 1);
    EXPECT_EQ(backend_->LastFrame().culledMeshes, 3);
}

TEST_F(GlRenderBackendTest, TransparentObjectsBlendBackToFront) {
    QualitySettings::SetQualityLevel(1);
    auto nearRed = MakeMaterial(Color(1, 0, 0, 0.5f), Material::Shader::Unlit);
    auto farBlue = MakeMaterial(Color(0, 0, 1, 0.5f), Material::Shader::Unlit);
    // Blending is asked for by this flag as well as by the 0.5 alpha in the colours.
    nearRed->transparent = farBlue->transparent = true;
    Camera* cam = AddCamera(Vec3(0, 0, -4), Vec3(0), Color(0, 0, 0));
    // Listed nearest first: the backend must reorder them.
    AddMesh("quad", Vec3(0, 0, 0), Vec3(3), nearRed.get(), "Near");
    AddMesh("quad", Vec3(0, 0, 1), Vec3(3), farBlue.get(), "Far");
    const Picture img = Render();
    const Color c = At(img, *cam, Vec3(0));
    // The sky's colour changes with height, so a pixel on the same row stands in for what lies
    // behind the quads.
    const Color sky = img.At(2, HEIGHT / 2);  // the horizon behind both, on the same row
    // Red over (blue over the sky); the other order would give the blue the larger share.
    EXPECT_NEAR(c.r, 0.5f + 0.25f * sky.r, 0.03f);
    // The far quad gives blue 0.5 + 0.5 * sky, and the near one halves that to 0.25 + 0.25 * sky.
    // Drawn the other way round, blue would start from 0.5 and red from 0.25.
    EXPECT_NEAR(c.b, 0.25f + 0.25f * sky.b, 0.03f);
    // Two materials make two batches, drawn one after the other in depth order.
    EXPECT_EQ(backend_->LastFrame().meshBatches, 2);
}

TEST_F(GlRenderBackendTest, ScrollingOffsetMovesTheTexture) {
    // Two bands: red over blue. Half a period of offset swaps them.
    const std::string dir = TempDir();
    const std::string png = dir + "/bands.png";
    std::vector<uint8_t> px;
    // Writes RGBA bytes row by row: rows 0 and 1 are red, rows 2 and 3 blue.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 2; ++x) {
            const bool top = y < 2;
            px.insert(px.end(),
                      {static_cast<uint8_t>(top ? 255 : 0), 0, static_cast<uint8_t>(top ? 0 : 255), 255});
        }
    ASSERT_TRUE(GlPngWriter::Write(png, 2, 4, px));
    QualitySettings::SetQualityLevel(1);
    auto track = MakeMaterial(Color(1, 1, 1), Material::Shader::Unlit);
    track->texture = png;
    Camera* cam = AddCamera(Vec3(0, 0, -2), Vec3(0));
    MeshRenderer* r = AddMesh("quad", Vec3(0), Vec3(1.5f), track.get(), "Track");
    // The quad is 1.5 high, so its lower edge is at -0.75 and this point is 0.375 above it. That
    // is the middle of a band, away from the edge where filtering would mix the two colours.
    const Vec3 probe(0, -0.375f, 0);  // a quarter of the way up the quad
    const Color before = At(Render(), *cam, probe);
    MaterialPropertyBlock block;
    block.SetFloat(Material::OFFSET, 0.5f);
    r->SetPropertyBlock(block);
    const Color after = At(Render(), *cam, probe);
    // Only the size of the change is tested, so the check holds whichever band the probe saw
    // first.
    EXPECT_GT(std::fabs(before.r - after.r), 0.6f) << before.r << " -> " << after.r;
    EXPECT_GT(std::fabs(before.b - after.b), 0.6f) << before.b << " -> " << after.b;
}

TEST_F(GlRenderBackendTest, ALitScrollingMaterialMovesAGeneratedTrackTextureByItsOwnOffset) {
    // Red and blue bands made in code (no image file), on a lit track material: shifting the
    // material's own "_Offset" by a quarter of the texture swaps the bands under a probe.
    QualitySettings::SetQualityLevel(1);
    // Two pairs of bands along the texture, so each band takes up a quarter of it.
    auto bands = GeneratedTexture::Stripes(4, 64, 2, Color(0.9f, 0.1f, 0.1f), Color(0.1f, 0.1f, 0.9f));
    ASSERT_NE(bands, nullptr);
    auto track = MakeMaterial(Color(1, 1, 1), Material::Shader::Scrolling);
    track->SetMainTexture(bands);
    track->SetFloat(Material::OFFSET, 0.0f);
    Camera* cam = AddCamera(Vec3(0, 0, -2), Vec3(0));
    AddSun(Vec3(50, 0, 0), false);
    AddMesh("quad", Vec3(0), Vec3(1.5f), track.get(), "Track");
    // 0.1875 above the lower edge of a quad 1.5 high, which is 1/8: the middle of the lowest band.
    // A shift of 1/4 in either direction lands in the middle of a band of the other colour.
    const Vec3 probe(0, -0.75f * 0.75f, 0);  // an eighth of the way up the quad
    const Color before = At(Render(), *cam, probe);
    track->SetFloat(Material::OFFSET, 0.25f);
    const Color after = At(Render(), *cam, probe);
    // Lighting scales the colours, so the bands are told apart by which channel leads and not by
    // exact values.
    EXPECT_GT(before.b, 2 * before.r) << "blue first: " << before.r << ", " << before.b;
    EXPECT_GT(after.r, 2 * after.b) << "red after: " << after.r << ", " << after.b;
    EXPECT_GT(gltest::Luma(after), 0.1f) << "lit, not black";
}

TEST_F(GlRenderBackendTest, EqualMeshesAndMaterialsWrittenInContentGoOutInOneDraw) {
    // Four crates, each declaring its own box and colour in place: one mesh, one material.
    QualitySettings::SetQualityLevel(1);
    Camera* cam = AddCamera(Vec3(0, 2, -8), Vec3(0));
    // The four spell the same box and colour differently: 1 or 1.0, a plain string or an object,
    // and one with a name added. None of these differences may lead to a second mesh or material.
    const Json scene = Json::parse(R"({"objects": [
        {"name": "A", "position": [-3, 0, 0], "components": [{"type": "MeshRenderer", "mesh": {"box": [1, 1, 1]}, "sharedMaterial": "#D03020"}]},
        {"name": "B", "position": [-1, 0, 0], "components": [{"type": "MeshRenderer", "mesh": {"box": [1.0, 1, 1]}, "sharedMaterial": {"color": "#D03020"}}]},
        {"name": "C", "position": [1, 0, 0], "components": [{"type": "MeshRenderer", "mesh": {"box": [1, 1, 1]}, "sharedMaterial": "#D03020"}]},
        {"name": "D", "position": [3, 0, 0], "components": [{"type": "MeshRenderer", "mesh": {"box": [1, 1, 1]}, "sharedMaterial": {"color": "#D03020", "name": "Brick"}}]}]})");
    TreeBuilder builder;
    auto roots = builder.BuildScene(scene, "scenes/crates.json");
    ASSERT_TRUE(builder.Finish());
    // Attached only after Finish() has succeeded; until then the built objects are not part of the
    // running scene.
    for (SceneObject* r : roots) rt_->Attach(r, nullptr);
    const Picture img = Render();
    EXPECT_EQ(backend_->LastFrame().meshInstances, 4);
    // One batch for four crates requires the builder to have given equal declarations the same
    // mesh and material.
    EXPECT_EQ(backend_->LastFrame().meshBatches, 1);
    const Color c = At(img, *cam, Vec3(1, 0, -0.5f));
    EXPECT_GT(c.r, 2 * std::max(c.g, c.b));
}

TEST_F(GlRenderBackendTest, ShadowsFallOnlyAtQualityLevelsThatDrawThem) {
    auto white = MakeMaterial(Color(0.9f, 0.9f, 0.9f));
    Camera* cam = AddCamera(Vec3(7, 5, 1.4f), Vec3(0, 0, 1.4f));
    // The sun shines down and towards +Z: the box's shadow falls on its +Z side.
    AddSun(Vec3(45, 0, 0), true);
    AddMesh("plane", Vec3(0), Vec3(2), white.get(), "Ground");
    AddMesh("cube", Vec3(0, 1, 0), Vec3(1, 2, 1), white.get(), "Box");
    // The box is 2 high and reaches to z = 0.5. With the sun at 45 degrees its shadow is as long
    // as the box is high and ends near z = 2.5, so 1.4 lies inside it. The point at -1.6 is on the
    // sunny side.
    const Vec3 shaded(0, 0, 1.4f), sunny(0, 0, -1.6f);
    Picture images[2];
    // The lowest level must draw no shadows and level 3 must draw them. The scene and camera stay
    // the same, so the two pictures can be compared point by point.
    const int levels[2] = {0, 3};
    for (int i = 0; i < 2; ++i) {
        QualitySettings::SetQualityLevel(levels[i]);
        images[i] = Render(2);
        EXPECT_EQ(backend_->LastFrame().shadows, levels[i] == 3);
    }
    const float low = gltest::Luma(At(images[0], *cam, shaded)),
                high = gltest::Luma(At(images[1], *cam, shaded));
    EXPECT_GT(low - high, 0.15f) << "no shadow at quality 3: " << low << " vs " << high;
    // Where the sun reaches, the two levels agree.
    EXPECT_NEAR(gltest::Luma(At(images[0], *cam, sunny)), gltest::Luma(At(images[1], *cam, sunny)), 0.08f);
}

TEST_F(GlRenderBackendTest, QualityLevelsSetRenderScaleAndMultisampling) {
    auto m = MakeMaterial(Color(1, 1, 1));
    AddCamera(Vec3(0, 0, -4), Vec3(0));
    AddMesh("cube", Vec3(0), Vec3(1), m.get());
    for (int level = 0; level < QualitySettings::LevelCount(); ++level) {
        SCOPED_TRACE(level);
        QualitySettings::SetQualityLevel(level);
        Render();
        const QualityLevel& q = QualitySettings::Level(level);
        const auto& s = backend_->LastFrame();
        // The scene is drawn at the scaled size, rounded to whole pixels, while the output checked
        // below keeps the full screen size at each level.
        EXPECT_EQ(s.width, static_cast<int>(std::lround(WIDTH * q.renderScale)));
        EXPECT_EQ(s.outputWidth, WIDTH);
        EXPECT_EQ(s.outputHeight, HEIGHT);
        // Multisampled where GL draws on a GPU; FXAA instead where it draws in software.
        const bool software = backend_->SoftwareRasteriser();
        // At most one of the two kinds of smoothing is on: with a setting of 2 or more the
        // rasteriser decides which, and below 2 both stay off.
        EXPECT_EQ(s.samples > 0, q.antiAliasing >= 2 && !software);
        EXPECT_EQ(s.fxaa, q.antiAliasing >= 2 && software);
        EXPECT_EQ(s.postProcessing, q.postProcessing);
    }
}

TEST_F(GlRenderBackendTest, PostProcessingFollowsTheVolumeAndTheQualityLevel) {
    auto red = MakeMaterial(Color(1, 0.1f, 0.1f), Material::Shader::Unlit);
    Camera* cam = AddCamera(Vec3(0, 0, -4), Vec3(0));
    AddMesh("cube", Vec3(0), Vec3(1.5f), red.get());
    PostProcessProfile grey;
    // With no saturation the red, green and blue of a pixel become equal, so the gap between red
    // and green tells whether the profile was applied.
    grey.saturation = 0;
    auto* volume = SceneObject::Create("Volume")->AddComponent<PostProcessVolume>();
    // The volume only refers to the profile, which is a local here and must outlive the renders
    // below.
    volume->profile = Ref<PostProcessProfile>(&grey);
    struct Case {
        int level;
        float weight;
        bool expectGrey;
    } cases[] = {{2, 1, true}, {2, 0, false}, {0, 1, false}};
    // The first case applies the profile in full. The second has the effect available but gives
    // the volume no weight, and the third has full weight at a level that skips post-processing.
    // Both of those must leave the cube red.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " weight " << c.weight);
        QualitySettings::SetQualityLevel(c.level);
        volume->weight = c.weight;
        const Color px = At(Render(), *cam, Vec3(0, 0, -0.75f));
        if (c.expectGrey)
            EXPECT_LT(std::fabs(px.r - px.g), 0.05f);
        else
            EXPECT_GT(px.r - px.g, 0.6f);
    }
}

TEST_F(GlRenderBackendTest, LinesParticlesAndWorldTextAreDrawn) {
    QualitySettings::SetQualityLevel(1);
    Camera* cam = AddCamera(Vec3(0, 0, -6), Vec3(0), Color(0, 0, 0));
    auto* line = SceneObject::Create("Line")->AddComponent<LineRenderer>();
    line->positions = {Vec3(-3, -1, 0), Vec3(3, -1, 0)};
    line->startWidth = line->endWidth = 0.4f;
    line->SetColor(Color(1, 1, 0));

    SceneObject* puff = SceneObject::Create("Puff");
    puff->transform.SetPosition(Vec3(-1.5f, 1, 0));
    auto* ps = puff->AddComponent<ParticleSystem>();
    // Nothing may be emitted except the 20 particles asked for below. With a long life, no speed
    // and no shape to spread them, they stay at the puff's centre, where the probe looks.
    ps->main.playOnAwake = false;
    ps->main.startLifetime = Vec2(100, 100);
    ps->main.startSpeed = Vec2(0, 0);
    ps->main.startSize = Vec2(1.2f, 1.2f);
    // Equal ends leave no room for a random colour.
    ps->main.startColor.min = ps->main.startColor.max = Color(1, 0, 1);
    ps->shape.enabled = false;
    ps->Emit(20);

    SceneObject* label = SceneObject::Create("Label");
    label->transform.SetPosition(Vec3(1.5f, 1, 0));
    auto* text = label->AddComponent<WorldText>();
    text->text = "MMM";
    text->size = 1;
    text->color = Color(0, 1, 1);

    const Picture img = Render();
    const auto& s = backend_->LastFrame();
    EXPECT_EQ(s.lines, 1);
    EXPECT_EQ(s.particles, 20);
    EXPECT_EQ(s.texts, 1);
    EXPECT_LT(gltest::Distance(At(img, *cam, Vec3(0, -1, 0)), Color(1, 1, 0)), 0.1f);
    const Color p = At(img, *cam, Vec3(-1.5f, 1, 0));
    EXPECT_GT(p.r, 0.5f);
    EXPECT_GT(p.b, 0.5f);
    EXPECT_LT(p.g, 0.1f);
    // The glyphs cover a good part of the text's box, in the text's colour.
    const Vec3 lo = cam->WorldToScreenPoint(Vec3(1.5f - 0.9f, 0.7f, 0)),
               hi = cam->WorldToScreenPoint(Vec3(1.5f + 0.9f, 1.3f, 0));
    int inked = 0, total = 0;
    // Screen y grows upwards here, so the lower world corner gives the smaller y and the loops run
    // from lo to hi.
    for (int y = static_cast<int>(lo.y); y < static_cast<int>(hi.y); ++y)
        for (int x = static_cast<int>(lo.x); x < static_cast<int>(hi.x); ++x, ++total) {
            const Color c = img.AtScreen(static_cast<float>(x), static_cast<float>(y));
            if (c.g > 0.5f && c.b > 0.5f && c.r < 0.2f) ++inked;
        }
    // At least an eighth of the box must be covered. If the box came out empty, 0 > 0 would fail
    // as well.
    EXPECT_GT(inked, total / 8) << inked << " of " << total;
}

TEST_F(GlRenderBackendTest, SpritesFaceTheCameraInTheirColour) {
    QualitySettings::SetQualityLevel(1);
    Camera* cam = AddCamera(Vec3(0, 0, -4), Vec3(0), Color(0, 0, 0));
    SceneObject* o = SceneObject::Create("Sprite");
    o->transform.SetLocalScale(Vec3(2));
    auto* sprite = o->AddComponent<SpriteRenderer>();
    sprite->color = Color(0.1f, 0.3f, 1.0f);
    const Picture img = Render();
    // At scale 2 the sprite reaches 1 unit from its centre to each side. The point (0.8, 0.8) is
    // about 1.13 away, so it would be missed by a disc and is covered by a square only.
    EXPECT_LT(gltest::Distance(At(img, *cam, Vec3(0.8f, 0.8f, 0)), sprite->color), 0.03f);
    EXPECT_GT(gltest::Distance(At(img, *cam, Vec3(1.2f, 0, 0)), sprite->color), 0.3f);  // past its edge
    EXPECT_EQ(backend_->LastFrame().sprites, 1);
}

TEST_F(GlRenderBackendTest, PointLightsBrightenTheirSurroundings) {
    QualitySettings::SetQualityLevel(1);
    auto white = MakeMaterial(Color(1, 1, 1));
    // Almost straight down. The small step in z keeps the view direction from being parallel to
    // the up axis, where a look-at would leave the camera's roll undefined.
    Camera* cam = AddCamera(Vec3(0, 8, -0.01f), Vec3(0), Color(0, 0, 0));
    AddMesh("plane", Vec3(0), Vec3(2), white.get(), "Floor");
    // The lamp will hang at (-3, 1, 0) with a range of 4. The first point is 1 unit away from it,
    // the second about 6.1.
    const Vec3 nearLamp(-3, 0, 0), farFromLamp(3, 0, 0);
    // Measured without the lamp. The value also serves for the far point, as the floor is one
    // evenly coloured plane.
    const float before = gltest::Luma(At(Render(), *cam, nearLamp));
    SceneObject* lamp = SceneObject::Create("Lamp");
    lamp->transform.SetPosition(Vec3(-3, 1, 0));
    auto* light = lamp->AddComponent<Light>();
    light->type = Light::Type::Point;
    light->color = Color(1, 0.5f, 0.2f);
    light->intensity = 1.5f;
    light->range = 4;
    const Picture lit = Render();
    EXPECT_EQ(backend_->LastFrame().pointLights, 1);
    const Color c = At(lit, *cam, nearLamp);
    EXPECT_GT(gltest::Luma(c), before + 0.3f);
    EXPECT_GT(c.r, c.b + 0.2f);                                            // in the lamp's colour
    EXPECT_NEAR(gltest::Luma(At(lit, *cam, farFromLamp)), before, 0.02f);  // beyond its range
}

TEST_F(GlRenderBackendTest, OutlineEffectRingsTheSilhouette) {
    QualitySettings::SetQualityLevel(1);
    auto grey = MakeMaterial(Color(0.5f, 0.5f, 0.5f), Material::Shader::Unlit);
    AddCamera(Vec3(0, 0, -5), Vec3(0), Color(0, 0, 0));
    MeshRenderer* cube = AddMesh("cube", Vec3(0), Vec3(1), grey.get());
    // Counts strongly red pixels to the right of the centre. The cube is grey and the sky is not
    // red, so all of them belong to the ring.
    auto scanRight = [&](const Picture& img) {
        // Along the middle row from the centre: how many red pixels lie between the cube and the sky.
        int red = 0;
        for (int x = WIDTH / 2; x < WIDTH; ++x) {
            const Color c = img.At(x, HEIGHT / 2);
            if (c.r > 0.7f && c.g < 0.3f) ++red;
        }
        return red;
    };
    // The starting value: without the effect nothing in the scene passes for red.
    EXPECT_EQ(scanRight(Render()), 0);
    auto* outline = cube->Owner().AddComponent<OutlineEffect>();
    outline->color = Color(1, 0, 0);
    outline->width = 48;  // at the 1920-pixel reference height: 6 pixels here
    const int ring = scanRight(Render());
    // The range around 6 pixels leaves room for soft edges and rounding.
    EXPECT_GE(ring, 3);
    EXPECT_LE(ring, 10);
    EXPECT_EQ(backend_->LastFrame().outlines, 1);
}

// The vehicle's upgrade flash tweens a highlight's outline colour: the ring takes the colour,
// vanishes at alpha 0 and while the object is not highlighted.
TEST_F(GlRenderBackendTest, HighlightOutlineTakesItsColour) {
    QualitySettings::SetQualityLevel(1);
    auto grey = MakeMaterial(Color(0.5f, 0.5f, 0.5f), Material::Shader::Unlit);
    AddCamera(Vec3(0, 0, -5), Vec3(0), Color(0, 0, 0));
    MeshRenderer* cube = AddMesh("cube", Vec3(0), Vec3(1), grey.get());
    // Counts matching pixels from the centre to the right edge. The test is a plain function
    // pointer, which the two lambdas below convert to because they capture nothing.
    auto ringOf = [&](const Picture& img, bool (*is)(const Color&)) {
        int n = 0;
        for (int x = WIDTH / 2; x < WIDTH; ++x) n += is(img.At(x, HEIGHT / 2));
        return n;
    };
    auto green = [](const Color& c) { return c.g > 0.7f && c.r < 0.3f && c.b < 0.3f; };
    auto yellow = [](const Color& c) { return c.r > 0.7f && c.g > 0.7f && c.b < 0.3f; };
    auto* highlight = cube->Owner().AddComponent<HighlightEffect>();
    highlight->outlineWidth = 48;
    highlight->outlineColor = Color(0, 1, 0, 1);
    // Adding the effect is not enough; the ring waits for SetHighlighted(true).
    EXPECT_EQ(ringOf(Render(), green), 0) << "not highlighted yet";
    highlight->SetHighlighted(true);
    EXPECT_GE(ringOf(Render(), green), 3);
    highlight->outlineColor = Color(1, 1, 0, 1);
    const Picture flashed = Render();
    // The new colour replaces the old one in the very next frame, with no second ring left over.
    EXPECT_EQ(ringOf(flashed, green), 0);
    EXPECT_GE(ringOf(flashed, yellow), 3);
    highlight->outlineColor = Color(1, 1, 0, 0);
    EXPECT_EQ(ringOf(Render(), yellow), 0) << "a clear colour draws nothing";
}

TEST_F(GlRenderBackendTest, ChangedMeshesAreUploadedAgain) {
    QualitySettings::SetQualityLevel(1);
    auto m = MakeMaterial(Color(1, 1, 1), Material::Shader::Unlit);
    AddCamera(Vec3(0, 0, -4), Vec3(0), Color(0, 0, 0));
    auto mesh = std::make_shared<Mesh>(Mesh::Box(Vec3(1)));
    MeshRenderer* r = AddMesh("", Vec3(0), Vec3(1), m.get());
    // The mesh is shared with the test, so the edits to its vertices below reach the renderer
    // without setting it again.
    r->SetMesh(mesh);
    Camera* cam = Camera::Main();
    EXPECT_GT(gltest::Luma(Render().At(WIDTH / 2, HEIGHT / 2)), 0.9f);
    for (Vec3& p : mesh->positions) p.x += 1.2f;  // the box moves off the middle, to the right
    // The bounds must follow the moved vertices, since culling depends on where the mesh is.
    // MarkChanged() then tells the backend that its uploaded copy is out of date.
    mesh->RecalculateBounds();
    mesh->MarkChanged();
    const Picture moved = Render();
    // The box now spans x from 0.7 to 1.7, so the middle of the picture must show the same sky as
    // the left edge of that row.
    EXPECT_LT(gltest::Distance(moved.At(WIDTH / 2, HEIGHT / 2), moved.At(2, HEIGHT / 2)), 0.05f);  // sky
    EXPECT_GT(gltest::Luma(At(moved, *cam, Vec3(1.2f, 0, -0.5f))), 0.9f);
    // The new upload takes the place of the old one; a second entry would mean that every edit
    // leaves a mesh behind.
    EXPECT_EQ(backend_->CachedMeshes(), 1u);
}

TEST_F(GlRenderBackendTest, ScreenshotWritesTheFinishedFrame) {
    auto red = MakeMaterial(Color(1, 0, 0), Material::Shader::Unlit);
    AddCamera(Vec3(0, 0, -4), Vec3(0));
    AddMesh("cube", Vec3(0), Vec3(1.5f), red.get());
    const Picture img = Render();
    // The "sub" folder does not exist yet in the fresh temp folder, so Screenshot has to create
    // it.
    const std::string path = TempDir() + "/sub/frame.png";
    ASSERT_TRUE(backend_->Screenshot(path));
    std::shared_ptr<const Texture> back = Texture::LoadFile(path);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->Width(), WIDTH);
    ASSERT_EQ(back->Height(), HEIGHT);
    // Two opposite corners, the middle and a point near the lower left: a flipped or shifted image
    // would put cube and sky colours in the wrong places.
    for (auto [x, y] :
         {std::pair{0, 0}, {WIDTH / 2, HEIGHT / 2}, {WIDTH - 1, HEIGHT - 1}, {10, HEIGHT - 20}}) {
        const Color a = img.At(x, y), b = back->GetPixel(x, y);
        EXPECT_LT(gltest::Distance(a, b), 0.005f) << x << "," << y;
    }
}

TEST_F(GlRenderBackendTest, ScreenshotBeforeAnyFrameFails) {
    // A backend that has not drawn anything, unlike the fixture's own. Both ways of reading a
    // frame must report failure, and Screenshot must log the reason too.
    GlRenderBackend fresh(false);
    LogCapture cap;
    EXPECT_FALSE(fresh.Screenshot(::testing::TempDir() + "/never.png"));
    EXPECT_TRUE(cap.Contains("no frame"));
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    EXPECT_FALSE(fresh.ReadPixels(px, w, h));
}

TEST_F(GlRenderBackendTest, ResizingTheScreenResizesTheOutput) {
    AddCamera(Vec3(0, 0, -4), Vec3(0));
    // The same backend first shrinks to a small odd size and then grows again, so its targets have
    // to be remade in both directions.
    for (auto [w, h] : {std::pair{200, 300}, {97, 55}, {320, 240}}) {
        Screen::SetSize(w, h);
        const Picture img = Render();
        EXPECT_EQ(img.width, w);
        EXPECT_EQ(img.height, h);
    }
}

}  // namespace
