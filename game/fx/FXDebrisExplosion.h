#pragma once

#include <glm/vec2.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Mathf.h"

namespace engine {
class Template;
}

namespace game {

// A burst of debris pieces where its object appears: a random number of pieces, each a random
// template of the list, randomly sized per axis and randomly turned, put under the level's
// debris area so the loose-debris cap fades them out in time.
class FXDebrisExplosion : public engine::Component {
public:
    static void RegisterType();

    // Number of pieces, both ends included.
    glm::ivec2 debrisCount{0, 0};
    // Range of each axis of a piece's scale.
    engine::Vec2 sizeRange{1, 1};
    // One is picked at random per piece.
    std::vector<const engine::Template*> debrisPrefabs;

    void OnStart() override;
};

}  // namespace game
