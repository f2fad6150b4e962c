#pragma once

#include <memory>
#include <string>

#include "engine/core/Bounds.h"
#include "engine/core/Color.h"
#include "engine/core/Mathf.h"
#include "engine/render/PictureView.h"

namespace engine {

class SceneObject;
class Sprite;
class Template;
class Texture;

// Pictures of objects for the interface (the machines in a shop): an object tree drawn by
// the installed backend with a camera of its own that frames the tree's meshes, into a new
// texture of a given size, which a UI image shows through a sprite (MakeSprite). A template
// is built for the picture without being brought to life (none of its components run) and
// freed after. Without a backend, or on one without pixels, the texture is clear.
class ObjectPicture {
public:
    struct Settings {
        int width = 256;
        int height = 256;
        // The way the camera looks at the object: from the front left and above by default.
        Vec3 viewDirection{0.55f, -0.45f, -1.0f};
        // Vertical field of view, degrees.
        float fieldOfView = 30;
        // Room left around the object on each side, as a share of the picture.
        float margin = 0.06f;
        Color background = Color::Clear();
        Color sky{0.62f, 0.75f, 0.95f};
        Vec3 sunForward{0.5f, -0.8f, -0.6f};
        Color sunColor{1.0f, 0.96f, 0.88f};
    };

    // A picture of an object and its active children as they stand.
    static std::shared_ptr<const Texture> Render(const SceneObject& root, const Settings& settings);
    static std::shared_ptr<const Texture> Render(const SceneObject& root) { return Render(root, Settings()); }
    // A picture of a template's tree; null (logged) when it cannot be built.
    static std::shared_ptr<const Texture> RenderTemplate(const Template& tpl, const Settings& settings);
    static std::shared_ptr<const Texture> RenderTemplate(const std::string& contentPath,
                                                         const Settings& settings);

    // What would be drawn for the object: its meshes and a camera that frames their bounds.
    static PictureView Frame(const SceneObject& root, const Settings& settings);
    // The world box around the meshes a picture of the object draws (its position, empty,
    // when there are none).
    static Bounds MeshBounds(const SceneObject& root);
    // A sprite over the whole picture, for an Image; it keeps the texture alive.
    static std::unique_ptr<Sprite> MakeSprite(std::shared_ptr<const Texture> picture);
};

}  // namespace engine
