/*
 * Loads the project and its showcase scene, runs it offscreen on the GL backend, then checks the
 * error log and the last frame's draw counts; the picture itself only goes to a PNG.
 */
#include <gtest/gtest.h>

#include "engine/content/ProjectLoader.h"
#include "engine/core/Log.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/gl/GlPngWriter.h"
#include "engine/scene/SceneManager.h"
#include "tests/engine/gl/GlTestUtil.h"

using namespace engine;
using gltest::Picture;

namespace {

class GlShowcaseTest : public gltest::GlSceneTest {};

TEST_F(GlShowcaseTest, ShowcaseLoadsAndDraws) {
    // Created before the project loads, so loading errors fail the check below as well.
    LogCapture cap;
    ASSERT_TRUE(ProjectLoader::Load());
    ASSERT_TRUE(SceneManager::LoadNow("scenes/showcase"));
    Screen::SetSize(540, 960);
    QualitySettings::SetQualityLevel(3);
    // Ninety frames of 1/60 s give the scene 1.5 s to emit particles.
    Picture img = Render(90);
    EXPECT_EQ(cap.Errors(), std::vector<std::string>{});
    const auto& stats = backend_->LastFrame();
    EXPECT_GT(stats.meshInstances, 10);
    EXPECT_GT(stats.particles, 0);
    EXPECT_EQ(stats.lines, 1);
    EXPECT_EQ(stats.texts, 1);
    EXPECT_GT(stats.overlayDraws, 0);
    EXPECT_TRUE(stats.shadows);
    GlPngWriter::Write(::testing::TempDir() + "/gl_showcase.png", img.width, img.height, img.rgba);
}

}  // namespace
