/*
 * SetIsPlaying is the common switch for callers and timers, and changes the listed objects and the
 * particle emission together. OnFrame runs two separate timers, one that stops and removes the
 * effect and one that starts it; each fires once and then clears its own enable flag. PlayOnce
 * stands apart and restarts the particle systems without touching the playing state.
 */
#include "game/fx/FXUtils.h"

#include "engine/core/Destroy.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/reflect/Codec.h"
#include "engine/render/ParticleSystem.h"

namespace game {

void FXUtils::SetIsPlaying(bool value) {
    // isPlaying is true by default, so an effect meant to start later has to be saved with it
    // false; otherwise the timed start returns here and changes nothing.
    if (value == isPlaying) return;
    isPlaying = value;
    for (const engine::Ref<engine::SceneObject>& ref : gameObjects)
        if (engine::SceneObject* o = ref.Get()) o->SetActive(value);
    for (const engine::Ref<engine::ParticleSystem>& ref : particleSystems)
        if (engine::ParticleSystem* ps = ref.Get()) ps->SetEmissionEnabled(value);
}

void FXUtils::Destroy() {
    SetIsPlaying(false);
    // Removes the whole object, not just this component. The engine prefix is needed because the
    // plain name would find this method.
    engine::Destroy(&Owner(), autoDestroyDelay);
}

void FXUtils::PlayOnce() {
    for (const engine::Ref<engine::ParticleSystem>& ref : particleSystems) {
        engine::ParticleSystem* ps = ref.Get();
        if (!ps) continue;
        // Stopped first, so that a system already playing begins its cycle again.
        ps->Stop();
        ps->Play();
    }
}

void FXUtils::OnFrame() {
    const float dt = engine::Time::DeltaTime();
    if (enableAutoDestroy && autoDestroyTime > 0) {
        autoDestroyTimer += dt;
        // With a time of 3 and a delay of 2, playback stops on the first frame at or past 3 s and
        // the object goes about 2 s later.
        if (autoDestroyTimer >= autoDestroyTime) {
            Destroy();
            // Cleared because frames go on during the delay, and each would otherwise ask for the
            // destruction again.
            enableAutoDestroy = false;
        }
    }
    // This timer counts from the first frame too, not from the end of the other one.
    if (enableAutoEnable && autoEnableTime > 0) {
        autoEnableTimer += dt;
        if (autoEnableTimer >= autoEnableTime) {
            SetIsPlaying(true);
            enableAutoEnable = false;
        }
    }
}

RUBBLE_TYPE(FXUtils, "FXUtils", engine::Component) {
    type.Field("enablePlaybackControl", &FXUtils::enablePlaybackControl);
    type.Field("gameObjects", &FXUtils::gameObjects);
    type.Field("particleSystems", &FXUtils::particleSystems);
    type.Field("isPlaying", &FXUtils::isPlaying);
    type.Field("enableAutoDestroy", &FXUtils::enableAutoDestroy);
    type.Field("autoDestroyTime", &FXUtils::autoDestroyTime);
    type.Field("autoDestroyDelay", &FXUtils::autoDestroyDelay);
    type.Field("enableAutoEnable", &FXUtils::enableAutoEnable);
    type.Field("autoEnableTime", &FXUtils::autoEnableTime);
    type.Method("SetIsPlaying", &FXUtils::SetIsPlaying);
    type.Method("Destroy", &FXUtils::Destroy);
    type.Method("PlayOnce", &FXUtils::PlayOnce);
}

}  // namespace game
