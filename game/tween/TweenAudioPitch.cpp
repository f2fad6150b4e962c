/*
 * Registers the audio pitch tween with the field and method list shared through
 * TweenFloatProperty.
 */
#include "game/tween/TweenAudioPitch.h"

#include "engine/reflect/Codec.h"

namespace game {

RUBBLE_TYPE(TweenAudioPitch, "TweenAudioPitch", engine::Component) {
    TweenAudioPitch::Register(type);
}

}  // namespace game
