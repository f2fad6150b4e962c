#pragma once

#include "engine/services/Haptics.h"

namespace game {

class AudioData;

// The feedback a control gives on press: a haptic pulse through the haptic manager (nothing
// for the none kind or while haptics are off) and a sound.
class UIFeedback {
public:
    static void Haptic(engine::Haptics::Kind kind);
    // Nothing for a missing sound.
    static void Sound(AudioData* audio);
};

}  // namespace game
