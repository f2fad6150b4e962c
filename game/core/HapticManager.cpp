/*
 * Finds or makes the shared haptics manager and passes pulses on to the engine while the component
 * is enabled. GameOptions::ApplyHaptic goes through Instance to set that flag, and Trigger tests
 * it on each call.
 */
#include "game/core/HapticManager.h"

#include "engine/content/Resources.h"
#include "engine/content/Spawn.h"
#include "engine/core/Destroy.h"
#include "engine/core/Log.h"
#include "engine/reflect/Codec.h"
#include "engine/scene/SceneManager.h"

namespace game {

HapticManager* HapticManager::Instance() {
    if (HapticManager* live = instance.Get()) return live;
    // A failed spawn leaves `instance` empty, so the next call tries again; callers must check for
    // null, as ApplyHaptic does.
    if (HapticManager* made = engine::Resources::SpawnSurvivor<HapticManager>(TEMPLATE_NAME)) instance = made;
    return instance.Get();
}

void HapticManager::Trigger(engine::Haptics::Kind kind) {
    // Tested here so that callers can ask for a pulse without checking the option themselves.
    if (!Enabled()) return;
    engine::Haptics::Play(kind);
}

RUBBLE_TYPE(HapticManager, "HapticManager", engine::Component) {
    RUBBLE_ENUM(engine::Haptics::Kind, "Haptics.Kind",
                {{"Selection", engine::Haptics::Kind::Selection},
                 {"Success", engine::Haptics::Kind::Success},
                 {"Warning", engine::Haptics::Kind::Warning},
                 {"Failure", engine::Haptics::Kind::Failure},
                 {"LightImpact", engine::Haptics::Kind::LightImpact},
                 {"MediumImpact", engine::Haptics::Kind::MediumImpact},
                 {"HeavyImpact", engine::Haptics::Kind::HeavyImpact},
                 {"RigidImpact", engine::Haptics::Kind::RigidImpact},
                 {"SoftImpact", engine::Haptics::Kind::SoftImpact},
                 {"None", engine::Haptics::Kind::None}});
    type.Method("Trigger", &HapticManager::Trigger);
}

}  // namespace game
