#include "game/tween/TweenAudioVolume.h"

namespace game {

RUBBLE_TYPE(TweenAudioVolume, "TweenAudioVolume", engine::Component) {
    TweenAudioVolume::Register(type);
}

}  // namespace game
