#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
}

namespace game {

class FXMoveTo;

// A coin or diamond lying in the level: spins, cannot be picked up during its first second,
// then, once collected, flies to its counter on screen and credits its amount on arrival.
class Item : public engine::Component {
public:
    static void RegisterType();
    enum class Type { Money = 2, Diamond = 4 };
    static constexpr float REJECT_TIME = 1;

    // The visible model, spun every frame.
    engine::Ref<engine::SceneObject> meshArea;
    Type type = Type::Money;
    int amount = 0;

    bool IsRejecting() const { return rejectTimer < REJECT_TIME; }
    game::FXMoveTo* FXMoveTo();
    bool Collected() const { return collected; }
    // True starts the flight to the counter of the item's type (once).
    void SetCollected(bool value);
    // Bound to the move-to effect's arrival.
    void OnReachTarget();

    void OnStart() override;
    void OnFrame() override;

private:
    float rejectTimer = 0;
    bool destroyed = false;
    engine::Ref<game::FXMoveTo> fxMoveTo;
    bool collected = false;
};

}  // namespace game
