/*
 * Swaps the visible version of a part when its level changes and answers which hitbox belongs to
 * it. SetLevel keeps the level inside the entries, and CurHitbox reads the same level.
 */
#include "game/vehicle/VehicleUpgradablePart.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/reflect/Codec.h"
#include "game/core/UpgradeData.h"
#include "game/vehicle/Hitbox.h"
#include "game/vehicle/Vehicle.h"

namespace game {

void VehicleUpgradablePart::OnCreate() {
    vehicle = GetComponentInParent<game::Vehicle>();
}

void VehicleUpgradablePart::SetLevel(int value) {
    // With three entries a value of 7 becomes 2; with none the upper bound is held at 0, since
    // std::clamp needs low <= high.
    level = std::clamp(value, 0, std::max(0, static_cast<int>(partInfos.size()) - 1));
    for (PartInfo& info : partInfos)
        if (engine::SceneObject* p = info.part.Get()) p->SetActive(false);
    // False when there are no entries, where level 0 would index an empty list.
    if (level < static_cast<int>(partInfos.size()))
        if (engine::SceneObject* p = partInfos[level].part.Get()) p->SetActive(true);
}

game::Hitbox* VehicleUpgradablePart::CurHitbox() const {
    if (partInfos.empty()) return nullptr;
    return partInfos[std::clamp(level, 0, static_cast<int>(partInfos.size()) - 1)].hitbox.Get();
}

RUBBLE_RECORD(VehicleUpgradablePart::PartInfo, "VehicleUpgradablePart.PartInfo") {
    type.Field("part", &VehicleUpgradablePart::PartInfo::part);
    type.Field("hitbox", &VehicleUpgradablePart::PartInfo::hitbox);
}

RUBBLE_TYPE(VehicleUpgradablePart, "VehicleUpgradablePart", engine::Component) {
    type.Field("data", &VehicleUpgradablePart::data);
    type.Field("partInfos", &VehicleUpgradablePart::partInfos);
}

}  // namespace game
