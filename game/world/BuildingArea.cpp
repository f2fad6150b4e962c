/*
 * Gathers the buildings among the direct children once, then works out progress on demand from
 * their live fragment counts. The total is fixed in OnCreate, so that has to run before fragments
 * break.
 */
#include "game/world/BuildingArea.h"

#include "engine/core/SceneObject.h"
#include "engine/reflect/Codec.h"
#include "game/core/BuildingData.h"
#include "game/world/Building.h"

namespace game {

namespace {
// Used for both the total and the destroyed count, so the two cover the same buildings; one
// without data is left out.
bool Counts(Building& b) {
    return b.BuildingData() && b.BuildingData()->level >= 1;
}
}  // namespace

void BuildingArea::OnCreate() {
    buildings.clear();
    originFragCount = 0;
    for (engine::Transform* child : GetTransform().Children())
        if (Building* b = child->Owner().GetComponent<Building>()) buildings.emplace_back(b);
    for (const engine::Ref<Building>& ref : buildings)
        if (Building* b = ref.Get(); b && Counts(*b)) originFragCount += b->OriginFragCount();
}

int BuildingArea::DestroyedFragCount() const {
    int destroyed = 0;
    for (const engine::Ref<Building>& ref : buildings)
        if (Building* b = ref.Get(); b && Counts(*b)) destroyed += b->DestroyedFragCount();
    return destroyed;
}

float BuildingArea::DestroyPercent() {
    // Nothing to destroy is no progress (0 / 0 would poison the level progress and the save).
    float p = originFragCount > 0
                  ? static_cast<float>(DestroyedFragCount()) / static_cast<float>(originFragCount)
                  : 0.0f;
    // 94 of 100 fragments stay 0.94, while 96 of 100 become 1.
    if (p >= 0.95f) p = 1;
    destroyPercent = p;
    return p;
}

RUBBLE_TYPE(BuildingArea, "BuildingArea", engine::Component) {}

}  // namespace game
