/*
 * Keeps a widget over a world object by mapping the object's position to the canvas each frame and
 * writing the result as the anchored position.
 */
#include "game/ui/UISceneAnchor.h"

#include "engine/core/SceneObject.h"
#include "engine/reflect/Codec.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/UIGame.h"

namespace game {

engine::RectTransform* UISceneAnchor::RectTransform() {
    // A failed lookup leaves the ref empty, so the next call searches again.
    if (!rectTransform) rectTransform = GetComponent<engine::RectTransform>();
    return rectTransform.Get();
}

void UISceneAnchor::UpdatePos() {
    const engine::SceneObject* followed = target.Get();
    if (!followed) return;
    const engine::Vec3 world = followed->transform.Position() + sceneOffset;
    // The offset is added after the mapping, so it stays the same size on the canvas: a mapped
    // (120, 40) with offset (0, 30) gives (120, 70).
    uiPos = UIGame::WorldToCanvasOf(world, this) + uiOffset;
    if (engine::RectTransform* rect = RectTransform()) rect->SetAnchoredPosition(uiPos);
}

void UISceneAnchor::OnFrame() {
    if (target) UpdatePos();
}

RUBBLE_TYPE(UISceneAnchor, "UISceneAnchor", engine::Component) {
    type.Field("target", &UISceneAnchor::target);
    type.Field("sceneOffset", &UISceneAnchor::sceneOffset);
    type.Field("uiOffset", &UISceneAnchor::uiOffset);
    type.Method("UpdatePos", &UISceneAnchor::UpdatePos);
}

}  // namespace game
