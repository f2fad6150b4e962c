/*
 * Registers the volume weight tween through the Register function it inherits.
 */
#include "game/tween/TweenPPVWeight.h"

#include "engine/reflect/Codec.h"

namespace game {

RUBBLE_TYPE(TweenPPVWeight, "TweenPPVWeight", engine::Component) {
    TweenPPVWeight::Register(type);
}

}  // namespace game
