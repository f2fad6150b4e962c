// The game's interface pictures: its icons are content (data/icons), drawn from shapes by the
// engine's generated textures, each keeping its outline and grey detail so an image's colour
// tints it; its reusable pieces are pictured for the shop.

#include <gtest/gtest.h>

#include "engine/content/Assets.h"
#include "engine/content/ProjectLoader.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/ObjectPicture.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/render/null/NullRenderBackend.h"

using namespace engine;

namespace {

// A pixel of the icon, x right and y up in 0..1.
Color At(const Sprite& s, float x, float y) {
    const Texture& t = *s.GetTexture();
    const int col = std::min(t.Width() - 1, static_cast<int>(x * static_cast<float>(t.Width())));
    const int row = std::min(t.Height() - 1, static_cast<int>((1 - y) * static_cast<float>(t.Height())));
    return t.GetPixel(col, row);
}

class GamePicturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Assets::Clear();
        Assets::SetContentRoot(RUBBLE_CONTENT_DIR);
        ProjectLoader::Load();
    }
    void TearDown() override { Assets::Clear(); }
    Runtime rt_;
};

TEST_F(GamePicturesTest, EachIconHasItsOutlineAndDetail) {
    struct Point {
        float x, y;
    };
    const struct {
        const char* path;
        std::vector<Point> inside, outside;
        std::vector<Point> detail;  // darker than the white body
    } icons[] = {
        {"data/icons/coin", {{0.5f, 0.2f}}, {{0.02f, 0.98f}}, {{0.5f, 0.5f}, {0.5f, 0.86f}}},
        {"data/icons/diamond", {{0.5f, 0.45f}}, {{0.05f, 0.95f}, {0.05f, 0.05f}}, {{0.5f, 0.59f}}},
        {"data/icons/gear",
         {{0.5f, 0.8f}, {0.5f, 0.95f}},
         {{0.5f, 0.5f}, {0.02f, 0.02f}, {0.89f, 0.66f}},
         {}},
        {"data/icons/lock",
         {{0.3f, 0.2f}, {0.5f, 0.855f}},
         {{0.5f, 0.75f}, {0.02f, 0.98f}},
         {{0.5f, 0.375f}}},
    };
    LogCapture cap;
    for (const auto& icon : icons) {
        SCOPED_TRACE(icon.path);
        const Sprite* s = Sprite::Find(icon.path);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->Key(), icon.path);
        EXPECT_EQ(s->Size(), glm::vec2(64));
        for (const Point& p : icon.inside) {
            const Color c = At(*s, p.x, p.y);
            EXPECT_GT(c.a, 0.9f) << "inside at " << p.x << "," << p.y;
            EXPECT_GT(c.r, 0.95f) << "white at " << p.x << "," << p.y;
        }
        for (const Point& p : icon.outside)
            EXPECT_LT(At(*s, p.x, p.y).a, 0.1f) << "outside at " << p.x << "," << p.y;
        for (const Point& p : icon.detail) {
            const Color c = At(*s, p.x, p.y);
            EXPECT_GT(c.a, 0.9f) << "detail keeps the outline at " << p.x << "," << p.y;
            EXPECT_LT(c.r, 0.8f) << "grey detail at " << p.x << "," << p.y;
        }
    }
    EXPECT_EQ(cap.Errors(), std::vector<std::string>{});
}

TEST_F(GamePicturesTest, TheEngineDrawsNoGameIcons) {
    for (const char* name : {"coin", "diamond", "gear", "lock"}) {
        Sprite::Shape shape;
        EXPECT_FALSE(Sprite::ShapeFromName(name, shape)) << name;
    }
}

}  // namespace

namespace {

// The shop shows pieces as pictures: every reusable piece of the town and the machines builds
// for one (on the null backend: the right size, with its meshes handed over).
TEST_F(GamePicturesTest, ReusablePiecesArePicturedForTheShop) {
    auto* null =
        static_cast<NullRenderBackend*>(RenderBackend::Install(std::make_unique<NullRenderBackend>()));
    LogCapture cap;
    const struct {
        const char* path;
        int meshes;
    } pieces[] = {
        {"templates/props/crate", 1},
        {"templates/props/house", 2},
        {"templates/props/tower", 2},
        {"templates/props/tree", 2},
        {"templates/props/street_lamp", 2},
        {"templates/vehicles/parts/wheel", 12},
        {"templates/vehicles/parts/track_segment", 1},
        {"templates/vehicles/parts/cart_bin", 1},
        {"templates/world/base_zone", 2},
    };
    ObjectPicture::Settings settings;
    settings.width = 160;
    settings.height = 120;
    for (const auto& piece : pieces) {
        SCOPED_TRACE(piece.path);
        const auto picture = ObjectPicture::RenderTemplate(piece.path, settings);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->Width(), 160);
        EXPECT_EQ(null->LastPictureMeshes(), piece.meshes);
    }
    EXPECT_EQ(cap.Errors(), std::vector<std::string>{});
    RenderBackend::Uninstall();
}

}  // namespace
