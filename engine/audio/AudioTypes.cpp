/*
 * Registers the audio types and the audio frame step once, however often it is called.
 */
#include "engine/audio/AudioTypes.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/scene/SceneTypes.h"

namespace engine {

void RegisterAudioTypes() {
    static bool done = false;
    if (done) return;
    // Set before the calls below, so a call that comes back here while they run returns at once.
    done = true;
    RegisterSceneTypes();
    AudioListener::RegisterType();
    AudioMixer::GroupInfo::RegisterType();
    AudioMixer::RegisterType();
    AudioSource::RegisterType();
    AudioSystem::RegisterSystems();
}

}  // namespace engine
