#pragma once

#include "engine/core/Component.h"
#include "engine/core/Mathf.h"
#include "engine/core/Ref.h"

namespace engine {
class VirtualJoystick;
}

namespace game {

// Holds the on-screen joystick: its every report goes onto the bus as "input_joystick_move"
// (the direction in the data slot), and other components can poll its direction.
class PlayerInput : public engine::Component {
public:
    static void RegisterType();
    static inline engine::Ref<PlayerInput> instance;

    engine::Ref<engine::VirtualJoystick> joystick;

    // The joystick's present direction; zero without a joystick.
    engine::Vec2 Direction() const;

    // Stores the direction as the data of "input_joystick_move" and emits it.
    static void Publish(const engine::Vec2& direction);

    void OnCreate() override;
};

}  // namespace game
