#include "game/ui/UIFeedback.h"

#include "game/audio/AudioData.h"
#include "game/core/HapticManager.h"

namespace game {

void UIFeedback::Haptic(engine::Haptics::Kind kind) {
    // The none kind plays nothing, so the manager need not even be made for it.
    if (kind == engine::Haptics::Kind::None) return;
    if (HapticManager* haptics = HapticManager::Instance()) haptics->Trigger(kind);
}

void UIFeedback::Sound(AudioData* audio) {
    if (audio) audio->Play();
}

}  // namespace game
