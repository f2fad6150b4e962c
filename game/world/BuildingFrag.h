#pragma once

#include "engine/core/Component.h"
#include "engine/core/Mathf.h"
#include "engine/core/Ref.h"

namespace game {

class Building;

// One fragment of a building. Damage is dealt only by writing HP; at 0 the fragment breaks:
// it drops its building's resource, is knocked loose and vanishes or, at the high qualities,
// stays in the world as loose debris.
class BuildingFrag : public engine::Component {
public:
    static void RegisterType();

    int HP() const { return hp; }
    // A lower value plays the building's stress sound; the fragment shrinks with its hit points
    // and breaks at 0 or less.
    void SetHP(int value);
    int MaxHP() const { return maxHP; }
    game::Building* Building() const;
    engine::Vec3 OriginScale() const { return originScale; }

    void Break();

    void OnCreate() override;

private:
    engine::Vec3 originScale{1};
    int hp = 100;
    int maxHP = 100;
    engine::Ref<game::Building> building;
    bool broken = false;
};

}  // namespace game
