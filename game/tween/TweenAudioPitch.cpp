#include "game/tween/TweenAudioPitch.h"

namespace game {

RUBBLE_TYPE(TweenAudioPitch, "TweenAudioPitch", engine::Component) {
    TweenAudioPitch::Register(type);
}

}  // namespace game
