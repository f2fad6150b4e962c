#pragma once

namespace engine {
class SceneObject;
}

namespace game {

// Which of two interface objects is drawn on top: canvases by their sorting order, then the
// hierarchy depth first (a later sibling, or a child, covers what came before).
class UIDrawOrder {
public:
    static bool IsAbove(const engine::SceneObject& a, const engine::SceneObject& b);
};

}  // namespace game
