/*
 * Turns an object tree into a still picture by fitting a camera around its meshes and handing the
 * result to the current backend. A template goes through loading, building and Render, and its
 * temporary tree is deleted once the picture exists. Render relies on Frame, which gathers the
 * meshes and their joint box and works out the camera from the box's corners. The framed view
 * holds plain pointers to renderers in the tree, so the tree has to outlive the drawing.
 */
#include "engine/render/ObjectPicture.h"

#include <algorithm>
#include <cmath>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <vector>

#include "engine/content/Assets.h"
#include "engine/content/Template.h"
#include "engine/content/TreeBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

// The meshes a picture draws: enabled mesh renderers with a mesh on objects that are active
// within the tree (whether or not the tree is in a scene), in tree order.
void Collect(const SceneObject& object, std::vector<const MeshRenderer*>& out) {
    // Tests the object's own flag only, so an inactive parent above the root does not empty the
    // picture, while an inactive object here hides its whole subtree.
    if (!object.ActiveSelf()) return;
    for (const auto& c : object.Components())
        if (const auto* mr = dynamic_cast<const MeshRenderer*>(c.get());
            mr && mr->Enabled() && mr->SharedMesh())
            out.push_back(mr);
    for (const Transform* child : object.transform.Children()) Collect(child->Owner(), out);
}

// Clamps the size just as Frame does, so a caller gets the same dimensions with or without a
// backend.
std::shared_ptr<const Texture> Clear(const ObjectPicture::Settings& s) {
    return std::make_shared<Texture>(std::clamp(s.width, 1, 4096), std::clamp(s.height, 1, 4096),
                                     std::vector<uint8_t>());
}

}  // namespace

Bounds ObjectPicture::MeshBounds(const SceneObject& root) {
    std::vector<const MeshRenderer*> meshes;
    Collect(root, meshes);
    if (meshes.empty()) return Bounds(root.transform.Position(), Vec3(0));
    // Starts from a real mesh box: growing a default box instead could pull a point into the frame
    // that belongs to no mesh.
    Bounds b = meshes[0]->Bounds();
    for (const MeshRenderer* mr : meshes) b.Encapsulate(mr->Bounds());
    return b;
}

PictureView ObjectPicture::Frame(const SceneObject& root, const Settings& s) {
    PictureView v;
    v.width = std::clamp(s.width, 1, 4096);
    v.height = std::clamp(s.height, 1, 4096);
    v.background = s.background;
    v.sky = s.sky;
    v.sunForward = s.sunForward;
    v.sunColor = s.sunColor;
    Collect(root, v.meshes);

    const Bounds b = MeshBounds(root);
    // A direction of almost zero length cannot be normalized, so the camera then looks along +Z.
    Vec3 forward = glm::length(s.viewDirection) > 1e-6f ? glm::normalize(s.viewDirection) : Vec3(0, 0, 1);
    const Quat rotation = Mathf::LookRotation(forward);
    const Vec3 right = rotation * Vec3(1, 0, 0), up = rotation * Vec3(0, 1, 0);
    const float aspect = static_cast<float>(v.width) / static_cast<float>(v.height);
    const float fov = std::clamp(s.fieldOfView, 1.0f, 150.0f);
    // The margin is taken from both sides: 0.06 leaves 0.88 of the picture. The floor keeps the
    // tangents below positive, even for a margin of 0.5 or more.
    const float fill = std::clamp(1.0f - 2.0f * s.margin, 0.05f, 1.0f);
    // Only the fit uses the narrowed tangents; the projection keeps the full field of view, and
    // the difference becomes the margin.
    const float tanV = std::tan(fov * Mathf::DEG2RAD * 0.5f) * fill, tanH = tanV * aspect;
    // Back off along the view until every corner of the box is inside the frame.
    float distance = 0, nearest = 1e30f, farthest = 0;
    const Vec3 lo = b.Min(), hi = b.Max();
    // The three low bits of i pick low or high on x, y and z, which visits all eight corners.
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
        const Vec3 d = corner - b.center;
        const float x = std::fabs(glm::dot(d, right)), y = std::fabs(glm::dot(d, up)),
                    z = glm::dot(d, forward);
        // A corner sits at depth distance + z, and fits when x <= (distance + z) * tanH, and
        // likewise for y. With x = 1, tanH = 0.25 and z = -0.5 the camera needs a distance of 4.5.
        distance = std::max({distance, x / tanH - z, y / tanV - z});
        nearest = std::min(nearest, z);
        farthest = std::max(farthest, z);
    }
    // The floor leaves some room between the clip planes when the box is empty or tiny.
    const float radius = std::max(glm::length(b.extents), 0.01f);
    // Keeps the eye in front of the nearest corner, by the same padding the near plane gives back
    // below.
    distance = std::max(distance, -nearest + radius * 0.05f + 0.01f);
    v.eye = b.center - forward * distance;
    // The conjugate of a unit quaternion is its inverse; points are first moved by -eye, then
    // turned into camera axes.
    v.view = glm::translate(glm::mat4_cast(glm::conjugate(rotation)), -v.eye);
    const float nearClip = std::max(0.01f, distance + nearest - radius * 0.05f - 0.01f);
    const float farClip = std::max(nearClip + 0.1f, distance + farthest + radius * 0.05f + 0.01f);
    v.projection = glm::perspectiveLH_NO(fov * Mathf::DEG2RAD, aspect, nearClip, farClip);
    return v;
}

std::shared_ptr<const Texture> ObjectPicture::Render(const SceneObject& root, const Settings& settings) {
    const PictureView view = Frame(root, settings);
    RenderBackend* backend = RenderBackend::Current();
    if (!backend) return Clear(settings);
    return backend->RenderPicture(view);
}

std::shared_ptr<const Texture> ObjectPicture::RenderTemplate(const Template& tpl, const Settings& settings) {
    // Built the way content is loaded but never attached, so nothing of it comes to life.
    TreeBuilder builder;
    SceneObject* root = builder.BuildTree(tpl.Root(), tpl.File());
    if (!root) {
        Log::Error("picture of \"", tpl.Path(), "\": the template cannot be built");
        return nullptr;
    }
    builder.Finish();
    std::shared_ptr<const Texture> picture = Render(*root, settings);
    // The tree was never attached, so it is freed here, and only after Render has finished with
    // the pointers into it.
    delete root;
    return picture;
}

std::shared_ptr<const Texture> ObjectPicture::RenderTemplate(const std::string& contentPath,
                                                             const Settings& settings) {
    const Template* tpl = Assets::LoadTemplate(contentPath);
    if (!tpl) {
        Log::Error("picture of \"", contentPath, "\": no template there");
        return nullptr;
    }
    return RenderTemplate(*tpl, settings);
}

// Passes null through, so the result of a failed RenderTemplate can be given to it directly.
std::unique_ptr<Sprite> ObjectPicture::MakeSprite(std::shared_ptr<const Texture> picture) {
    if (!picture) return nullptr;
    // Reads the size before the move below leaves the pointer empty.
    const glm::vec4 whole(0, 0, static_cast<float>(picture->Width()), static_cast<float>(picture->Height()));
    return std::make_unique<Sprite>(std::move(picture), whole);
}

}  // namespace engine
