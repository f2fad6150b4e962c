// Soft shadows are a quality setting: the levels that filter one lookup per pixel still cast
// the same shadow, with a narrower soft edge.

#include <gtest/gtest.h>

#include "engine/render/QualitySettings.h"
#include "tests/engine/gl/GlTestUtil.h"

using namespace engine;
using gltest::Picture;

namespace {

class GlShadowFilterTest : public gltest::GlSceneTest {};

TEST_F(GlShadowFilterTest, HardAndSoftShadowsFallAlikeAndDifferAtTheEdge) {
    ASSERT_FALSE(QualitySettings::BuiltinLevel(1).softShadows);
    ASSERT_TRUE(QualitySettings::BuiltinLevel(2).softShadows);
    auto white = MakeMaterial(Color(0.9f, 0.9f, 0.9f));
    Camera* cam = AddCamera(Vec3(7, 5, 1.4f), Vec3(0, 0, 1.4f));
    AddSun(Vec3(45, 0, 0), true);
    AddMesh("plane", Vec3(0), Vec3(2), white.get(), "Ground");
    AddMesh("cube", Vec3(0, 1, 0), Vec3(1, 2, 1), white.get(), "Box");
    auto luma = [&](const Picture& img, const Vec3& p) {
        const Vec3 s = cam->WorldToScreenPoint(p);
        return gltest::Luma(img.AtScreen(s.x, s.y));
    };
    // Across the shadow's far edge (it ends some 2.5 m behind the box, on +Z).
    int penumbra[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        QualitySettings::SetQualityLevel(i == 0 ? 1 : 2);
        const Picture img = Render(2);
        ASSERT_TRUE(backend_->LastFrame().shadows);
        const float shaded = luma(img, Vec3(0, 0, 1.4f)), sunny = luma(img, Vec3(0, 0, 4.5f));
        EXPECT_GT(sunny - shaded, 0.15f);
        for (float z = 1.4f; z < 4.5f; z += 0.01f) {
            const float t = (luma(img, Vec3(0, 0, z)) - shaded) / (sunny - shaded);
            penumbra[i] += t > 0.2f && t < 0.8f;
        }
    }
    EXPECT_GT(penumbra[1], 0) << "a soft edge";
    EXPECT_LE(penumbra[0], penumbra[1]) << "the single lookup's edge is no wider";
}

}  // namespace
