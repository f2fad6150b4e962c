/*
 * Works as a small state machine: the enter call arms it, the frame update adds up resting time
 * and opens the screen, and the exit call disarms it. Closing goes over the event bus, so one
 * handler serves both a close from elsewhere and the close event that the exit itself emits. That
 * handler leaves isUiOpened set; only the exit clears it, which keeps the screen shut until the
 * next visit.
 */
#include "game/base/BaseScreenZone.h"

#include <variant>

#include "engine/camera/VirtualCamera.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/reflect/Codec.h"
#include "game/core/EventBus.h"
#include "game/core/Events.h"
#include "game/core/GameManager.h"
#include "game/tween/TweenAlpha.h"
#include "game/vehicle/PlayerInput.h"
#include "game/vehicle/Vehicle.h"

namespace game {

namespace {
game::Vehicle* LiveVehicle() {
    GameManager* game = GameManager::instance.Get();
    return game ? game->Vehicle() : nullptr;
}

// The joystick's direction. Without a joystick in the scene, the direction last published on
// the bus, which is what a joystick publishes at every change.
engine::Vec2 JoystickDirection() {
    if (const PlayerInput* input = PlayerInput::instance.Get()) return input->Direction();
    const EventBus::Payload slot = EventBus::GetPayload(Events::INPUT_JOYSTICK_MOVE);
    // Null when the slot holds another type; the zero vector returned then counts as at rest.
    const engine::Vec2* direction = std::get_if<engine::Vec2>(&slot);
    return direction ? *direction : engine::Vec2(0);
}
}  // namespace

void BaseScreenZone::OnCreate() {
    EventBus::Listen(CloseEvent(), this, [this] { OnClose(); });
}

void BaseScreenZone::OnVehicleEnter() {
    if (!isVehicleIn) isVehicleIn = true;
}

void BaseScreenZone::OnFrame() {
    if (!isVehicleIn || isUiOpened) return;
    // While the player steers, the resting time neither grows nor starts again.
    if (glm::length(JoystickDirection()) >= REST_INPUT) return;
    delayTimer += engine::Time::DeltaTime();
    // The delay must be exceeded, not just met: at 0.5 with frames of 0.25 s, the third resting
    // frame opens the screen.
    if (delayTimer <= delay) return;
    delayTimer = 0;
    EventBus::Emit(OpenEvent());
    // Looked up after the event, so the vehicle parked is the one that is live once the listeners
    // have run.
    game::Vehicle* vehicle = LiveVehicle();
    SetRig(true);
    isUiOpened = true;
    if (engine::VirtualCamera* rig = vcam.Get()) rig->SetLookAt(vehicle ? &vehicle->Owner() : nullptr);
    SetLabel(false);
    if (vehicle) {
        vehicle->SetEnableForcePos(true);
        vehicle->SetForcePosTrans(vehiclePos.Get());
    }
}

void BaseScreenZone::OnClose() {
    SetRig(false);
    SetLabel(true);
    if (game::Vehicle* vehicle = LiveVehicle()) vehicle->SetEnableForcePos(false);
}

void BaseScreenZone::OnVehicleExit() {
    // An exit without a matching enter must not emit a close event.
    if (!isVehicleIn) return;
    isUiOpened = false;
    isVehicleIn = false;
    // The screen and this zone's own close handler react at once.
    EventBus::Emit(CloseEvent());
    SetRig(false);
    SetLabel(true);
}

void BaseScreenZone::SetLabel(bool shown) {
    if (TweenAlpha* label = text.Get()) label->SetState(shown);
}

void BaseScreenZone::SetRig(bool enabled) {
    if (engine::VirtualCamera* rig = vcam.Get()) rig->SetEnabled(enabled);
}

RUBBLE_TYPE(BaseScreenZone, "BaseScreenZone", engine::Component) {
    type.Field("delay", &BaseScreenZone::delay);
    type.Field("vehiclePos", &BaseScreenZone::vehiclePos);
    type.Field("vcam", &BaseScreenZone::vcam);
    type.Field("text", &BaseScreenZone::text);
    type.Method("OnVehicleEnter", &BaseScreenZone::OnVehicleEnter);
    type.Method("OnVehicleExit", &BaseScreenZone::OnVehicleExit);
}

}  // namespace game
