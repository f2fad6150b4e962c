#pragma once

#include "engine/core/Component.h"

namespace game {

class AudioData;

// Plays one sound at its object's position, when designers bind Play to an event (a coin
// reaching its counter) or as soon as the object starts (a reward bursting).
class AudioDataPlayer : public engine::Component {
public:
    static void RegisterType();

    AudioData* audioData = nullptr;
    bool playOnStart = false;

    // Plays the sound where the object is; nothing without a sound.
    void Play();

    void OnStart() override;
};

}  // namespace game
