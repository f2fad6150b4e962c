#pragma once

#include <string>

#include "engine/core/DataAsset.h"
#include "engine/reflect/CodecFwd.h"

namespace engine {
class Sprite;
}

namespace game {

// One kind of upgrade a vehicle can buy. Its `name` is the key of the bought level in the
// save data.
class UpgradeData : public engine::DataAsset {
public:
    static void RegisterType();
    // The effects of an upgrade, as single-bit flags that can be combined. There is no 2.
    enum class Type : int {
        SpeedMul = 1,
        RotSpeedMul = 4,
        DamageMul = 8,
        UpgradablePart = 16,
        Magnet = 32,
        CartCapacity = 64,
        CartSize = 128,
    };
    // Which list of the upgrade screen shows it.
    enum class Category {
        Vehicle = 0,
        Cart = 1,
    };

    const engine::Sprite* icon = nullptr;
    Type type{};
    Category category = Category::Vehicle;
    std::string desc;
};

constexpr UpgradeData::Type operator|(UpgradeData::Type a, UpgradeData::Type b) {
    return static_cast<UpgradeData::Type>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr UpgradeData::Type operator&(UpgradeData::Type a, UpgradeData::Type b) {
    return static_cast<UpgradeData::Type>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr UpgradeData::Type& operator|=(UpgradeData::Type& a, UpgradeData::Type b) {
    return a = a | b;
}
// True when every flag of `flags` is set in `value`.
constexpr bool HasFlags(UpgradeData::Type value, UpgradeData::Type flags) {
    return (static_cast<int>(value) & static_cast<int>(flags)) == static_cast<int>(flags);
}

}  // namespace game

namespace engine {

// Upgrade kinds in content: one name ("DamageMul"), a list of names (["DamageMul",
// "UpgradablePart"]) or the bits as a number. Written back as a name or a list of names.
template <>
struct Codec<game::UpgradeData::Type> {
    static bool Read(const Json& v, game::UpgradeData::Type& out, ReadContext& ctx);
    static Json Write(game::UpgradeData::Type v, const WriteContext&);
    static void Copy(game::UpgradeData::Type from, game::UpgradeData::Type& to, const CloneContext&) {
        to = from;
    }
};

}  // namespace engine
