/*
 * Keeps the live vehicle on the field by correcting its position in the late frame step, after
 * movement. Only this object's position shifts the rectangle; its rotation and scale play no part.
 */
#include "game/core/MapBounds.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/reflect/Codec.h"
#include "game/core/GameManager.h"
#include "game/vehicle/Vehicle.h"

namespace game {

bool MapBounds::Contains(const engine::Vec3& point) const {
    return Clamp(point) == point;
}

engine::Vec3 MapBounds::Clamp(const engine::Vec3& point) const {
    const engine::Vec3 origin = GetTransform().Position();
    // The y of `min` and `max` bounds world z, while height passes through. With this object at x
    // 10 and the default corners, x is held to -40..60, so 75 becomes 60.
    return engine::Vec3(std::clamp(point.x, origin.x + min.x, origin.x + max.x), point.y,
                        std::clamp(point.z, origin.z + min.y, origin.z + max.y));
}

void MapBounds::OnLateFrame() {
    GameManager* game = GameManager::instance.Get();
    game::Vehicle* vehicle = game ? game->Vehicle() : nullptr;
    if (!vehicle) return;
    engine::Transform& t = vehicle->GetTransform();
    const engine::Vec3 at = t.Position();
    const engine::Vec3 held = Clamp(at);
    if (held != at) t.SetPosition(held);
}

RUBBLE_TYPE(MapBounds, "MapBounds", engine::Component) {
    type.Field("min", &MapBounds::min);
    type.Field("max", &MapBounds::max);
}

}  // namespace game
