/*
 * Plays a one-shot displacement over time: Recoil() only sets a flag, and OnFrame then moves the
 * barrel around the local position saved in OnCreate until the timer runs out.
 */
#include "game/vehicle/VehicleBarrel.h"

#include "engine/anim/CurveCodec.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/reflect/Codec.h"

namespace game {

void VehicleBarrel::OnCreate() {
    originPos = GetTransform().LocalPosition();
}

void VehicleBarrel::OnFrame() {
    if (!enableRecoil || !isRecoiling) return;
    recoilTimer += engine::Time::DeltaTime();
    float time = recoilTimer;
    // The last frame writes the curve's value at 0, not at 1, so the barrel rests wherever the
    // curve starts.
    if (recoilTimer >= recoilTime) {
        recoilTimer = 0;
        isRecoiling = false;
        time = 0;
    }
    // A zero recoil time ends at once, at the curve's start (no division by zero).
    const float u = recoilTime > 0 ? engine::Mathf::Clamp01(time / recoilTime) : 0.0f;
    // With the default 0.3 s and 0.2 units, 0.15 s gives u = 0.5; a curve value of 1 there puts
    // the barrel 0.2 back.
    const float d = recoilCurve.Evaluate(u);
    GetTransform().SetLocalPosition(originPos - engine::Vec3(0, 0, 1) * (d * recoilAmount));
}

RUBBLE_TYPE(VehicleBarrel, "VehicleBarrel", engine::Component) {
    type.Field("enableRecoil", &VehicleBarrel::enableRecoil);
    type.Field("recoilCurve", &VehicleBarrel::recoilCurve);
    type.Field("recoilAmount", &VehicleBarrel::recoilAmount);
    type.Field("recoilTime", &VehicleBarrel::recoilTime);
    type.Method("Recoil", &VehicleBarrel::Recoil);
}

}  // namespace game
