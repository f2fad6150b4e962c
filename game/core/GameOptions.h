#pragma once

#include <functional>

namespace game {

// The player's three options (sound, haptics, graphics quality): the steps the game
// controller runs when an options control changes one, and when a game scene starts.
// They live in PlayerData and are not saved here; the next save of any kind stores them.
class GameOptions {
public:
    // Sets the music and sound-effect levels (0..1). The audio manager installs this; without
    // it, sound switches only change the saved option.
    using SoundLevelsHook = std::function<void(float musicVolume, float sfxVolume)>;
    static void SetSoundLevelsHook(SoundLevelsHook hook);

    // Music and sound effects both at 1 when on, both at 0 when off.
    static void ApplySound(bool enabled);
    // The haptic manager enabled or disabled.
    static void ApplyHaptic(bool enabled);

    // Listener of "ui_button_switch_audio": the switch's bool becomes enableSound and is applied.
    static void OnUiSwitchAudio();
    // Listener of "ui_button_switch_haptic": the switch's bool becomes enableHaptic and is applied.
    static void OnUiSwitchHaptic();
    // Listener of "ui_button_selector_quality": the selector's level name is applied and the
    // resulting level becomes qualityLevel (a name of no level changes nothing).
    static void OnUiSelectorQuality();

    // Before the first frame of a game scene: the saved sound and haptics options, and the
    // saved quality level unless it is Medium and the engine already runs at Medium.
    static void ApplySaved();
};

}  // namespace game
