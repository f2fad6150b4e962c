/*
 * Registers a component that joins AudioSystem's listeners when it is enabled and leaves them when
 * disabled.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/reflect/Codec.h"

namespace engine {

RUBBLE_TYPE(AudioListener, "AudioListener", Component) {}

void AudioListener::OnEnable() {
    AudioSystem::AddListener(this);
}

void AudioListener::OnDisable() {
    AudioSystem::RemoveListener(this);
}

}  // namespace engine
