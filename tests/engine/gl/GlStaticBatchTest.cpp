// A static batch on the GL backend: its pieces' colours reach the screen through the merged
// mesh's vertex colours, in one draw.

#include <gtest/gtest.h>

#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/StaticBatch.h"
#include "tests/engine/gl/GlTestUtil.h"

using namespace engine;
using gltest::Picture;

namespace {

class GlStaticBatchTest : public gltest::GlSceneTest {};

TEST_F(GlStaticBatchTest, MergedPiecesKeepTheirColoursInOneDraw) {
    QualitySettings::SetQualityLevel(1);
    auto white = MakeMaterial(Color(1, 1, 1), Material::Shader::Unlit);
    auto red = MakeMaterial(Color(1, 0, 0), Material::Shader::Unlit);
    Camera* cam = AddCamera(Vec3(0, 0, -5), Vec3(0));
    SceneObject* root = SceneObject::Create("Wall");
    auto* batch = root->AddComponent<StaticBatch>();
    // White leaves each piece's colour to come from the merged vertices alone.
    batch->SetSharedMaterial(white.get());
    MeshRenderer* left = AddMesh("cube", Vec3(-0.5f, 0, 0), Vec3(1), red.get(), "Left");
    MeshRenderer* right = AddMesh("cube", Vec3(0.5f, 0, 0), Vec3(1), red.get(), "Right");
    // Both pieces share the red material; this block overrides it for the right one, so the merge
    // has to put the override before the material's colour.
    MaterialPropertyBlock green;
    green.SetColor(Material::COLOR, Color(0, 1, 0));
    right->SetPropertyBlock(green);
    left->Owner().transform.SetParent(&root->transform);
    right->Owner().transform.SetParent(&root->transform);
    const Picture img = Render();
    auto at = [&](const Vec3& p) {
        const Vec3 s = cam->WorldToScreenPoint(p);
        return img.AtScreen(s.x, s.y);
    };
    // The points lie on the cubes' front faces, at z = -0.5, half a unit nearer the camera than
    // their centres.
    EXPECT_LT(gltest::Distance(at(Vec3(-0.5f, 0, -0.5f)), Color(1, 0, 0)), 0.05f);
    EXPECT_LT(gltest::Distance(at(Vec3(0.5f, 0, -0.5f)), Color(0, 1, 0)), 0.05f);
    const auto& stats = backend_->LastFrame();
    EXPECT_EQ(stats.meshInstances, 1);
    EXPECT_EQ(stats.meshBatches, 1);
    // Two cubes have 2 x 12 = 24 triangles; they touch at x = 0, and without the two faces hidden
    // there, two triangles each, 20 remain.
    EXPECT_EQ(stats.triangles, 20);
}

}  // namespace
