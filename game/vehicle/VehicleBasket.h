#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Mathf.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Record.h"

namespace engine {
class BoxCollider;
class SceneObject;
class Transform;
}  // namespace engine

namespace game {

// The vehicle's cart: one visual size per level, each with a box (the brick area) in which
// resources stack in a grid of 0.4-unit slots, row by row and layer by layer.
class VehicleBasket : public engine::Component {
public:
    static void RegisterType();
    static constexpr engine::Vec3 SPACING{0.4f, 0.4f, 0.4f};

    struct LevelInfo {
        RUBBLE_RECORD_MARK;
        // The visual cart of this level, active only while the level is selected.
        engine::Ref<engine::SceneObject> area;
        // The stacking box of this level; resources become children of its object.
        engine::Ref<engine::BoxCollider> brickArea;
        int layer = 4;
    };

    std::vector<LevelInfo> levelInfos;

    engine::BoxCollider* CurCollider() const;
    engine::Transform* CurArea() const;
    int Level() const { return level; }
    // Moves the stacked resources into the new level's box and lays them out again.
    void SetLevel(int value);
    int Amount() const { return amount; }
    int AmountX() const;
    int AmountZ() const;
    int AmountPerLayer() const { return AmountX() * AmountZ(); }
    int Capacity() const;
    float CapacityMul() const { return capacityMul; }
    void SetCapacityMul(float value) { capacityMul = value; }
    float CapacityPercent() const;
    bool IsFull() const { return amount >= Capacity(); }
    engine::Vec3 StartPos() const { return startPos; }

    // Reserves the next slot: returns the present amount, then counts one more.
    int RegisterPos();
    // The centre of slot `index`, local to the brick area or in world space.
    engine::Vec3 GetPosByIndex(int index, bool worldPos) const;
    // Places an arrived resource object into its reserved slot.
    void Add(engine::SceneObject* brick);
    // Sends up to `count` resources from the top of the stack off to the base's sell area.
    void Sell(int count);

    void OnCreate() override;

private:
    void ComputeStartPos();

    engine::Vec3 startPos{0};
    int level = 0;
    int amount = 0;
    float capacityMul = 1;
};

}  // namespace game
