#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Record.h"

namespace engine {
class SceneObject;
}

namespace game {

class Hitbox;
class UpgradeData;
class Vehicle;

// A vehicle part (drum, blade, bucket, arm, gun) with one visual version per upgrade level;
// only the version of the present level is shown, and each version carries its own hitbox.
class VehicleUpgradablePart : public engine::Component {
public:
    static void RegisterType();
    struct PartInfo {
        RUBBLE_RECORD_MARK;
        engine::Ref<engine::SceneObject> part;
        engine::Ref<game::Hitbox> hitbox;
    };

    // The upgrade that drives this part (matched by identity).
    UpgradeData* data = nullptr;
    // One entry per level, level 0 (nothing bought) first.
    std::vector<PartInfo> partInfos;

    int Level() const { return level; }
    // Clamped to the entries; shows that entry's version and hides the others.
    void SetLevel(int value);
    // The hitbox of the present level; null when there are no entries.
    game::Hitbox* CurHitbox() const;
    game::Vehicle* Vehicle() const { return vehicle.Get(); }

    void OnCreate() override;

private:
    engine::Ref<game::Vehicle> vehicle;
    int level = 0;
};

}  // namespace game
