/*
 * Trigger events keep two waiting lists up to date, and OnFrame empties them by marking their
 * entries as collected. Entries that are still rejecting stay listed and are tried again on the
 * next frame.
 */
#include "game/vehicle/VehicleCollectArea.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/physics/SphereCollider.h"
#include "engine/reflect/Codec.h"
#include "game/base/Item.h"
#include "game/vehicle/VehicleBasket.h"
#include "game/world/Resource.h"

namespace game {

void VehicleCollectArea::OnCreate() {
    items.clear();
    bricks.clear();
}

void VehicleCollectArea::SetRadius(float value) {
    radius = value;
    ApplyRadius();
}

void VehicleCollectArea::SetRadiusMul(float value) {
    radiusMul = value;
    ApplyRadius();
}

// Both factors are stored separately, so they can be set in either order: a radius of 2 with a
// multiplier of 1.5 gives 3.
void VehicleCollectArea::ApplyRadius() {
    if (auto* sphere = GetComponent<engine::SphereCollider>()) sphere->SetRadius(radius * radiusMul);
}

void VehicleCollectArea::OnTriggerEnter(engine::Collider& other) {
    if (Item* item = other.Owner().GetComponent<Item>()) items.emplace_back(item);
    if (Resource* brick = other.Owner().GetComponent<Resource>()) bricks.emplace_back(brick);
}

void VehicleCollectArea::OnTriggerExit(engine::Collider& other) {
    if (Item* item = other.Owner().GetComponent<Item>()) std::erase(items, engine::Ref<Item>(item));
    if (Resource* brick = other.Owner().GetComponent<Resource>())
        std::erase(bricks, engine::Ref<Resource>(brick));
}

void VehicleCollectArea::OnFrame() {
    // Items: always taken once they stop rejecting.
    std::vector<engine::Ref<Item>> waitingItems;
    // The entries to keep go into a new list, so nothing is erased while looping. References that
    // have become null are dropped along the way.
    for (const engine::Ref<Item>& ref : items) {
        Item* item = ref.Get();
        if (item && item->IsRejecting()) {
            waitingItems.push_back(ref);
            continue;
        }
        if (item) item->SetCollected(true);
    }
    items = std::move(waitingItems);

    // Resources: only while the cart has room, tested once for the whole frame.
    VehicleBasket* cart = basket.Get();
    // Returning here leaves the resources listed, so they are taken once there is room, without
    // having to enter the sphere again. As the test is not repeated per resource, one free slot
    // lets every non-rejecting resource in the list through. Without a cart there is no limit.
    if (cart && cart->Amount() >= cart->Capacity()) return;
    std::vector<engine::Ref<Resource>> waitingBricks;
    for (const engine::Ref<Resource>& ref : bricks) {
        Resource* brick = ref.Get();
        if (brick && brick->IsRejecting()) {
            waitingBricks.push_back(ref);
            continue;
        }
        if (brick) brick->SetCollected(true);
    }
    bricks = std::move(waitingBricks);
}

RUBBLE_TYPE(VehicleCollectArea, "VehicleCollectArea", engine::Component) {
    type.Field("basket", &VehicleCollectArea::basket);
    type.Property("radius", &VehicleCollectArea::Radius, &VehicleCollectArea::SetRadius);
}

}  // namespace game
