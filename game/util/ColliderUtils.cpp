#include "game/util/ColliderUtils.h"

#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"

namespace game {

engine::Vec3 ColliderUtils::RandomPoint(const engine::BoxCollider& boxCollider) {
    const engine::Bounds bounds = boxCollider.Bounds();
    const engine::Vec3 min = bounds.Min();
    const engine::Vec3 max = bounds.Max();
    // Separate statements keep the draw order x, y, z fixed, so a seed replays the same points.
    const float x = engine::Random::Range(min.x, max.x);
    const float y = engine::Random::Range(min.y, max.y);
    const float z = engine::Random::Range(min.z, max.z);
    return {x, y, z};
}

}  // namespace game
