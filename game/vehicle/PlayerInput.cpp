#include "game/vehicle/PlayerInput.h"

#include "engine/core/SceneObject.h"
#include "engine/reflect/Codec.h"
#include "engine/ui/VirtualJoystick.h"
#include "game/core/EventBus.h"
#include "game/core/Events.h"

namespace game {

void PlayerInput::OnCreate() {
    instance = this;
    // The joystick is an engine widget and knows no bus: its reports are handed on here.
    if (engine::VirtualJoystick* stick = joystick.Get()) stick->onDirection = &PlayerInput::Publish;
}

engine::Vec2 PlayerInput::Direction() const {
    const engine::VirtualJoystick* stick = joystick.Get();
    return stick ? stick->Direction() : engine::Vec2(0);
}

void PlayerInput::Publish(const engine::Vec2& direction) {
    EventBus::SetPayload(Events::INPUT_JOYSTICK_MOVE, direction);
    EventBus::Emit(Events::INPUT_JOYSTICK_MOVE);
}

RUBBLE_TYPE(PlayerInput, "PlayerInput", engine::Component) {
    type.Field("joystick", &PlayerInput::joystick);
}

}  // namespace game
