/*
 * Registers the audio volume tween with the field and method list shared through
 * TweenFloatProperty.
 */
#include "game/tween/TweenAudioVolume.h"

#include "engine/reflect/Codec.h"

namespace game {

RUBBLE_TYPE(TweenAudioVolume, "TweenAudioVolume", engine::Component) {
    TweenAudioVolume::Register(type);
}

}  // namespace game
