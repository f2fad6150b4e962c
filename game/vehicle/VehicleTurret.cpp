#include "game/vehicle/VehicleTurret.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/reflect/Codec.h"

namespace game {

namespace {

// 0..360 as -180..180: a target a little to the left or above is a small negative angle,
// not one just below 360 that an upper limit would clamp to the far side.
float Signed(float degrees) {
    return degrees > 180 ? degrees - 360 : degrees;
}

}  // namespace

bool VehicleTurret::Aimed() const {
    return std::fabs(engine::Mathf::Dot(GetTransform().Rotation(), targetRot)) >= AIMED_DOT;
}

void VehicleTurret::OnFrame() {
    const engine::SceneObject* aim = target.Get();
    if (!aim) return;
    engine::Transform& t = GetTransform();
    targetDir = aim->transform.Position() - t.Position();
    const engine::Vec3 a = engine::Mathf::ToEuler(engine::Mathf::LookRotation(targetDir));
    const engine::Vec3 c = engine::Mathf::ToEuler(t.Rotation());
    const bool driven[3] = {x, y, z};
    engine::Vec3 wanted = c;
    for (int i = 0; i < 3; ++i)
        if (driven[i]) wanted[i] = engine::Mathf::Clamp(Signed(a[i]), limit.x, limit.y);
    targetRot = engine::Mathf::Euler(wanted);
    t.SetRotation(engine::Mathf::RotateTowards(t.Rotation(), targetRot, speed * engine::Time::DeltaTime()));
}

RUBBLE_TYPE(VehicleTurret, "VehicleTurret", engine::Component) {
    type.Field("speed", &VehicleTurret::speed);
    type.Field("limit", &VehicleTurret::limit);
    type.Field("x", &VehicleTurret::x);
    type.Field("y", &VehicleTurret::y);
    type.Field("z", &VehicleTurret::z);
    type.Field("target", &VehicleTurret::target);
}

}  // namespace game
