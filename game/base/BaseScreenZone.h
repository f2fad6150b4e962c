#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
class VirtualCamera;
}  // namespace engine

namespace game {

class TweenAlpha;

// A zone of the base that opens a screen (upgrades, vehicles, maps) once the vehicle has come
// to rest in it: the vehicle is parked on a fixed spot, a rig of the zone looks at it and the
// zone's label fades out. Leaving the zone or closing the screen undoes this; the screen opens
// again only after the vehicle has left and come back. The zone's trigger receiver calls
// OnVehicleEnter / OnVehicleExit; each zone kind names its own events.
class BaseScreenZone : public engine::Component {
public:
    static void RegisterType();
    // A joystick pushed at least this far keeps the vehicle from counting as at rest.
    static constexpr float REST_INPUT = 0.25f;

    // Resting time before the screen opens, seconds.
    float delay = 0.5f;
    // The parking spot: the vehicle glides to its position and turns to its rotation.
    engine::Ref<engine::SceneObject> vehiclePos;
    // Enabled while the screen is open.
    engine::Ref<engine::VirtualCamera> vcam;
    // The floating label, out while the screen is open.
    engine::Ref<TweenAlpha> text;

    bool IsVehicleIn() const { return isVehicleIn; }
    bool IsUiOpened() const { return isUiOpened; }
    float DelayTimer() const { return delayTimer; }

    void OnVehicleEnter();
    void OnVehicleExit();
    // The screen was closed (its button, or the vehicle leaving).
    void OnClose();

    // The events of this kind of zone.
    virtual const char* OpenEvent() const = 0;
    virtual const char* CloseEvent() const = 0;

    void OnCreate() override;
    void OnFrame() override;

private:
    void SetLabel(bool shown);
    void SetRig(bool enabled);

    bool isVehicleIn = false;
    float delayTimer = 0;
    bool isUiOpened = false;
};

}  // namespace game
