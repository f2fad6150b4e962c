/*
 * Takes a pickup from lying in the level to its payout. Collecting it switches its physics off and
 * enables the move-to effect, whose arrival call credits the item through the game manager and
 * destroys it. The fall check and the arrival share the destroyed flag, so whichever comes first
 * ends the item and the other does nothing.
 */
#include "game/base/Item.h"

#include "engine/core/Destroy.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/reflect/Codec.h"
#include "game/core/CameraManager.h"
#include "game/core/GameManager.h"
#include "game/fx/FXMoveTo.h"

namespace game {

game::FXMoveTo* Item::FXMoveTo() {
    // A failed lookup is not remembered, so an effect added later is still found.
    if (!fxMoveTo) fxMoveTo = GetComponent<game::FXMoveTo>();
    return fxMoveTo.Get();
}

void Item::OnStart() {
    GetTransform().SetRotation(
        engine::Mathf::AngleAxis(engine::Random::Range(0.0f, 360.0f), engine::Vec3(0, 1, 0)));
}

void Item::OnFrame() {
    if (destroyed) return;
    const float dt = engine::Time::DeltaTime();
    if (rejectTimer < REJECT_TIME) rejectTimer += dt;
    if (engine::SceneObject* mesh = meshArea.Get()) {
        engine::Transform& t = mesh->transform;
        t.SetLocalRotation(t.LocalRotation() * engine::Mathf::AngleAxis(100 * dt, engine::Vec3(0, 1, 0)));
    }
    // An item that has dropped below a height of -2 is removed without being credited.
    if (GetTransform().Position().y < -2) {
        destroyed = true;
        engine::Destroy(&Owner());
    }
}

void Item::SetCollected(bool value) {
    // Setting true again must not restart the flight. Setting false only clears the flag: physics
    // and effect stay as the flight left them.
    if (value == collected) return;
    collected = value;
    if (!value) return;
    if (auto* body = GetComponent<engine::RigidBody>()) {
        body->SetUseGravity(false);
        // The flight moves the item by its transform: a body still flying on its own velocity
        // would hold it short of the counter for ever.
        body->SetIsKinematic(true);
    }
    if (auto* collider = GetComponent<engine::Collider>()) collider->SetIsTrigger(true);
    game::FXMoveTo* move = FXMoveTo();
    if (!move) return;
    // Without a camera manager the effect keeps the target it already had and is still enabled.
    if (CameraManager* cameras = CameraManager::instance.Get())
        move->target =
            type == Type::Diamond ? cameras->ItemCollectPosDiamond() : cameras->ItemCollectPosMoney();
    move->SetEnabled(true);
}

void Item::OnReachTarget() {
    if (destroyed) return;
    // Credited before the destroy call, while the item still holds its type and amount.
    if (GameManager* game = GameManager::instance.Get()) game->CollectItem(this);
    destroyed = true;
    engine::Destroy(&Owner());
}

RUBBLE_TYPE(Item, "Item", engine::Component) {
    RUBBLE_ENUM(Item::Type, "Item.Type", {{"Money", Item::Type::Money}, {"Diamond", Item::Type::Diamond}});
    type.Field("meshArea", &Item::meshArea);
    // "type" names the component in content, so the item's kind goes by "itemType".
    type.Field("itemType", &Item::type);
    type.Field("amount", &Item::amount);
    type.Method("OnReachTarget", &Item::OnReachTarget);
}

}  // namespace game
