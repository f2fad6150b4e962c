// The game's interface icons are content (data/icons), drawn from shapes by the engine's
// generated textures: each keeps its outline and its grey detail, so an image's colour tints it.

#include <gtest/gtest.h>

#include "engine/content/Assets.h"
#include "engine/content/ProjectLoader.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

using namespace engine;

namespace {

// A pixel of the icon, x right and y up in 0..1.
Color At(const Sprite& s, float x, float y) {
    const Texture& t = *s.GetTexture();
    // Scales the fraction to a column: on a 64 pixel wide texture, x 0.5 gives column 32. An x of
    // 1 would give 64, one past the last column, so the minimum holds it at 63.
    const int col = std::min(t.Width() - 1, static_cast<int>(x * static_cast<float>(t.Width())));
    // Texture rows count down from the top while y counts up, hence 1 - y: with 64 rows, y 0.98
    // lands in row 1 and y 0 is held at row 63.
    const int row = std::min(t.Height() - 1, static_cast<int>((1 - y) * static_cast<float>(t.Height())));
    return t.GetPixel(col, row);
}

class IconsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Assets::Clear();
        Assets::SetContentRoot(RUBBLE_CONTENT_DIR);
        ProjectLoader::Load();
    }
    void TearDown() override { Assets::Clear(); }
    Runtime rt_;
};

TEST_F(IconsTest, EachIconHasItsOutlineAndDetail) {
    struct Point {
        float x, y;
    };
    // Points are in the fractions At takes. The gear has no grey part, so its empty detail list
    // skips that check; its centre is listed as outside because the hub is a hole.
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
    // Capturing starts before the first lookup, so an error logged while an icon is found or drawn
    // fails the check after the loop.
    LogCapture cap;
    for (const auto& icon : icons) {
        SCOPED_TRACE(icon.path);
        const Sprite* s = Sprite::Find(icon.path);
        // A missing icon ends the test here, as the pointer is dereferenced next. The pixel checks
        // go on after a failure, so one run reports each wrong point.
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
            // Reading red alone is enough for a grey, whose channels are equal.
            EXPECT_LT(c.r, 0.8f) << "grey detail at " << p.x << "," << p.y;
        }
    }
    EXPECT_EQ(cap.Errors(), std::vector<std::string>{});
}

TEST_F(IconsTest, TheEngineDrawsNoGameIcons) {
    for (const char* name : {"coin", "diamond", "gear", "lock"}) {
        Sprite::Shape shape;
        EXPECT_FALSE(Sprite::ShapeFromName(name, shape)) << name;
    }
}

}  // namespace
