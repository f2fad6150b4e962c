// Pictures of objects for the interface, drawn by the GL backend: the object's colour in the
// middle, the background at the corners, shown by a UI image, and the frame left as it was.

#include <gtest/gtest.h>

#include "engine/content/Template.h"
#include "engine/render/ObjectPicture.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/render/gl/GlPngWriter.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/gl/GlTestUtil.h"

using namespace engine;
using gltest::Picture;

namespace {

// Draws objects into textures of their own and reads the pixels back. It adds to the GL scene
// fixture a fixed quality level and a way to treat a texture like a rendered frame.
class GlPictureTest : public gltest::GlSceneTest {
protected:
    void SetUp() override {
        GlSceneTest::SetUp();
        // A skip in the base SetUp only returns from that function, so this one has to check for
        // it and leave as well.
        if (IsSkipped()) return;
        QualitySettings::SetQualityLevel(1);
    }
    // Puts a texture's size and pixels into a Picture, so that At and Distance work on it as they
    // do on a rendered frame.
    static Picture Of(const Texture& t) {
        Picture p;
        p.width = t.Width();
        p.height = t.Height();
        p.rgba = t.Pixels();
        return p;
    }
};

TEST_F(GlPictureTest, APictureHasTheObjectInTheMiddleAndTheBackgroundAtTheCorners) {
    // The scene's own camera looks away: the picture brings its own.
    AddCamera(Vec3(0, 0, -5), Vec3(0, 0, -10));
    auto red = MakeMaterial(Color(0.9f, 0.15f, 0.1f));
    // Far from the origin and twice as wide as it is high, so the picture has to find the object
    // where it stands and frame its real shape.
    MeshRenderer* crate = AddMesh("cube", Vec3(30, 2, 7), Vec3(2, 1, 1), red.get(), "Crate");
    ObjectPicture::Settings settings;
    settings.width = 128;
    settings.height = 96;
    const auto picture = ObjectPicture::Render(crate->Owner(), settings);
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->Width(), 128);
    ASSERT_EQ(picture->Height(), 96);
    const Picture img = Of(*picture);
    const Color middle = img.At(64, 48);
    EXPECT_GT(middle.a, 0.99f);
    EXPECT_GT(middle.r, 0.35f);
    // Shading changes the brightness, so the hue is tested as a ratio: red must be at least two
    // and a half times the stronger of the other channels.
    EXPECT_GT(middle.r, 2.5f * std::max(middle.g, middle.b))
        << middle.r << "," << middle.g << "," << middle.b;
    // One pixel in from each corner: 126 is 128 - 2 and 94 is 96 - 2.
    for (const auto& [x, y] : {std::pair{1, 1}, {126, 1}, {1, 94}, {126, 94}})
        EXPECT_LT(img.At(x, y).a, 0.01f) << "clear at " << x << "," << y;
    // Framed: the object reaches towards the edges without touching them.
    int left = 128, right = -1;
    // Finds the first and last opaque column of the middle row. If nothing was drawn, left stays
    // 128 and right stays -1, and the width check below fails with -129.
    for (int x = 0; x < 128; ++x)
        if (img.At(x, 48).a > 0.5f) {
            left = std::min(left, x);
            right = std::max(right, x);
        }
    EXPECT_GT(right - left, 60) << "the crate fills much of the width";
    EXPECT_GT(left, 0);
    EXPECT_LT(right, 127);

    settings.background = Color(0, 0, 1, 1);
    const Picture onBlue = Of(*ObjectPicture::Render(crate->Owner(), settings));
    EXPECT_LT(gltest::Distance(onBlue.At(1, 1), Color(0, 0, 1)), 0.02f);
    EXPECT_GT(onBlue.At(1, 1).a, 0.99f);
}

TEST_F(GlPictureTest, ATemplateIsPicturedWithoutComingToLife) {
    AddCamera(Vec3(0, 0, -5), Vec3(0));
    // Counted before the template is pictured, because the template holds a camera of its own,
    // marked as the main one.
    const size_t cameras = RenderWorld::Get().Cameras().size();
    const Template tpl("templates/test/tank", "tank.json", Json::parse(R"({
        "name": "Tank", "children": [
          {"name": "Body", "components": [{"type": "MeshRenderer", "mesh": {"box": [3, 1, 2]}, "sharedMaterial": "#2EB82E"}]},
          {"name": "Turret", "position": [0, 0.8, 0], "components": [
            {"type": "MeshRenderer", "mesh": {"cylinder": {"radius": 0.6, "height": 0.6}}, "sharedMaterial": "#2EB82E"}]},
          {"name": "Spy Camera", "components": [{"type": "Camera", "isMain": true}]},
          {"name": "Hidden", "active": false, "position": [9, 9, 9], "components": [
            {"type": "MeshRenderer", "mesh": "sphere", "sharedMaterial": "#FF0000"}]}]})"));
    ObjectPicture::Settings settings;
    settings.width = settings.height = 96;
    // White with alpha 0: an empty pixel has equal red and green and no alpha, so the search for
    // red below cannot count it.
    settings.background = Color(1, 1, 1, 0);
    const auto picture = ObjectPicture::RenderTemplate(tpl, settings);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(RenderWorld::Get().Cameras().size(), cameras) << "its camera never joined the world";
    const Picture img = Of(*picture);
    GlPngWriter::Write(::testing::TempDir() + "/gl_picture_tank.png", img.width, img.height, img.rgba);
    const Color middle = img.At(48, 52);
    EXPECT_GT(middle.a, 0.99f);
    EXPECT_GT(middle.g, 2 * std::max(middle.r, middle.b)) << middle.r << "," << middle.g << "," << middle.b;
    EXPECT_LT(img.At(1, 1).a, 0.01f);
    EXPECT_LT(img.At(94, 94).a, 0.01f);
    int reds = 0;
    // Walks all pixels by one index: i = 100 is column 4 of row 1. The hidden sphere is the only
    // red thing in the template, so a single opaque red pixel would mean that it was drawn.
    for (int i = 0; i < 96 * 96; ++i) {
        const Color c = img.At(i % 96, i / 96);
        reds += c.a > 0.5f && c.r > 2 * c.g;
    }
    EXPECT_EQ(reds, 0) << "the inactive child is not pictured";
}

TEST_F(GlPictureTest, AUiImageShowsThePictureAndTheFrameStaysAsItWas) {
    Camera* cam = AddCamera(Vec3(0, 0, -4), Vec3(0), Color(0.2f, 0.3f, 0.5f));
    (void)cam;
    auto yellow = MakeMaterial(Color(0.95f, 0.8f, 0.1f), Material::Shader::Unlit);
    // 500 units off to the side, out of the camera's view. Any yellow on screen later can only
    // come from the picture.
    MeshRenderer* ball = AddMesh("sphere", Vec3(500, 0, 0), Vec3(1), yellow.get(), "Ball");
    // Serves twice: as the exact frame to match after a picture is made, and as the scene expected
    // behind the icon's clear corners.
    const Picture before = Render();

    ObjectPicture::Settings settings;
    settings.width = settings.height = 64;
    const std::unique_ptr<Sprite> sprite =
        ObjectPicture::MakeSprite(ObjectPicture::Render(ball->Owner(), settings));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->Size(), glm::vec2(64));
    // Compared byte for byte with no tolerance, so any render state left behind that changes a
    // pixel would show.
    EXPECT_TRUE(std::equal(before.rgba.begin(), before.rgba.end(), Render().rgba.begin()))
        << "a picture leaves the frame's drawing alone";

    SceneObject* canvas = SceneObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    SceneObject* icon = SceneObject::Create("Icon", &canvas->transform);
    auto* rect = icon->AddComponent<RectTransform>();
    rect->sizeDelta = Vec2(600, 600);
    auto* image = icon->AddComponent<Image>();
    // Takes a plain pointer; the unique_ptr above must still hold the sprite when the frame is
    // drawn.
    image->SetSprite(sprite.get());
    const Picture shown = Render();
    // The probes start from the rectangle's place on the screen and not from the 600 units set
    // above, so they don't depend on how the canvas scales.
    const UiRect r = rect->ScreenRect();
    const Color centre = shown.AtScreen(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
    EXPECT_GT(centre.r, 0.8f);
    EXPECT_GT(centre.g, 0.6f);
    EXPECT_LT(centre.b, 0.3f);
    // The picture's clear corners let the scene through.
    const Color corner = shown.AtScreen(r.x + 2, r.y + 2);
    // Two pixels inside the icon, where the picture has alpha 0: the result must match the frame
    // drawn before the icon existed.
    EXPECT_LT(gltest::Distance(corner, before.AtScreen(r.x + 2, r.y + 2)), 0.05f);
}

}  // namespace
