#pragma once

#include "engine/core/Component.h"
#include "engine/core/Mathf.h"

namespace engine {
class Image;
class Sprite;
class Template;
}  // namespace engine

namespace game {

// Lets the image on its object show a picture of a template (a machine in the shop) instead of
// a flat icon: the template is drawn once per size and view by the renderer and kept for the
// process. Where nothing can be drawn (no renderer, a headless run) the icon stays.
class UIObjectPicture : public engine::Component {
public:
    static void RegisterType();

    // The picture's pixels.
    int width = 384;
    int height = 288;
    // How the camera looks at the object, and its vertical field of view (degrees).
    engine::Vec3 viewDirection{0.62f, -0.42f, -1.0f};
    float fieldOfView = 30;
    // Room left around the object on each side, as a share of the picture.
    float margin = 0.05f;

    // The picture of the template, drawn on first use; null when none can be drawn.
    const engine::Sprite* Picture(const engine::Template* tpl) const;

    // Puts `icon` on the image, then the template's picture over it when the image's object
    // carries a UIObjectPicture that can draw one.
    static void Show(engine::Image* image, const engine::Sprite* icon, const engine::Template* tpl);
};

}  // namespace game
