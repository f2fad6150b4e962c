#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
}

namespace game {

// Marks a character object and points at its animator; no behaviour of its own.
class FXCharacter : public engine::Component {
public:
    static void RegisterType();
    engine::Ref<engine::Animator> animator;
};

}  // namespace game
