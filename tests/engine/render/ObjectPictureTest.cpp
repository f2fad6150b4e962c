// Pictures of objects without pixels: the null backend's texture, what a picture draws, and a
// camera that frames the object's bounds.

#include <gtest/gtest.h>

#include "engine/content/Template.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ObjectPicture.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/render/null/NullRenderBackend.h"

using namespace engine;

namespace {

// Gives each test its own Runtime and a helper that builds cube renderers. The cube is 1 on each
// side, so the scale passed in is the object's size before any parent's scale applies. Position
// and scale are local, which matters for the children built in the first test.
class ObjectPictureTest : public ::testing::Test {
protected:
    MeshRenderer* Mesh(const char* name, const Vec3& position, const Vec3& scale,
                       Transform* parent = nullptr) {
        SceneObject* o = SceneObject::Create(name, parent);
        o->transform.SetLocalPosition(position);
        o->transform.SetLocalScale(scale);
        auto* r = o->AddComponent<MeshRenderer>();
        r->SetMeshName("cube");
        return r;
    }
    Runtime rt_;
};

}  // namespace

TEST_F(ObjectPictureTest, TheNullBackendGivesAClearTextureOfTheSize) {
    // The backend is handed over by unique_ptr, so the raw pointer kept here for reading counters
    // may be used only until Uninstall.
    auto* null =
        static_cast<NullRenderBackend*>(RenderBackend::Install(std::make_unique<NullRenderBackend>()));
    MeshRenderer* body = Mesh("Cart", Vec3(0), Vec3(2, 1, 1));
    Mesh("Wheel", Vec3(1, -0.5f, 0), Vec3(0.5f), &body->Owner().transform);
    // Both left-out children would stretch the bounds if they were counted. Under the cart's x
    // scale of 2, Spare would reach x = 11 and Ghost x = -11, so the bounds checks below notice
    // them as well as the mesh count does.
    Mesh("Spare", Vec3(5, 0, 0), Vec3(1), &body->Owner().transform)->Owner().SetActive(false);
    Mesh("Ghost", Vec3(-5, 0, 0), Vec3(1), &body->Owner().transform)->SetEnabled(false);
    ObjectPicture::Settings settings;
    // Width and height differ, so swapping them anywhere would show.
    settings.width = 200;
    settings.height = 120;
    const auto picture = ObjectPicture::Render(body->Owner(), settings);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Width(), 200);
    EXPECT_EQ(picture->Height(), 120);
    // Four bytes for each pixel: 200 * 120 * 4 = 96000.
    EXPECT_EQ(picture->Pixels().size(), 200u * 120u * 4u);
    EXPECT_TRUE(
        std::all_of(picture->Pixels().begin(), picture->Pixels().end(), [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(null->PictureRequests(), 1);
    EXPECT_EQ(null->LastPictureMeshes(), 2) << "the inactive child and the disabled renderer are left out";
    // The bounds are the two drawn meshes'.
    const Bounds b = ObjectPicture::MeshBounds(body->Owner());
    // The cart is 2 wide around 0, so it begins at -1. The wheel's centre is at 1 * 2 = 2 and its
    // width 0.5 * 2 = 1, so it ends at 2.5. Its lower edge is -0.5 - 0.25 = -0.75, below the
    // cart's -0.5.
    EXPECT_NEAR(b.Min().x, -1, 1e-5f);
    EXPECT_NEAR(b.Max().x, 2.5f, 1e-5f);  // the wheel, scaled with its parent
    EXPECT_NEAR(b.Min().y, -0.75f, 1e-5f);

    const auto sprite = ObjectPicture::MakeSprite(picture);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->GetTexture(), picture.get());
    EXPECT_EQ(sprite->Size(), glm::vec2(200, 120));

    // From here on the raw backend pointer is not used again.
    RenderBackend::Uninstall();
    EXPECT_EQ(ObjectPicture::Render(body->Owner(), settings)->Width(), 200) << "no backend: still the size";
}

TEST_F(ObjectPictureTest, TheCameraFramesTheBoundsWithItsMargin) {
    // Placed away from the origin and with three different side lengths, so a camera aimed at the
    // origin, or one that mixes up the axes, would fail.
    MeshRenderer* r = Mesh("Tall", Vec3(10, 3, -4), Vec3(1, 4, 2));
    // A slanted view, one along an axis, a diagonal one and one almost straight down, where a
    // look-at with a Y up vector comes close to breaking down. The vectors are not all of unit
    // length.
    for (const Vec3& direction :
         {Vec3(0.55f, -0.45f, -1), Vec3(0, 0, 1), Vec3(1, -1, 0), Vec3(0, -1, 0.01f)}) {
        SCOPED_TRACE(testing::Message() << direction.x << "," << direction.y << "," << direction.z);
        ObjectPicture::Settings s;
        s.width = 300;
        s.height = 150;
        s.viewDirection = direction;
        // Clip coordinates run from -1 to 1, a span of 2. A margin of 0.1 of the picture on each
        // side takes 0.2 there, which leaves the 0.8 tested below.
        s.margin = 0.1f;
        const PictureView v = ObjectPicture::Frame(r->Owner(), s);
        ASSERT_EQ(v.meshes.size(), 1u);
        const glm::mat4 m = v.projection * v.view;
        const Bounds b = r->Bounds();
        float reach = 0;
        for (int i = 0; i < 8; ++i) {
            // The three low bits of i choose the larger or smaller value per axis, so eight steps
            // visit the eight corners. For i = 5, binary 101, that is max x, min y, max z.
            const Vec3 c((i & 1) ? b.Max().x : b.Min().x, (i & 2) ? b.Max().y : b.Min().y,
                         (i & 4) ? b.Max().z : b.Min().z);
            const glm::vec4 clip = m * glm::vec4(c, 1);
            // Checked before the division: a corner behind the camera has a negative w and could
            // still land inside the picture's limits.
            ASSERT_GT(clip.w, 0) << "in front of the camera";
            const Vec3 ndc = Vec3(clip) / clip.w;
            EXPECT_LE(std::fabs(ndc.x), 0.8f + 1e-3f);
            EXPECT_LE(std::fabs(ndc.y), 0.8f + 1e-3f);
            // Strictly between the near and far planes, so no corner is clipped in depth.
            EXPECT_GT(ndc.z, -1);
            EXPECT_LT(ndc.z, 1);
            reach = std::max({reach, std::fabs(ndc.x), std::fabs(ndc.y)});
        }
        // The limits above would also pass for a camera far away. At least one corner has to touch
        // the margin on one axis.
        EXPECT_GT(reach, 0.8f - 1e-3f) << "as close as the margin allows";
        // Only shows that the object lies ahead along the given direction, not that the angle is
        // exact.
        EXPECT_GT(glm::dot(b.center - v.eye, direction), 0) << "looking the given way";
    }
}

TEST_F(ObjectPictureTest, ATemplateIsBuiltForThePictureWithoutComingToLife) {
    auto* null =
        static_cast<NullRenderBackend*>(RenderBackend::Install(std::make_unique<NullRenderBackend>()));
    // Counts are taken before the picture and compared afterwards, so whatever the scene already
    // holds does not matter.
    const size_t cameras = RenderWorld::Get().Cameras().size();
    const size_t renderers = RenderWorld::Get().Renderers().size();
    const size_t objects = rt_.ActiveScene().ObjectCount();
    // The template carries a main camera besides its mesh. If building it for the picture brought
    // it to life, the camera count would rise and it could take over the view.
    const Template tpl("templates/test/cart", "cart.json", Json::parse(R"({"name": "Cart", "components": [
        {"type": "MeshRenderer", "mesh": {"box": [2, 1, 3]}}, {"type": "Camera", "isMain": true}]})"));
    ObjectPicture::Settings settings;
    settings.width = 32;
    settings.height = 48;
    const auto picture = ObjectPicture::RenderTemplate(tpl, settings);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Height(), 48);
    EXPECT_EQ(null->LastPictureMeshes(), 1);
    EXPECT_EQ(RenderWorld::Get().Cameras().size(), cameras);
    EXPECT_EQ(RenderWorld::Get().Renderers().size(), renderers);
    EXPECT_EQ(rt_.ActiveScene().ObjectCount(), objects) << "nothing stays behind in the scene";
    RenderBackend::Uninstall();
}
