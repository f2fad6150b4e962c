#pragma once

#include "engine/anim/Curve.h"
#include "engine/core/Component.h"
#include "engine/core/Mathf.h"

namespace game {

// The recoil kick of a gun barrel: on every shot it slides back along its parent's z axis
// by the curve and returns when the curve comes back to 0.
class VehicleBarrel : public engine::Component {
public:
    static void RegisterType();

    bool enableRecoil = true;
    // Displacement (0..1 of recoilAmount) against the recoil's normalised time.
    engine::Curve recoilCurve;
    // Recoil distance, units.
    float recoilAmount = 0.2f;
    // Recoil duration, seconds.
    float recoilTime = 0.3f;

    // Starts a recoil; one already running is not restarted.
    void Recoil() { isRecoiling = true; }
    bool IsRecoiling() const { return isRecoiling; }
    float RecoilTimer() const { return recoilTimer; }
    engine::Vec3 OriginPos() const { return originPos; }

    void OnCreate() override;
    void OnFrame() override;

private:
    bool isRecoiling = false;
    float recoilTimer = 0;
    engine::Vec3 originPos{0};
};

}  // namespace game
