#pragma once

#include <string>
#include <vector>

#include "engine/core/DataAsset.h"
#include "engine/reflect/Record.h"
#include "game/core/UpgradeData.h"

namespace engine {
class Template;
class Sprite;
}  // namespace engine

namespace game {

// One vehicle of the catalogue. Its `name` is the key of its record in the save data.
class VehicleData : public engine::DataAsset {
public:
    static void RegisterType();
    // An upgrade this vehicle can buy, with its prices and the values it gives per level.
    struct UpgradeInfo {
        RUBBLE_RECORD_MARK;

        // The values of one effect kind: values[n - 1] is the value at level n.
        struct ValueInfo {
            RUBBLE_RECORD_MARK;
            UpgradeData::Type type{};
            std::vector<float> values;
        };

        // The upgrade kind, matched by identity.
        UpgradeData* data = nullptr;
        // prices[n] takes the upgrade from level n to n + 1; their count is the highest level.
        std::vector<int> prices;
        std::vector<ValueInfo> valueInfos;

        // Every effect kind this upgrade gives (the OR of the entries' kinds); 0 without entries.
        UpgradeData::Type Type() const;
        // The value of the first entry whose kind is exactly `type`, at `level` (1 and up).
        // 0, with an error line, when no entry has that kind or the level is out of range.
        float GetValue(UpgradeData::Type type, int level) const;
    };

    const engine::Sprite* icon = nullptr;
    int price = 0;
    // Shown locked, without description or purchase, while it is not owned.
    bool forceLocked = false;
    std::string desc;
    // In display order.
    std::vector<UpgradeInfo> upgrades;
    // The vehicle, with its Vehicle component on the root.
    const engine::Template* vehiclePrefab = nullptr;
    // The four stat bars of the vehicle screen.
    float statsMobility = 0;
    float statsControl = 0;
    float statsRange = 0;
    float statsDestruction = 0;
};

}  // namespace game
