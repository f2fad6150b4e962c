#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Material;
class Renderer;
}  // namespace engine

namespace game {

class FXMoveTo;

// The piece a broken fragment drops: pops up and falls, can be picked up after its first
// second, flies into a slot of the vehicle's cart, rides there, and is finally flown to the
// base's sell area and turned into money.
class Resource : public engine::Component {
public:
    static void RegisterType();
    static constexpr float REJECT_TIME = 1;

    engine::Ref<engine::Renderer> renderer;
    // Money the piece is worth when sold; set when it is dropped.
    int money = 0;

    bool IsRejecting() const { return rejectTimer < REJECT_TIME; }
    void SetMaterial(engine::Material* material);
    int BasketIndex() const { return basketIndex; }
    bool InBasket() const { return inBasket; }
    game::FXMoveTo* FXMoveTo();
    bool Collected() const { return collected; }
    // True stops its gravity, makes its collider a trigger, reserves the next slot of the
    // vehicle's cart and starts the flight there.
    void SetCollected(bool value);
    // Bound to the move-to effect's arrival: into the cart, or (on the way to the base) sold.
    void OnReachTarget();

    void OnFrame() override;

private:
    float rejectTimer = 0;
    bool inBasket = false;
    int basketIndex = 0;
    engine::Ref<game::FXMoveTo> fxMoveTo;
    bool collected = false;
};

}  // namespace game
