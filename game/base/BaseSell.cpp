/*
 * Sells the cart in batches and pays for it in coins, as two halves joined only by OnSell. The
 * frame update hands the basket a batch size fixed on entry each time the tick has passed. Each
 * resource that arrives later adds its money to a running sum, and once that sum is large enough
 * it leaves as a single coin. Arrivals are not tied to the vehicle's presence, so coins can still
 * appear after it has driven off.
 */
#include "game/base/BaseSell.h"

#include <cmath>

#include "engine/content/Spawn.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/reflect/Codec.h"
#include "game/base/Item.h"
#include "game/core/DataManager.h"
#include "game/core/GameManager.h"
#include "game/core/GlobalData.h"
#include "game/core/PrefabCategory.h"
#include "game/core/RunStats.h"
#include "game/fx/FXParticleSystemEmitter.h"
#include "game/util/ColliderUtils.h"
#include "game/util/ProjectileUtils.h"
#include "game/vehicle/Vehicle.h"
#include "game/vehicle/VehicleBasket.h"
#include "game/world/Resource.h"

namespace game {

namespace {
VehicleBasket* LiveBasket() {
    GameManager* game = GameManager::instance.Get();
    game::Vehicle* vehicle = game ? game->Vehicle() : nullptr;
    return vehicle ? vehicle->basket.Get() : nullptr;
}
}  // namespace

void BaseSell::OnVehicleEnter() {
    isVehicleIn = true;
    VehicleBasket* basket = LiveBasket();
    // With 2 s and a tick of 0.2 s there are 10 batches, so a cart of 45 gives 4.5, rounded up to
    // 5 per batch. Rounding up keeps a nearly empty cart from getting a batch of 0. A tick of 0 or
    // below gives no batches and an amount of 0.
    const float batches = sellTick > 0 ? sellTime / sellTick : 0;
    amount = basket && batches > 0 ? static_cast<int>(std::ceil(basket->Amount() / batches)) : 0;
}

void BaseSell::OnVehicleExit() {
    isVehicleIn = false;
}

void BaseSell::OnFrame() {
    if (!isVehicleIn) return;
    sellTickTimer += engine::Time::DeltaTime();
    if (sellTickTimer <= sellTick) return;
    // Starting from 0 drops the overshoot, so a long frame sells one batch and not several.
    sellTickTimer = 0;
    if (VehicleBasket* basket = LiveBasket()) basket->Sell(amount);
}

void BaseSell::OnSell(Resource* resource) {
    if (!resource) return;
    moneyAccum += resource->money;
    RunStats::resourcesSold++;
    RunStats::moneySold += resource->money;
    const GlobalData* global = DataManager::GlobalData();
    // Too little money for a coin stays in the sum. With a minimum of 10 and resources worth 4,
    // the sum goes 4, 8, 12, and the third one throws a coin worth 12.
    if (!global || moneyAccum < global->minMoneyPerCoin) return;
    PrefabCategory* prefabs = DataManager::PrefabCategory();
    GameManager* game = GameManager::instance.Get();
    engine::BoxCollider* box = areaCoin.Get();
    if (!prefabs || !prefabs->itemMoneyPrefab || !game || !box) return;
    const engine::Vec3 from = ColliderUtils::RandomPoint(*box);
    engine::SceneObject* coin =
        engine::Spawn(prefabs->itemMoneyPrefab, from, engine::Quat(1, 0, 0, 0), game->ItemArea());
    // The sum is cleared only further down, so a failed spawn keeps the money for the next
    // resource's attempt.
    if (!coin) return;
    if (Item* item = coin->GetComponent<Item>()) {
        item->type = Item::Type::Money;
        item->amount = moneyAccum;
    }
    offset = engine::Random::InsideUnitSphere() * coinTargetPosOffset;
    game::Vehicle* vehicle = game->Vehicle();
    const engine::Vec3 aim = (vehicle ? vehicle->GetTransform().Position() : from) + offset;
    if (auto* body = coin->GetComponent<engine::RigidBody>())
        body->SetVelocity(ProjectileUtils::GetVelocity(from, aim, 30));
    RunStats::coinsThrown++;
    RunStats::coinMoney += moneyAccum;
    moneyAccum = 0;
    if (FXParticleSystemEmitter* chimney = chimney_1.Get()) chimney->SetIsEmitting(true);
    if (FXParticleSystemEmitter* chimney = chimney_2.Get()) chimney->SetIsEmitting(true);
}

RUBBLE_TYPE(BaseSell, "BaseSell", engine::Component) {
    type.Field("sellTime", &BaseSell::sellTime);
    type.Field("sellTick", &BaseSell::sellTick);
    type.Field("coinTargetPosOffset", &BaseSell::coinTargetPosOffset);
    type.Field("areaBrick", &BaseSell::areaBrick);
    type.Field("areaCoin", &BaseSell::areaCoin);
    type.Field("chimney_1", &BaseSell::chimney_1);
    type.Field("chimney_2", &BaseSell::chimney_2);
    type.Method("OnVehicleEnter", &BaseSell::OnVehicleEnter);
    type.Method("OnVehicleExit", &BaseSell::OnVehicleExit);
}

}  // namespace game
