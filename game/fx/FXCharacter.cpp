/*
 * Registers the component with its animator reference as the one content field.
 */
#include "game/fx/FXCharacter.h"

#include "engine/anim/Animator.h"
#include "engine/reflect/Codec.h"

namespace game {

RUBBLE_TYPE(FXCharacter, "FXCharacter", engine::Component) {
    type.Field("animator", &FXCharacter::animator);
}

}  // namespace game
