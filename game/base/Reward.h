#pragma once

#include "engine/core/Component.h"
#include "engine/core/Mathf.h"
#include "game/base/Item.h"

namespace game {

// A one-shot burst of money or diamond items, spawned by the game controller when the level
// progress passes a reward node: before its first frame it throws its items upwards around
// the vehicle, sharing `amount` between them, and removes itself.
class Reward : public engine::Component {
public:
    static void RegisterType();

    // Which items it throws.
    Item::Type type = Item::Type::Money;
    // Ranges (lowest, highest) of the throw speed and of the extra upward speed.
    engine::Vec2 speed{3, 6};
    engine::Vec2 up{2, 4};
    // Where the items start, relative to the vehicle.
    engine::Vec3 offset{0, 2, 0};
    // The total paid out; set by the game controller from the node.
    int amount = 0;
    int itemCount = 5;

    void OnStart() override;
};

}  // namespace game
