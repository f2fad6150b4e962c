/*
 * Bursts into coins or diamonds when it starts, then destroys itself. The items appear at the
 * vehicle, or at the reward's own position when there is no vehicle, and each gets an equal share
 * of the amount and its own random upward throw.
 */
#include "game/base/Reward.h"

#include <cmath>

#include "engine/content/Spawn.h"
#include "engine/core/Destroy.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/RigidBody.h"
#include "engine/reflect/Codec.h"
#include "game/core/DataManager.h"
#include "game/core/GameManager.h"
#include "game/core/PrefabCategory.h"
#include "game/core/RunStats.h"
#include "game/util/VectorUtils.h"
#include "game/vehicle/Vehicle.h"

namespace game {

void Reward::OnStart() {
    PrefabCategory* prefabs = DataManager::PrefabCategory();
    const engine::Template* prefab = nullptr;
    if (prefabs && type == Item::Type::Money) prefab = prefabs->itemMoneyPrefab;
    if (prefabs && type == Item::Type::Diamond) prefab = prefabs->itemDiamondPrefab;
    // Without an item to throw the reward stays where it is and does nothing.
    if (!prefab) return;
    GameManager* game = GameManager::instance.Get();
    game::Vehicle* vehicle = game ? game->Vehicle() : nullptr;
    engine::Transform* parent = game ? game->ItemArea() : nullptr;
    const engine::Vec3 origin =
        (vehicle ? vehicle->GetTransform().Position() : GetTransform().Position()) + offset;
    // The share is rounded up, so the items together can be worth more than the amount: 10 over 3
    // items gives 4 each, 12 in all. An item count of 0 or below skips the division and the loop,
    // and the reward is destroyed without throwing anything.
    const int per =
        itemCount > 0
            ? static_cast<int>(std::ceil(static_cast<float>(amount) / static_cast<float>(itemCount)))
            : 0;
    for (int i = 0; i < itemCount; ++i) {
        engine::SceneObject* made = engine::Spawn(prefab, origin, engine::Quat(1, 0, 0, 0), parent);
        // A failed spawn is skipped and its share is not passed on to the others.
        if (!made) continue;
        if (Item* item = made->GetComponent<Item>()) {
            item->type = type;
            item->amount = per;
            (type == Item::Type::Money ? RunStats::rewardMoney : RunStats::rewardDiamond) += per;
        }
        // Speed and lift are drawn anew for each item. The vertical part is mirrored upwards
        // before the lift is added, so a draw of (3, -4, 0) with a lift of 2 leaves as (3, 6, 0).
        const engine::Vec3 v = engine::Random::OnUnitSphere() * VectorUtils::Random(speed);
        const float lift = VectorUtils::Random(up);
        if (auto* body = made->GetComponent<engine::RigidBody>())
            body->SetVelocity(engine::Vec3(v.x, std::abs(v.y) + lift, v.z));
    }
    // The items were not parented to this object, so they outlast it.
    engine::Destroy(&Owner());
}

RUBBLE_TYPE(Reward, "Reward", engine::Component) {
    // "type" names the component in content, so the kind of items goes by "itemType".
    type.Field("itemType", &Reward::type);
    type.Field("speed", &Reward::speed);
    type.Field("up", &Reward::up);
    type.Field("offset", &Reward::offset);
    type.Field("amount", &Reward::amount);
    type.Field("itemCount", &Reward::itemCount);
}

}  // namespace game
