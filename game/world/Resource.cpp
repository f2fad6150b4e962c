/*
 * Takes a dropped piece through two flights that end in the same callback. SetCollected starts the
 * one into the cart, OnFrame keeps re-aiming it, and OnReachTarget handles both arrivals, told
 * apart by inBasket: the first arrival sets it, the next one sells and destroys the piece.
 */
#include "game/world/Resource.h"

#include "engine/core/Destroy.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/reflect/Codec.h"
#include "engine/render/Renderer.h"
#include "game/base/Base.h"
#include "game/base/BaseSell.h"
#include "game/core/GameManager.h"
#include "game/core/RunStats.h"
#include "game/fx/FXMoveTo.h"
#include "game/vehicle/Vehicle.h"
#include "game/vehicle/VehicleBasket.h"

namespace game {

namespace {
// Walks from the game manager to the cart on each call; null when any link is missing, so callers
// check the result.
VehicleBasket* LiveBasket() {
    GameManager* game = GameManager::instance.Get();
    game::Vehicle* vehicle = game ? game->Vehicle() : nullptr;
    return vehicle ? vehicle->basket.Get() : nullptr;
}
}  // namespace

void Resource::SetMaterial(engine::Material* material) {
    if (engine::Renderer* r = renderer.Get()) r->SetSharedMaterial(material);
}

game::FXMoveTo* Resource::FXMoveTo() {
    if (!fxMoveTo) fxMoveTo = GetComponent<game::FXMoveTo>();
    return fxMoveTo.Get();
}

void Resource::OnFrame() {
    if (inBasket) return;
    if (rejectTimer < REJECT_TIME) rejectTimer += engine::Time::DeltaTime();
    if (collected) {
        game::FXMoveTo* move = FXMoveTo();
        VehicleBasket* basket = LiveBasket();
        // The slot rides with the vehicle: the flight chases it.
        if (move && basket) move->targetPos = basket->GetPosByIndex(basketIndex, true);
    }
    // A piece that has dropped below y = -2 is removed, unless it is in the cart.
    if (GetTransform().Position().y < -2) engine::Destroy(&Owner());
}

void Resource::SetCollected(bool value) {
    // A repeated true stops here, so it neither counts the piece again nor reserves a second slot.
    if (value == collected) return;
    collected = value;
    if (!value) return;
    RunStats::resourcesCollected++;
    if (auto* body = GetComponent<engine::RigidBody>()) body->SetUseGravity(false);
    if (auto* collider = GetComponent<engine::Collider>()) collider->SetIsTrigger(true);
    VehicleBasket* basket = LiveBasket();
    // The slot must be reserved before the flight is aimed, since its index gives the target
    // position.
    if (basket) basketIndex = basket->RegisterPos();
    if (game::FXMoveTo* move = FXMoveTo()) {
        move->target = nullptr;
        if (basket) move->targetPos = basket->GetPosByIndex(basketIndex, true);
        move->SetEnabled(true);
    }
}

void Resource::OnReachTarget() {
    if (inBasket) {
        // It was on its way to the base: sold.
        Base* base = Base::instance.Get();
        // Sells before destroying, as OnSell takes the piece itself. Without a sell area the piece
        // is still destroyed.
        if (BaseSell* sell = base ? base->sellArea.Get() : nullptr) sell->OnSell(this);
        engine::Destroy(&Owner());
        return;
    }
    if (VehicleBasket* basket = LiveBasket()) basket->Add(&Owner());
    inBasket = true;
}

RUBBLE_TYPE(Resource, "Resource", engine::Component) {
    type.Field("renderer", &Resource::renderer);
    type.Field("money", &Resource::money);
    type.Method("OnReachTarget", &Resource::OnReachTarget);
}

}  // namespace game
