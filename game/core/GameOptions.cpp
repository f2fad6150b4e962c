#include "game/core/GameOptions.h"

#include "engine/render/QualitySettings.h"
#include "game/core/DataManager.h"
#include "game/core/EventBus.h"
#include "game/core/Events.h"
#include "game/core/HapticManager.h"
#include "game/core/PlayerData.h"
#include "game/core/QualityData.h"

namespace game {

namespace {
GameOptions::SoundLevelsHook& Hook() {
    // A function-local static: the audio manager installs the hook from a static initialiser.
    static GameOptions::SoundLevelsHook hook;
    return hook;
}
}  // namespace

void GameOptions::SetSoundLevelsHook(SoundLevelsHook hook) {
    Hook() = std::move(hook);
}

void GameOptions::ApplySound(bool enabled) {
    // The options keep no separate levels: both follow the one switch.
    const float level = enabled ? 1.0f : 0.0f;
    if (auto& hook = Hook()) hook(level, level);
}

void GameOptions::ApplyHaptic(bool enabled) {
    if (HapticManager* haptics = HapticManager::Instance()) haptics->SetEnabled(enabled);
}

void GameOptions::OnUiSwitchAudio() {
    PlayerData* player = DataManager::PlayerData();
    if (!player) return;
    player->enableSound = EventBus::GetPayloadBool(Events::UI_BUTTON_SWITCH_AUDIO);
    ApplySound(player->enableSound);
}

void GameOptions::OnUiSwitchHaptic() {
    PlayerData* player = DataManager::PlayerData();
    if (!player) return;
    player->enableHaptic = EventBus::GetPayloadBool(Events::UI_BUTTON_SWITCH_HAPTIC);
    ApplyHaptic(player->enableHaptic);
}

void GameOptions::OnUiSelectorQuality() {
    PlayerData* player = DataManager::PlayerData();
    QualityData* quality = DataManager::QualityData();
    if (!player || !quality) return;
    // A name of no level leaves the saved level as it was, even if the asset's current level
    // has drifted from it.
    if (quality->SetQuality(EventBus::GetPayloadString(Events::UI_BUTTON_SELECTOR_QUALITY)))
        player->qualityLevel = quality->QualityLevel();
}

void GameOptions::ApplySaved() {
    PlayerData* player = DataManager::PlayerData();
    if (!player) return;
    ApplySound(player->enableSound);
    ApplyHaptic(player->enableHaptic);
    // A level named on the command line holds for this run.
    if (engine::QualitySettings::QualityLevelPinned()) return;
    // Medium needs no work when the engine already runs at it; the engine's own first level
    // comes from the project settings, so a saved Medium is applied when that differs.
    const bool medium = player->qualityLevel == QualityData::QualityLevelType::Medium;
    const bool engineAtMedium =
        engine::QualitySettings::GetQualityLevel() == static_cast<int>(QualityData::QualityLevelType::Medium);
    if (medium && engineAtMedium) return;
    if (QualityData* quality = DataManager::QualityData()) quality->SetQualityLevel(player->qualityLevel);
}

}  // namespace game
