#include "game/ui/UIDrawOrder.h"

#include <algorithm>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"

namespace game {

namespace {

// The canvas's sorting order, then the place of each ancestor among its siblings, root first.
std::vector<int> Key(const engine::SceneObject& o) {
    std::vector<int> path;
    const engine::Transform* t = &o.transform;
    for (; t->Parent(); t = t->Parent()) path.push_back(t->GetSiblingIndex());
    const engine::SceneObject& root = t->Owner();
    int rootIndex = 0;
    if (const engine::Scene* scene = root.GetScene()) {
        const auto& roots = scene->Roots();
        rootIndex = static_cast<int>(std::find(roots.begin(), roots.end(), &root) - roots.begin());
    }
    path.push_back(rootIndex);
    const engine::Canvas* canvas = root.GetComponent<engine::Canvas>();
    path.push_back(canvas ? canvas->sortingOrder : 0);
    std::reverse(path.begin(), path.end());
    return path;
}

}  // namespace

bool UIDrawOrder::IsAbove(const engine::SceneObject& a, const engine::SceneObject& b) {
    // Lexicographic order is depth-first order: an ancestor's shorter key comes first.
    return Key(b) < Key(a);
}

}  // namespace game
