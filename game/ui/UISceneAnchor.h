#pragma once

#include "engine/core/Component.h"
#include "engine/core/Mathf.h"
#include "engine/core/Ref.h"

namespace engine {
class RectTransform;
class SceneObject;
}  // namespace engine

namespace game {

// A widget pinned over a world object: every frame it moves to where the object is on screen.
// It belongs at the centre of the full-screen game canvas (its anchors there), since the
// mapping measures from the canvas centre.
class UISceneAnchor : public engine::Component {
public:
    static void RegisterType();

    // Without a target the widget keeps its last position.
    engine::Ref<engine::SceneObject> target;
    // World units added to the target's position before mapping.
    engine::Vec3 sceneOffset{0, 0, 0};
    // Canvas units added after.
    engine::Vec2 uiOffset{0, 0};

    // Its own rectangle, found on first use.
    engine::RectTransform* RectTransform();
    engine::Vec2 UiPos() const { return uiPos; }
    // Maps the target's point and moves the widget there.
    void UpdatePos();

    void OnFrame() override;

private:
    engine::Vec2 uiPos{0, 0};
    engine::Ref<engine::RectTransform> rectTransform;
};

}  // namespace game
