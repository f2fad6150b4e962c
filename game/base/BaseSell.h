#pragma once

#include "engine/core/Component.h"
#include "engine/core/Mathf.h"
#include "engine/core/Ref.h"

namespace engine {
class BoxCollider;
}

namespace game {

class FXParticleSystemEmitter;
class Resource;

// The sell zone: while the vehicle stands in it, the cart is emptied in batches; the resources
// fly to a drop box and their money comes back to the vehicle as thrown coins.
class BaseSell : public engine::Component {
public:
    static void RegisterType();

    // Time in which a full visit empties the cart, and the interval between two batches.
    float sellTime = 2;
    float sellTick = 0.2f;
    // Radius of the random spread around the vehicle at which coins are aimed.
    float coinTargetPosOffset = 1;
    // Where sold resources land, and where coins appear.
    engine::Ref<engine::BoxCollider> areaBrick;
    engine::Ref<engine::BoxCollider> areaCoin;
    // The two chimneys that smoke after every coin.
    engine::Ref<FXParticleSystemEmitter> chimney_1;
    engine::Ref<FXParticleSystemEmitter> chimney_2;

    bool IsVehicleIn() const { return isVehicleIn; }
    int Amount() const { return amount; }
    int MoneyAccum() const { return moneyAccum; }
    float SellTickTimer() const { return sellTickTimer; }
    engine::Vec3 Offset() const { return offset; }

    void OnVehicleEnter();
    void OnVehicleExit();
    // A sold resource reached the drop box (just before it is destroyed).
    void OnSell(Resource* resource);

    void OnFrame() override;

private:
    bool isVehicleIn = false;
    float sellTickTimer = 0;
    int amount = 0;
    engine::Vec3 offset{0};
    int moneyAccum = 0;
};

}  // namespace game
