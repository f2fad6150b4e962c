/*
 * Sweeps a fan of spheres around the vertical axis and records what each one hits. OnCreate fixes
 * the number of rays from the angle range and step, and Raycast refills the same results on each
 * call, so it needs OnCreate to have run.
 */
#include "game/vehicle/VehicleRaycast.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/Codec.h"
#include "game/core/DataManager.h"
#include "game/core/GlobalData.h"

namespace game {

void VehicleRaycast::OnCreate() {
    results.clear();
    // A step of 0 or less would never reach the last angle: such a fan has its first ray only.
    if (degree <= 0) {
        if (range.x <= range.y) results.emplace_back();
        return;
    }
    // A range of -30 to 30 with a step of 15 gives 5 rays, both ends included; a range whose start
    // lies above its end gives none.
    for (int i = 0; RayAngle(i) <= range.y; ++i) results.emplace_back();
}

float VehicleRaycast::RayAngle(int i) const {
    return range.x + static_cast<float>(i) * static_cast<float>(degree);
}

const std::vector<VehicleRaycast::Result>& VehicleRaycast::Raycast() {
    const GlobalData* global = DataManager::GlobalData();
    const engine::LayerMask mask = global ? global->buildingLayerMask : engine::LayerMask();
    const engine::Transform& t = GetTransform();
    const engine::Vec3 forward = t.Forward();
    for (size_t i = 0; i < results.size(); ++i) {
        Result& r = results[i];
        const engine::Vec3 dir =
            engine::Mathf::AngleAxis(RayAngle(static_cast<int>(i)), engine::Vec3(0, 1, 0)) * forward;
        // The cast starts distance.x out along the ray and runs distance.y from there, so 1 and 10
        // reach 11 units from the object.
        const engine::Vec3 origin = t.Position() + dir * distance.x;
        engine::RaycastHit hit;
        r.hit = engine::Physics::SphereCast(origin, radius, dir, hit, distance.y, mask);
        // After a miss, dir and pos keep their older values, so they may be read only while hit is
        // true.
        if (r.hit) {
            r.dir = dir;
            r.pos = hit.point;
        }
    }
    return results;
}

RUBBLE_RECORD(VehicleRaycast::Result, "VehicleRaycast.Result") {
    type.Field("hit", &VehicleRaycast::Result::hit);
    type.Field("dir", &VehicleRaycast::Result::dir);
    type.Field("pos", &VehicleRaycast::Result::pos);
}

RUBBLE_TYPE(VehicleRaycast, "VehicleRaycast", engine::Component) {
    type.Field("degree", &VehicleRaycast::degree);
    type.Field("radius", &VehicleRaycast::radius);
    type.Field("range", &VehicleRaycast::range);
    type.Field("distance", &VehicleRaycast::distance);
}

}  // namespace game
