/*
 * Turns a template into a sprite by rendering it once, then serves later requests from the sprite
 * registry. Show sets the flat icon and asks Picture for something better; Picture checks the
 * registry, then a set of keys that gave no pixels, and renders only when neither knows the key.
 */
#include "game/ui/UIObjectPicture.h"

#include <set>
#include <string>

#include "engine/content/Template.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/Codec.h"
#include "engine/render/ObjectPicture.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"

namespace game {

// The key holds the path and every view setting, with floats at six decimals; the defaults end it
// with "@384x288/0.620000,-0.420000,-1.000000/30.000000/0.050000". Components with equal settings
// therefore share a sprite.
const engine::Sprite* UIObjectPicture::Picture(const engine::Template* tpl) const {
    const engine::RenderBackend* backend = engine::RenderBackend::Current();
    if (!tpl || !backend) return nullptr;
    // One picture per template and view, shared by every image that asks for it.
    const std::string key = "picture:" + tpl->Path() + "@" + std::to_string(width) + "x" +
                            std::to_string(height) + "/" + std::to_string(viewDirection.x) + "," +
                            std::to_string(viewDirection.y) + "," + std::to_string(viewDirection.z) + "/" +
                            std::to_string(fieldOfView) + "/" + std::to_string(margin);
    // Looked up before the blank set, so a picture made earlier is still found after the backend
    // changes.
    if (const engine::Sprite* made = engine::Sprite::Find(key, false)) return made;
    // A backend without pixels is asked once per picture.
    static std::set<std::string> blank;
    static const engine::RenderBackend* blankFor = nullptr;
    // The blank keys hold for one backend only; when another becomes current they are dropped and
    // each picture may be tried again.
    if (blankFor != backend) {
        blank.clear();
        blankFor = backend;
    }
    if (blank.count(key)) return nullptr;
    // Whatever is set here must also be part of the key, or differing views would share one
    // picture.
    engine::ObjectPicture::Settings settings;
    settings.width = width;
    settings.height = height;
    settings.viewDirection = viewDirection;
    settings.fieldOfView = fieldOfView;
    settings.margin = margin;
    std::shared_ptr<const engine::Texture> picture = engine::ObjectPicture::RenderTemplate(*tpl, settings);
    // A backend without pixels draws nothing worth showing.
    if (!picture || picture->Pixels().empty()) {
        blank.insert(key);
        return nullptr;
    }
    return engine::Sprite::Register(key, engine::ObjectPicture::MakeSprite(std::move(picture)));
}

void UIObjectPicture::Show(engine::Image* image, const engine::Sprite* icon, const engine::Template* tpl) {
    if (!image) return;
    // The icon goes on first, so each exit below leaves it showing.
    image->SetSprite(icon);
    const UIObjectPicture* picture = image->GetComponent<UIObjectPicture>();
    if (!picture || !tpl) return;
    if (const engine::Sprite* drawn = picture->Picture(tpl)) image->SetSprite(drawn);
}

RUBBLE_TYPE(UIObjectPicture, "UIObjectPicture", engine::Component) {
    type.Field("width", &UIObjectPicture::width);
    type.Field("height", &UIObjectPicture::height);
    type.Field("viewDirection", &UIObjectPicture::viewDirection);
    type.Field("fieldOfView", &UIObjectPicture::fieldOfView);
    type.Field("margin", &UIObjectPicture::margin);
}

}  // namespace game
