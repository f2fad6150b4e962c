#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Collider;
}

namespace game {

class Item;
class Resource;
class VehicleBasket;

// The vehicle's spherical pick-up volume: collectible items inside it are always taken,
// resources only while the cart has room. Its radius grows with the magnet upgrade.
class VehicleCollectArea : public engine::Component {
public:
    static void RegisterType();

    engine::Ref<VehicleBasket> basket;

    float Radius() const { return radius; }
    // Writing either sets the trigger sphere's radius to Radius x RadiusMul.
    void SetRadius(float value);
    float RadiusMul() const { return radiusMul; }
    void SetRadiusMul(float value);
    // Waiting inside the sphere, in order of entry.
    const std::vector<engine::Ref<Item>>& Items() const { return items; }
    const std::vector<engine::Ref<Resource>>& Bricks() const { return bricks; }

    void OnCreate() override;
    void OnFrame() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    void ApplyRadius();

    float radius = 1;
    float radiusMul = 1;
    std::vector<engine::Ref<Item>> items;
    std::vector<engine::Ref<Resource>> bricks;
};

}  // namespace game
