#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Mathf.h"
#include "engine/reflect/Record.h"

namespace engine {
class Template;
}

namespace game {

// The game screen's area for value pop-ups ("+ 25" over a point of the world). Each pop-up is
// a new instance of the template of its type; it plays its keyframes and removes itself.
class UIHudArea : public engine::Component {
public:
    static void RegisterType();
    enum class Type { AddPoint = 0 };

    struct PrefabInfo {
        RUBBLE_RECORD_MARK;
        Type type = Type::AddPoint;
        // Carries a UIHudItem, a TweenAlpha, a TweenScale and a TweenPosition.
        const engine::Template* prefab = nullptr;
    };

    std::vector<PrefabInfo> prefabInfos;

    // The 2D position is a world point at z 0.
    void Add(int value, const engine::Vec2& worldPosition, Type type);
};

}  // namespace game
