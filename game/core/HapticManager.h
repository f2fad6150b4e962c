#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/services/Haptics.h"

namespace game {

// The one gate every haptic pulse of the game passes through. The component's enabled flag
// is the haptics option. Lives on the built-in template "SYS Haptic Manager", made on first
// use and kept across scene switches.
class HapticManager : public engine::Component {
public:
    static void RegisterType();
    static constexpr const char* TEMPLATE_NAME = "SYS Haptic Manager";

    static inline engine::Ref<HapticManager> instance;

    // The live manager, made from its template on first use; null (with an error line) only
    // when the template is missing or has no HapticManager.
    static HapticManager* Instance();

    // One pulse of the kind while haptics are on; nothing while they are off. The haptics
    // facility plays it its own way (on a desktop, as the connected gamepad's rumble).
    void Trigger(engine::Haptics::Kind kind);
};

}  // namespace game
