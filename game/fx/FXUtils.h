#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class ParticleSystem;
class SceneObject;
}  // namespace engine

namespace game {

// Playback and self-destruction of an effect object: playing shows its objects and lets its
// particle systems emit; it can start itself after a while, and stop and remove itself after
// a while (particles already out live on through the extra delay).
class FXUtils : public engine::Component {
public:
    static void RegisterType();

    // Groups the playback fields for designers; not read at run time.
    bool enablePlaybackControl = false;
    // Active while playing, inactive when stopped.
    std::vector<engine::Ref<engine::SceneObject>> gameObjects;
    // Emitting while playing.
    std::vector<engine::Ref<engine::ParticleSystem>> particleSystems;
    bool isPlaying = true;
    bool enableAutoDestroy = false;
    // Seconds until the effect stops and goes; 0 or less never.
    float autoDestroyTime = 0;
    // Seconds between stopping and being destroyed.
    float autoDestroyDelay = 0;
    bool enableAutoEnable = false;
    // Seconds until playback starts by itself; 0 or less never.
    float autoEnableTime = 0;

    bool IsPlaying() const { return isPlaying; }
    void SetIsPlaying(bool value);
    // Stops, then destroys the object after autoDestroyDelay.
    void Destroy();
    // Restarts every listed particle system from its beginning.
    void PlayOnce();
    float AutoDestroyTimer() const { return autoDestroyTimer; }
    float AutoEnableTimer() const { return autoEnableTimer; }

    void OnFrame() override;

private:
    float autoDestroyTimer = 0;
    float autoEnableTimer = 0;
};

}  // namespace game
