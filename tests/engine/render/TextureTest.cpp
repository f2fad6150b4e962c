/*
 * Checks textures read from PNG files, looked up by content path and built in code. The fixture
 * writes a real 2 x 2 PNG into a temporary folder and makes that folder the texture content root,
 * so relative paths resolve inside it. The root is shared by all tests of the process, so it is
 * remembered in SetUp and put back in TearDown.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

using namespace engine;
namespace fs = std::filesystem;

namespace {

class TextureTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "rubble_texture_XXXXXX";
        std::vector<char> buf(pattern.begin(), pattern.end());
        // mkdtemp replaces the X's in place, so it needs a writable buffer that ends in a null
        // character.
        buf.push_back('\0');
        ASSERT_NE(mkdtemp(buf.data()), nullptr);
        dir = buf.data();
        fs::create_directories(dir / "textures");
        // 2 x 2: red, green / blue, half-transparent white.
        const unsigned char px[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
        ASSERT_NE(stbi_write_png((dir / "textures/tiny.png").c_str(), 2, 2, 4, px, 2 * 4), 0);
        oldRoot = Texture::ContentRoot();
        Texture::SetContentRoot(dir.string());
    }
    void TearDown() override {
        Texture::SetContentRoot(oldRoot);
        fs::remove_all(dir);
    }

    fs::path dir;
    std::string oldRoot;
};

}  // namespace

TEST_F(TextureTest, LoadsPixelsTopRowFirst) {
    auto tex = Texture::LoadFile((dir / "textures/tiny.png").string());
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->Width(), 2);
    EXPECT_EQ(tex->Height(), 2);
    EXPECT_EQ(tex->Pixels().size(), 16u);
    EXPECT_EQ(tex->GetPixel(0, 0), Color(1, 0, 0, 1));
    EXPECT_EQ(tex->GetPixel(1, 0), Color(0, 1, 0, 1));
    EXPECT_EQ(tex->GetPixel(0, 1), Color(0, 0, 1, 1));
    EXPECT_NEAR(tex->GetPixel(1, 1).a, 128 / 255.0f, 1e-6f);
    // Column 2 is one past the right edge of a texture 2 wide; reading there gives the clear
    // colour.
    EXPECT_EQ(tex->GetPixel(2, 0), Color::Clear());
}

TEST_F(TextureTest, FoundByContentPathOnceAndShared) {
    auto a = Texture::Find("textures/tiny.png");
    auto b = Texture::Find("textures/tiny.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(Texture::Find((dir / "textures/tiny.png").string())->Width(), 2);  // absolute paths too

    Material m;
    m.texture = "textures/tiny.png";
    EXPECT_EQ(m.MainTexture(), a);
}

TEST_F(TextureTest, AMissingFileIsReportedOnce) {
    LogCapture cap;
    EXPECT_EQ(Texture::Find("textures/missing.png"), nullptr);
    EXPECT_EQ(Texture::Find("textures/missing.png"), nullptr);
    // Both lookups give null, but the second adds no log line.
    EXPECT_EQ(cap.Count(Log::Level::Error), 1);
    EXPECT_TRUE(cap.Contains("missing.png"));
}

TEST_F(TextureTest, NotAnImage) {
    std::FILE* f = std::fopen((dir / "textures/bad.png").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("not a png", f);
    std::fclose(f);
    LogCapture cap;
    EXPECT_EQ(Texture::LoadFile((dir / "textures/bad.png").string()), nullptr);
    EXPECT_TRUE(cap.Contains("bad.png\" cannot be read"));
}

TEST(Texture, MadeInCode) {
    // 3 x 1 pixels of 4 bytes need 12 bytes and four are given, so bytes 4 to 11 become zero.
    // Pixel 2 is read from bytes 8 to 11.
    Texture t(3, 1, {1, 2, 3, 4});  // short data is padded with zeros
    EXPECT_EQ(t.Pixels().size(), 12u);
    EXPECT_EQ(t.GetPixel(2, 0), Color(0, 0, 0, 0));
    Texture u(1, 1, {});
    EXPECT_NE(t.Id(), u.Id());
}
