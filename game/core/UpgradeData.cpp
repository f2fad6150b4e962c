/*
 * Describes upgrades to the reflection system and converts their effect flags to and from JSON.
 * The enum table registered here supplies the names that the codec's Write looks up by type, so
 * names and flag values must stay in step with existing content.
 */
#include "game/core/UpgradeData.h"

#include "engine/reflect/Codec.h"
#include "engine/render/Sprite.h"

namespace game {

using Type = UpgradeData::Type;

RUBBLE_TYPE(UpgradeData, "UpgradeData", engine::DataAsset) {
    RUBBLE_ENUM(UpgradeData::Category, "UpgradeData.Category",
                {{"Vehicle", UpgradeData::Category::Vehicle}, {"Cart", UpgradeData::Category::Cart}});
    RUBBLE_ENUM(UpgradeData::Type, "UpgradeData.Type",
                {{"SpeedMul", Type::SpeedMul},
                 {"RotSpeedMul", Type::RotSpeedMul},
                 {"DamageMul", Type::DamageMul},
                 {"UpgradablePart", Type::UpgradablePart},
                 {"Magnet", Type::Magnet},
                 {"CartCapacity", Type::CartCapacity},
                 {"CartSize", Type::CartSize}});
    type.Field("icon", &UpgradeData::icon);
    // An asset file's "type" names its class, so the effect kinds go under another key.
    type.Field("upgradeType", &UpgradeData::type);
    type.Field("category", &UpgradeData::category);
    type.Field("desc", &UpgradeData::desc);
}

}  // namespace game

namespace engine {

// A lone name or number goes through ReadEnum with flags allowed; a list is read entry by entry
// and joined with OR, so ["SpeedMul", "DamageMul"] gives 1 | 8 = 9. An empty list gives 0.
bool Codec<game::UpgradeData::Type>::Read(const Json& v, game::UpgradeData::Type& out, ReadContext& ctx) {
    if (!v.is_array()) {
        long long bits = 0;
        if (!codec::ReadEnum(v, typeid(game::UpgradeData::Type), bits, ctx, /*flags=*/true)) return false;
        out = static_cast<game::UpgradeData::Type>(bits);
        return true;
    }
    long long bits = 0;
    bool ok = true;
    for (size_t i = 0; i < v.size(); ++i) {
        PathScope scope(ctx, i);
        long long one = 0;
        // A bad entry does not end the loop, so the entries after it are still read.
        if (codec::ReadEnum(v[i], typeid(game::UpgradeData::Type), one, ctx))
            bits |= one;
        else
            ok = false;
    }
    // On failure the caller's value is left as it was.
    if (ok) out = static_cast<game::UpgradeData::Type>(bits);
    return ok;
}

// Tries a single name first, then a list of names, then the plain number. 24 has no name of its
// own and becomes ["DamageMul", "UpgradablePart"]; 26 contains the unnamed bit 2, so covered ends
// at 24 and the number 26 is written.
Json Codec<game::UpgradeData::Type>::Write(game::UpgradeData::Type v, const WriteContext&) {
    const EnumInfo* info = TypeRegistry::FindEnum(typeid(game::UpgradeData::Type));
    const long long bits = static_cast<long long>(v);
    if (!info) return bits;
    if (const std::string* n = info->NameOf(bits)) return *n;
    Json names = Json::array();
    long long covered = 0;
    for (auto& [name, value] : info->values) {
        if (value != 0 && (bits & value) == value) {
            names.push_back(name);
            covered |= value;
        }
    }
    // Bits without a name (or none at all) stay a number, so nothing is lost.
    if (covered != bits || names.empty()) return bits;
    return names;
}

}  // namespace engine
